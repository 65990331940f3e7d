/*
 * Checks how a query that joins other tables writes back to its update table t_md.doc. Columns
 * that belong to that table's own row take edits and inserts. Columns read through a self-join or
 * produced by an expression refuse a value with EDatabaseError, and the required check ignores
 * them. SetUp recreates the fixture data and opens one connection per test. Invoices builds the
 * invoice list with hand-made fields, so Required and ReadOnly can be set before Open. Later tests
 * cover how the written row is located, the refresh options after insert and update, and
 * RefreshRecord in each dataset state.
 */
#include "docfixture.h"

#include <gtest/gtest.h>

using namespace datatest;
using docfixture::AddField;

namespace {

class JoinedWrite : public ::testing::Test {
protected:
    // Runs before each test, so every test starts from the rows Create leaves. The counts checked
    // below, such as four documents and the single invoice F1, rest on that.
    void SetUp() override
    {
        docfixture::Create();
        con = Connect();
    }
    // Reads one value with testdb::QueryValue on kDb rather than through a dataset, so the checks
    // see what was stored, not what a query buffer holds.
    QString Value(const QString& sql) { return testdb::QueryValue(kDb, sql); }

    // The invoice list: the invoice's own columns, the partner's flag, the
    // base order's link column under the name it has in both rows, and the
    // delivery date of the base order when there is one.
    std::unique_ptr<TPgQuery> Invoices()
    {
        // The extra condition tip_doc_baza = 'Cmd_C' limits the self-join to base orders. An
        // invoice based on anything else gets nulls in the cmdc columns, and data_livrare then
        // falls back to the invoice's own value through the coalesce.
        auto q = Query(con.get(), {"select doc.data_doc, doc.tip_doc, doc.nr_doc, doc.partener, doc.operator,",
                                   "       p.da_nu_persoana_juridica,",
                                   "       cmdc.url_awb_cl,",
                                   "       coalesce(cmdc.data_livrare, doc.data_livrare) as data_livrare",
                                   "from t_md.doc",
                                   "left join t_md.partener p on p.partener = doc.partener",
                                   "left join t_md.doc as cmdc on doc.data_doc_baza = cmdc.data_doc",
                                   "                          and doc.tip_doc_baza = cmdc.tip_doc",
                                   "                          and doc.nr_doc_baza = cmdc.nr_doc",
                                   "                          and doc.tip_doc_baza = 'Cmd_C'",
                                   "where doc.tip_doc = 'FactCI'"});
        // Writes go to t_md.doc. Only columns taken from the alias doc count as that row's
        // columns; cmdc is the same table under another alias, and its columns do not count.
        q->UpdatingTable = "t_md.doc";
        // Fields are created by hand before Open, which lets the test set Required and ReadOnly on
        // them.
        AddField<TDateField>(q.get(), "data_doc")->Required = true;
        AddField<TWideStringField>(q.get(), "tip_doc")->Required = true;
        AddField<TWideStringField>(q.get(), "nr_doc");
        AddField<TWideStringField>(q.get(), "partener");
        AddField<TWideStringField>(q.get(), "operator")->Required = true;
        // The partner flag comes from the joined partener table and is both Required and ReadOnly.
        // An appended invoice never sets it, yet its post must still succeed.
        auto* pj = AddField<TBooleanField>(q.get(), "da_nu_persoana_juridica");
        pj->Required = true;
        pj->ReadOnly = true;
        AddField<TWideMemoField>(q.get(), "url_awb_cl");
        AddField<TDateField>(q.get(), "data_livrare");
        return q;
    }
    std::unique_ptr<TPgConnection> con;
};

// Edits invoice F1. partener is written, while url_awb_cl and data_livrare throw as soon as they
// are assigned. The database checks then confirm that neither the invoice row F1 nor its base
// order C1 took the value.
TEST_F(JoinedWrite, OnlyTheUpdateTablesOwnColumnsAreWritten)
{
    auto q = Invoices();
    q->Open();
    ASSERT_EQ(q->RecordCount(), 1);
    EXPECT_EQ(q->FieldByName("url_awb_cl")->AsWideString(), "https://awb/comanda-1");
    q->Edit();
    q->FieldByName("partener")->SetAsWideString("Ion Ţepeş");
    // The order's column read through the self-join, and an expression named
    // like a column of doc: no write would store them, so they take no edit.
    EXPECT_THROW(q->FieldByName("url_awb_cl")->SetAsWideString("https://awb/alta"), EDatabaseError);
    EXPECT_THROW(q->FieldByName("data_livrare")->SetAsWideString("2030-01-01"), EDatabaseError);
    q->Post();
    EXPECT_EQ(Value("select partener from t_md.doc where nr_doc = 'F1'"), "Ion Ţepeş");
    EXPECT_TRUE(Value("select url_awb_cl from t_md.doc where nr_doc = 'F1'").isNull()) << "never into the invoice's row";
    EXPECT_EQ(Value("select url_awb_cl from t_md.doc where nr_doc = 'C1'"), "https://awb/comanda-1") << "nor into the order's";
    EXPECT_TRUE(Value("select data_livrare from t_md.doc where nr_doc = 'F1'").isNull());
    // Still four rows, so the post updated F1 in place rather than inserting a copy.
    EXPECT_EQ(Value("select count(*) from t_md.doc"), "4");

    // A new invoice: the joined columns stay out of the insert as well.
    q->Append();
    q->FieldByName("data_doc")->SetAsWideString("2024-03-06");
    q->FieldByName("tip_doc")->SetAsWideString("FactCI");
    q->FieldByName("nr_doc")->SetAsWideString("F2");
    q->FieldByName("operator")->SetAsWideString("Ştefan");
    EXPECT_THROW(q->FieldByName("url_awb_cl")->SetAsWideString("https://awb/f2"), EDatabaseError);
    q->Post();
    // The coalesce turns a null url_awb_cl into '-'. The result 'Ştefan|-' therefore shows both
    // that operator was stored and that the joined column stayed out of the insert.
    EXPECT_EQ(Value("select operator || '|' || coalesce(url_awb_cl, '-') from t_md.doc where nr_doc = 'F2'"), "Ştefan|-");
    // Deletes the row just posted, F2, so the update table also takes deletes for a row inserted
    // through this query.
    q->Delete();
    EXPECT_EQ(Value("select count(*) from t_md.doc where nr_doc = 'F2'"), "0");
}

// Neither the Required flag on the joined url_awb_cl nor the Required but ReadOnly partner flag
// may block the post. Only operator, a required column of t_md.doc left empty, is reported.
TEST_F(JoinedWrite, RequiredCheckSkipsReadOnlyAndJoinedFields)
{
    auto q = Invoices();
    q->FieldByName("url_awb_cl")->Required = true;  // from the joined order, not written
    q->Open();
    q->Append();
    q->FieldByName("data_doc")->SetAsWideString("2024-03-07");
    q->FieldByName("tip_doc")->SetAsWideString("FactCI");
    q->FieldByName("nr_doc")->SetAsWideString("F3");
    try {
        q->Post();
        FAIL() << "a required field of the table itself still needs a value";
    } catch (const EDatabaseError& e) {
        // Matches the quoted name 'operator', so the check looks for the field named in the error
        // rather than any use of the word.
        EXPECT_TRUE(e.Message().contains("'operator'")) << e.Message().toStdString();
    }
    q->FieldByName("operator")->SetAsWideString("ana");
    q->Post();
    EXPECT_EQ(Value("select count(*) from t_md.doc where nr_doc = 'F3'"), "1");
}

// Without an update table the first table read is written, and only its own
// columns: the joined article's code is not.
TEST_F(JoinedWrite, WithoutAnUpdateTableTheFirstTableReadIsWritten)
{
    // No UpdatingTable is set, so the query picks the table it writes to by itself.
    auto q = Query(con.get(), docfixture::PositionsSql());
    q->ParamByName("data_doc").SetAsDate(DateToDateTime(QDate(2024, 3, 1)));
    q->ParamByName("tip_doc").SetAsString("Cmd_C");
    q->ParamByName("nr_doc").SetAsString("C1");
    q->Open();
    // The article code is read first through kDb, so the final check compares against it instead
    // of a fixed value.
    const QString code = Value("select cod_art from t_md.articol a join t_md.doc_poz p on p.articol = a.articol"
                               " where p.nr_doc = 'C1' and p.scv = 1");
    q->Edit();
    q->FieldByName("cant")->SetAsFloat(7);
    // cod_art comes from the joined article table, so the assignment throws while cant on the same
    // row is accepted.
    EXPECT_THROW(q->FieldByName("cod_art")->SetAsWideString("changed"), EDatabaseError);
    q->Post();
    // The stored quantity is compared as the database renders it as text, hence '7.000'.
    EXPECT_EQ(Value("select cant from t_md.doc_poz where nr_doc = 'C1' and scv = 1"), "7.000");
    EXPECT_EQ(Value("select cod_art from t_md.articol a join t_md.doc_poz p on p.articol = a.articol"
                    " where p.nr_doc = 'C1' and p.scv = 1"),
              code);
}

TEST_F(JoinedWrite, TheRowIsFoundByTheTablesKey)
{
    // Three key cases. In uk, cod is unique and not null, while alt is unique but nullable;
    // fara_cheie has no key at all.
    testdb::Exec(kDb, "create table t_md.uk (cod varchar(10) not null unique, nota text, alt int unique);"
                      "insert into t_md.uk values ('A', 'întâi', 1), ('B', 'doi', 2);"
                      "create table t_md.fara_cheie (cod varchar(10), nota text);"
                      "insert into t_md.fara_cheie values ('A', 'întâi');");
    // The unique key of non-null columns finds the row though another user
    // changed one of its other columns; the all-columns rule would not.
    auto q = Query(con.get(), {"select cod, nota, alt, upper(nota) as mare from t_md.uk order by cod"});
    q->Open();
    // Written through kDb, outside this query, so the dataset still holds alt = 1 for row A when
    // it posts.
    testdb::Exec(kDb, "update t_md.uk set alt = 5 where cod = 'A'");
    q->Edit();
    q->FieldByName("nota")->SetAsWideString("al meu");
    q->Post();
    EXPECT_EQ(Value("select string_agg(cod || '=' || nota, ',' order by cod) from t_md.uk"), "A=al meu,B=doi");
    // Restores alt to 1. The check after the refused post below expects that value.
    testdb::Exec(kDb, "update t_md.uk set alt = 1 where cod = 'A'");

    // A unique key on a nullable column is no key: without a key, every
    // column of the table must still match.
    auto k = Query(con.get(), {"select nota, alt from t_md.uk order by alt"});
    k->Open();
    // k reads no cod, and alt's unique key is on a nullable column, so the update must also match
    // nota. Changing nota here makes the post fail and leaves alt at 1.
    testdb::Exec(kDb, "update t_md.uk set nota = 'iar' where cod = 'A'");
    k->Edit();
    k->FieldByName("alt")->SetAsInteger(10);
    EXPECT_THROW(k->Post(), EDatabaseError);
    EXPECT_EQ(Value("select alt from t_md.uk where cod = 'A'"), "1");

    // With no key and no concurrent change, matching the row's values finds the single row, and it
    // takes the new nota. n is computed and is not a column of the table.
    auto f = Query(con.get(), {"select cod, nota, length(nota) as n from t_md.fara_cheie"});
    f->Open();
    f->Edit();
    f->FieldByName("nota")->SetAsWideString("ţ");
    f->Post();
    EXPECT_EQ(Value("select nota from t_md.fara_cheie"), "ţ");
}

// An insert and an update through the order list, with each refresh option
// on its own: the computed columns show what the database holds only when
// the option for that write is set.
TEST_F(JoinedWrite, RefreshAfterInsertAndAfterUpdate)
{
    // Each case sets one combination of refresh flags and states which writes must be followed by
    // a re-read of the computed columns.
    const struct {
        TRefreshOptions options;
        bool afterInsert, afterUpdate;
    } cases[] = {
        {0, false, false},
        {roAfterInsert, true, false},
        {roAfterUpdate, false, true},
        {roAfterInsert | roAfterUpdate, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        // Recreated per case, since every case inserts the same order C9 and adds a position to
        // it.
        docfixture::Create();
        auto q = Query(con.get(), docfixture::OrdersSql());
        q->UpdatingTable = "t_md.doc";
        q->RefreshOptions = c.options;
        q->Open();
        q->Append();
        q->FieldByName("data_doc")->SetAsWideString("2024-04-01");
        q->FieldByName("tip_doc")->SetAsWideString("Cmd_C");
        q->FieldByName("nr_doc")->SetAsWideString("C9");
        q->Post();
        // operator is read back even when options are 0, so the server's default reaches the row
        // whatever the flags. stare stays empty unless roAfterInsert re-reads the row.
        EXPECT_EQ(q->FieldByName("operator")->AsWideString(), "sistem") << "the server's default is always read back";
        EXPECT_EQ(q->FieldByName("stare")->AsWideString(), c.afterInsert ? "fără poziții" : "");

        // Adds a position to C9 with quantity 2 and price 3 outside the query. Only a re-read
        // after the update can show '1 poziții' and val_mon 6 (2 × 3).
        testdb::Exec(kDb, "insert into t_md.doc_poz values ('2024-04-01', 'Cmd_C', 'C9', 1, 'Mască protecţie', 2, 3)");
        q->Edit();
        // Sets delivery five days from today, which is why nr_zile_scadenta reads 5 once the row
        // is re-read.
        q->FieldByName("data_livrare")->SetAsDateTime(Date() + 5);
        q->Post();
        // Without roAfterUpdate, the day count stays null in the buffer even though the database
        // now computes a value.
        EXPECT_EQ(q->FieldByName("nr_zile_scadenta")->IsNull(), !c.afterUpdate);
        if (c.afterUpdate) {
            EXPECT_EQ(q->FieldByName("nr_zile_scadenta")->AsInteger(), 5);
            EXPECT_EQ(q->FieldByName("stare")->AsWideString(), "1 poziții");
            EXPECT_EQ(q->FieldByName("val_mon")->AsFloat(), 6);
        }
    }
}

// RefreshRecord re-reads only the current row. It is refused while the dataset is closed, editing
// or inserting, and it reports a deleted row without dropping it from the dataset.
TEST_F(JoinedWrite, RefreshRecordInEveryState)
{
    auto q = Query(con.get(), docfixture::OrdersSql());
    q->UpdatingTable = "t_md.doc";
    EXPECT_THROW(q->RefreshRecord(), EDatabaseError);  // closed
    q->Open();
    q->Next();  // C2
    // C2 gets a second position worth 4 × 1.5 = 6 and a new currency, so after the re-read val_mon
    // 7.25 includes that 6 and stare counts 2.
    testdb::Exec(kDb, "insert into t_md.doc_poz values ('2024-03-02', 'Cmd_C', 'C2', 2, 'Mască protecţie', 4, 1.5);"
                      "update t_md.doc set moneda = 'RON' where nr_doc = 'C2'");
    q->RefreshRecord();
    EXPECT_EQ(q->FieldByName("stare")->AsWideString(), "2 poziții");
    EXPECT_EQ(q->FieldByName("val_mon")->AsFloat(), 7.25);
    EXPECT_EQ(q->FieldByName("moneda")->AsWideString(), "RON");
    // RecNo stays 2, so re-reading the row does not move the cursor.
    EXPECT_EQ(q->RecNo(), 2);

    // Editing or inserting: refused, nothing changes.
    q->Edit();
    q->FieldByName("moneda")->SetAsWideString("USD");
    EXPECT_THROW(q->RefreshRecord(), EDatabaseError);
    EXPECT_EQ(q->State(), TDataSetState::dsEdit);
    // The typed USD survives the refused refresh, so no pending edit is lost.
    EXPECT_EQ(q->FieldByName("moneda")->AsWideString(), "USD");
    q->Cancel();
    q->Append();
    EXPECT_THROW(q->RefreshRecord(), EDatabaseError);
    EXPECT_EQ(q->State(), TDataSetState::dsInsert);
    EXPECT_TRUE(q->FieldByName("nr_doc")->IsNull());
    q->Cancel();

    // A row that is gone: a clear error, and the row stays as it was.
    ASSERT_TRUE(q->Locate("nr_doc", "C2"));
    // Deleted through kDb, so the dataset still holds C2 while the database has no row for it.
    testdb::Exec(kDb, "delete from t_md.doc where nr_doc = 'C2'");
    try {
        q->RefreshRecord();
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains("no longer there")) << e.Message().toStdString();
    }
    // Still three rows: the failed refresh keeps the vanished row rather than removing it.
    EXPECT_EQ(q->RecordCount(), 3);
    EXPECT_EQ(q->FieldByName("nr_doc")->AsWideString(), "C2");
}

// fara_cheie has no key, so the row is located by cod and nota alone. poz changes before the
// refresh and row A is still found, which shows the subquery column is left out of the match.
TEST_F(JoinedWrite, RefreshRecordOverAKeylessTableIgnoresComputedColumns)
{
    testdb::Exec(kDb, "create table t_md.fara_cheie (cod varchar(10), nota text);"
                      "insert into t_md.fara_cheie values ('A', 'x'), ('B', 'y');");
    auto q = Query(con.get(), {"select cod, nota, (select count(*) from t_md.doc_poz) as poz from t_md.fara_cheie order by cod"});
    q->Open();
    testdb::Exec(kDb, "delete from t_md.doc_poz where scv = 2");
    q->RefreshRecord();
    EXPECT_EQ(q->FieldByName("poz")->AsInteger(), 2);
    EXPECT_EQ(q->FieldByName("cod")->AsWideString(), "A");
    // A read-only query over several tables is still found by all its values.
    auto r = Query(con.get(), {"select d.nr_doc, count(p.scv) as n from t_md.doc d left join t_md.doc_poz p using (nr_doc)",
                               "group by d.nr_doc order by d.nr_doc"});
    r->ReadOnly = true;
    r->Open();
    EXPECT_EQ(r->FieldByName("n")->AsInteger(), 1);
    // A fifth position for C1 raises its count in the database from 1 to 2, and the refresh of
    // this read-only grouped row picks up the new n.
    testdb::Exec(kDb, "insert into t_md.doc_poz values ('2024-03-01', 'Cmd_C', 'C1', 5, 'Mască protecţie', 1, 1)");
    r->RefreshRecord();
    EXPECT_EQ(r->FieldByName("n")->AsInteger(), 2);
}

}  // namespace
