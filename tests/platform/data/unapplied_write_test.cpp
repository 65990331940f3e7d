// Posts the server applies to no row, or to more than one, and inserts by a
// role that may insert into a table but not read it.
#include "datatest.h"

#include <gtest/gtest.h>

using namespace datatest;

namespace {

class UnappliedWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        testdb::Exec(kDb, "set client_min_messages = warning; drop schema if exists t_w cascade; create schema t_w;"
                          "create table t_w.jurnal (id bigserial primary key, utiliz text, actiune text,"
                          "                         data_log timestamp default localtimestamp);"
                          "create table t_w.copie (utiliz text);"
                          "create table t_w.fara_cheie (a int, b text default 'implicit');"
                          "create function t_w.opreste() returns trigger language plpgsql as $$begin return null; end$$;"
                          "insert into t_w.jurnal (utiliz, actiune) values ('ion', 'in')");
        con = Connect();
    }
    void TearDown() override { testdb::Exec(kDb, "set client_min_messages = warning; drop schema if exists t_w cascade"); }
    static QString Value(const QString& sql) { return testdb::QueryValue(kDb, sql); }

    std::unique_ptr<TPgConnection> con;
};

enum class Write { insert, update, remove };

// Each write meets what the server does with it; the message names what
// happened, and the dataset keeps the row and the operator's values.
TEST_F(UnappliedWrite, AWriteNotAppliedToExactlyOneRowSaysWhatHappened)
{
    const struct {
        const char* name;
        Write write;
        const char* server;  // run after the query opened
        QString message;
        const char* rows;  // in t_w.jurnal afterwards
    } cases[] = {
        {"insert stopped by a trigger", Write::insert,
         "create trigger t before insert on t_w.jurnal for each row execute function t_w.opreste()",
         "Insert failed: the server applied the insert to 0 rows; a trigger or rule on table t_w.jurnal may have diverted it", "ion"},
        {"insert stopped by a rule", Write::insert, "create rule r as on insert to t_w.jurnal do instead nothing",
         "Insert failed: the server applied the insert to 0 rows; a trigger or rule on table t_w.jurnal may have diverted it", "ion"},
        {"insert doubled by a rule", Write::insert,
         "create rule r as on insert to t_w.jurnal do instead insert into t_w.copie select new.utiliz from generate_series(1, 2)",
         "Insert failed: the server applied the insert to 2 rows; a rule on table t_w.jurnal may have multiplied it; nothing was stored", "ion"},
        {"update stopped by a trigger", Write::update,
         "create trigger t before update on t_w.jurnal for each row execute function t_w.opreste()",
         "Update failed: the server applied the update to 0 rows, though the row is still there; a trigger or rule on table t_w.jurnal may have stopped it",
         "ion"},
        {"delete stopped by a rule", Write::remove, "create rule r as on delete to t_w.jurnal do instead nothing",
         "Delete failed: the server applied the delete to 0 rows, though the row is still there; a trigger or rule on table t_w.jurnal may have stopped it",
         "ion"},
        {"update of a row another user deleted", Write::update, "delete from t_w.jurnal",
         "Update failed: the row was changed or deleted by another user", ""},
        {"delete of a row another user deleted", Write::remove, "delete from t_w.jurnal",
         "Delete failed: the row was changed or deleted by another user", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto q = Query(con.get(), {"select id, utiliz, actiune from t_w.jurnal order by id"});
        q->Open();
        testdb::Exec(kDb, c.server);
        switch (c.write) {
        case Write::insert:
            q->Append();
            q->FieldByName("utiliz")->SetAsWideString("maria");
            break;
        case Write::update:
            q->Edit();
            q->FieldByName("utiliz")->SetAsWideString("maria");
            break;
        case Write::remove:
            break;
        }
        try {
            if (c.write == Write::remove)
                q->Delete();
            else
                q->Post();
            ADD_FAILURE() << "the write was taken as done";
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        const TDataSetState state[] = {TDataSetState::dsInsert, TDataSetState::dsEdit, TDataSetState::dsBrowse};
        EXPECT_EQ(q->State(), state[int(c.write)]);
        if (c.write == Write::remove) {
            EXPECT_EQ(q->RecordCount(), 1);
            EXPECT_EQ(q->FieldByName("utiliz")->AsWideString(), "ion");
        } else {
            EXPECT_EQ(q->FieldByName("utiliz")->AsWideString(), "maria");
        }
        EXPECT_EQ(Value("select coalesce(string_agg(utiliz, ','), '') from t_w.jurnal"), c.rows);
        EXPECT_EQ(Value("select count(*) from t_w.copie"), "0");
    }
}

// After the query opened, the table's owner keeps only the right to insert
// (and perhaps to read one column): an insert needs only the right to insert, reads back the columns
// that may be read (a server default among them), and keeps what was
// written of the others. A query that asks for the row to be re-read gets
// the server's refusal, and nothing is stored.
TEST_F(UnappliedWrite, AnInsertNeedsOnlyTheInsertRightUnlessTheRowIsReRead)
{
    const QString insertOnly = "revoke all on t_w.fara_cheie from current_user; grant insert on t_w.fara_cheie to current_user";
    const struct {
        const char* name;
        QString rights;
        TRefreshOptions options;
        const char* b;  // as the row shows it after the post; null: the post fails
    } cases[] = {
        {"may read the table", "", 0, "implicit"},
        {"may only insert", insertOnly, 0, ""},
        {"may insert and read column b", insertOnly + "; grant select (b) on t_w.fara_cheie to current_user", 0, "implicit"},
        {"may read the table, row re-read", "", roAfterInsert, "implicit"},
        {"may only insert, row re-read", insertOnly, roAfterInsert, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        auto q = Query(con.get(), {"select a, b from t_w.fara_cheie"});
        q->RefreshOptions = c.options;
        q->Open();
        if (!c.rights.isEmpty())
            testdb::Exec(kDb, c.rights);
        q->Append();
        q->FieldByName("a")->SetAsInteger(5);
        if (c.b) {
            q->Post();
            EXPECT_EQ(q->State(), TDataSetState::dsBrowse);
        } else {
            try {
                q->Post();
                ADD_FAILURE() << "the insert was taken as done";
            } catch (const EPgError& e) {
                EXPECT_TRUE(e.Message().contains("permission denied for table fara_cheie")) << e.Message().toStdString();
            }
            EXPECT_EQ(q->State(), TDataSetState::dsInsert);
        }
        EXPECT_EQ(q->FieldByName("a")->AsInteger(), 5);
        EXPECT_EQ(q->FieldByName("b")->AsWideString(), c.b ? c.b : "");
        testdb::Exec(kDb, "grant all on t_w.fara_cheie to current_user");
        EXPECT_EQ(Value("select coalesce(string_agg(a || b, ','), '') from t_w.fara_cheie"), c.b ? "5implicit" : "");
    }
}

}  // namespace
