// A text value with a NUL character cannot reach the server whole: libpq
// would cut it at the NUL. Such a value, as a parameter or as a posted cell,
// is refused before anything is sent.
#include "datatest.h"

#include <gtest/gtest.h>

#include <functional>

using namespace datatest;

namespace {

const QString kWithNul = QStringLiteral("admin123") + QChar(0) + QStringLiteral("junk");

class NulValue : public ::testing::Test {
public:
    void SetUp() override
    {
        testdb::Exec(kDb, "drop table if exists t_nul; create table t_nul (id int primary key, v text);"
                          "insert into t_nul values (1, 'unu')");
        con = Connect();
        table = Query(con.get(), {"select * from t_nul order by id"});
        table->Open();
        // One post that works, so the table's description is known and the
        // refused post below has nothing else to ask the server.
        table->Edit();
        table->FieldByName("v")->SetAsWideString("unu bis");
        table->Post();
    }
    void TearDown() override { testdb::Exec(kDb, "drop table if exists t_nul"); }

    // The last statement the server received on the query's connection.
    QString LastStatement() const
    {
        return testdb::QueryValue(kDb, "select query from pg_stat_activity where pid = $1", {QString::number(con->BackendPid())});
    }

    std::unique_ptr<TPgConnection> con;
    std::unique_ptr<TPgQuery> table;
};

TEST_F(NulValue, IsRefusedAsParameterOrPostedCellBeforeAnythingIsSent)
{
    // Each case returns the dataset it posted through, or nothing.
    struct Case {
        const char* name;
        std::function<TDataSet*(NulValue&)> act;
        TDataSetState stateAfter;
    } cases[] = {
        {"a query parameter",
         [](NulValue& t) -> TDataSet* {
             auto q = Query(t.con.get(), {"insert into t_nul values (2, :v) returning *"});
             q->ParamByName("v").SetValue(kWithNul);
             q->Open();
             return nullptr;
         },
         TDataSetState::dsInactive},
        {"a command parameter",
         [](NulValue& t) -> TDataSet* {
             TPgSQL cmd;
             cmd.SetConnection(t.con.get());
             cmd.SQL() << "insert into t_nul values (2, :v)";
             cmd.ParamByName("v").SetAsString(kWithNul);
             cmd.Execute();
             return nullptr;
         },
         TDataSetState::dsInactive},
        {"an inserted cell",
         [](NulValue& t) -> TDataSet* {
             t.table->Append();
             t.table->FieldByName("id")->SetAsInteger(2);
             t.table->FieldByName("v")->SetAsWideString(kWithNul);
             t.table->Post();
             return t.table.get();
         },
         TDataSetState::dsInsert},
        {"an updated cell",
         [](NulValue& t) -> TDataSet* {
             t.table->Edit();
             t.table->FieldByName("v")->SetAsWideString(kWithNul);
             t.table->Post();
             return t.table.get();
         },
         TDataSetState::dsEdit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        con->Acquire();
        con->ExecAcquired("select 'the last statement sent'");
        con->Release();
        try {
            c.act(*this);
            ADD_FAILURE() << "a value with a NUL was accepted";
        } catch (const EPgError& e) {
            EXPECT_TRUE(e.Message().contains("NUL character")) << e.Message().toStdString();
            EXPECT_EQ(e.SqlState(), "22021");
        }
        EXPECT_EQ(LastStatement(), "select 'the last statement sent'") << "nothing reached the server";
        EXPECT_EQ(testdb::QueryRows(kDb, "select id || ':' || v from t_nul"), QList<QStringList>({{"1:unu bis"}}));
        if (c.stateAfter != TDataSetState::dsInactive) {
            // The operator's row is still there to mend.
            EXPECT_EQ(table->State(), c.stateAfter);
            EXPECT_EQ(table->FieldByName("v")->AsWideString(), kWithNul);
            table->Cancel();
        }
    }
}

TEST_F(NulValue, ANullValueAndTextWithoutNulStillGoThrough)
{
    auto q = Query(con.get(), {"select :a::text as a, :b::text as b"});
    q->ParamByName("a").Clear();
    q->ParamByName("b").SetValue(QString::fromUtf8("ăîșțâ \\0 %00"));
    q->Open();
    EXPECT_TRUE(q->FieldByName("a")->IsNull());
    EXPECT_EQ(q->FieldByName("b")->AsWideString(), QString::fromUtf8("ăîșțâ \\0 %00"));
}

}  // namespace
