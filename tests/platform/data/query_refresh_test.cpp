// Refreshing an open query: what it keeps (parameters, filter, the current
// row), that it never holds the old and the new rows at once, and how it
// recovers when the re-read fails.
#include "datatest.h"

#include <QDate>
#include <gtest/gtest.h>
#include <libpq-events.h>

#include <functional>
#include <optional>

using namespace datatest;

namespace {

// The log query of the log screen, ordered so that positions are stable.
std::unique_ptr<TPgQuery> LogQuery(TPgConnection* c)
{
    auto q = Query(c, {"select *", "from log_cron", "where data_log >= :pDataLog", "order by data_log", ";"});
    for (const char* n : {"data_log", "aplic", "tip_mesaj", "mesaj"}) {
        TField* f = CreateFieldForType(QByteArray(n) == "data_log" ? ftDateTime : ftWideMemo, q.get());
        f->FieldName = QString::fromLatin1(n);
        f->SetDataSet(q.get());
    }
    q->ParamByName("pDataLog").DataType = ftDate;
    return q;
}

void SetDay(TPgQuery* q, int day)
{
    q->ParamByName("pDataLog").SetValue(DateToDateTime(QDate(2024, 5, day)));
}

// What the log screen's search button does: open when closed, else refresh.
void Search(TPgQuery* q)
{
    if (q->Active())
        q->Refresh();
    else
        q->Open();
}

// Counts the results that libpq holds for one connection: created when a
// result arrives complete, destroyed when it is cleared.
struct ResultCounter {
    int live = 0;
    int peak = 0;
    static int Proc(PGEventId id, void*, void* self)
    {
        auto* c = static_cast<ResultCounter*>(self);
        if (id == PGEVT_RESULTCREATE)
            c->peak = std::max(c->peak, ++c->live);
        else if (id == PGEVT_RESULTDESTROY)
            --c->live;
        return 1;
    }
};

class QueryRefresh : public ::testing::Test {
protected:
    void SetUp() override
    {
        testdb::ResetBusiness(kDb);
        // One row an hour from 1 May 2024 on: "ok 0" ... ; every third row is
        // "ERR", Romanian letters in the application name.
        testdb::Exec(kDb, "truncate log_cron;"
                          "insert into log_cron select timestamp '2024-05-01' + g * interval '1 hour',"
                          " 'aplicaţie ' || (g % 3), 'sms', case when g % 3 = 0 then 'ERR ' else 'ok ' end || g"
                          " from generate_series(0, 99) g");
        con = Connect();
        q = LogQuery(con.get());
        SetDay(q.get(), 1);
        q->Open();
        q->SetFilterOptions(foCaseInsensitive | foNoPartialCompare);
        q->SetFilter("mesaj like 'err%'");
        q->SetFiltered(true);
        ASSERT_EQ(q->RecordCount(), 34);
    }

    void ExpectFilterKept()
    {
        EXPECT_EQ(q->Filter(), "mesaj like 'err%'");
        EXPECT_TRUE(q->Filtered());
        EXPECT_EQ(q->FilterOptions(), foCaseInsensitive | foNoPartialCompare);
        EXPECT_EQ(DateTimeToQDate(q->ParamByName("pDataLog").Value().toDouble()), QDate(2024, 5, 2));
    }

    QString Mesaj() const { return q->FieldByName("mesaj")->AsWideString(); }

    ResultCounter counter;  // outlives the connection, which may call it to the end
    std::unique_ptr<TPgConnection> con;
    std::unique_ptr<TPgQuery> q;
};

TEST_F(QueryRefresh, KeepsParameterFilterOptionsAndTheCurrentRowWhileItIsThere)
{
    q->SetRecNo(20);  // row 57 of the table
    ASSERT_EQ(Mesaj(), "ERR 57");
    SetDay(q.get(), 2);  // the rows of the first day (9 of them pass the filter) go
    q->Refresh();
    ExpectFilterKept();
    EXPECT_EQ(q->RecordCount(), 26);
    EXPECT_EQ(Mesaj(), "ERR 57") << "the same row stays current";
    EXPECT_EQ(q->RecNo(), 12);

    // The current row gone: the cursor stays at its place.
    testdb::Exec(kDb, "delete from log_cron where mesaj = 'ERR 57'");
    q->Refresh();
    ExpectFilterKept();
    EXPECT_EQ(q->RecordCount(), 25);
    EXPECT_EQ(q->RecNo(), 12);
    EXPECT_EQ(Mesaj(), "ERR 60");
}

TEST_F(QueryRefresh, HoldsNoServerResultOnceOpenAndOneChunkAtItsPeak)
{
    // A result carries the counter only when it is made after it is set up.
    q->Close();
    PGconn* conn = con->Acquire();
    ASSERT_EQ(PQregisterEventProc(conn, &ResultCounter::Proc, "result counter", &counter), 1);
    con->Release();
    q->Open();
    EXPECT_EQ(counter.live, 0) << "the rows live in the dataset's own store";
    for (int day : {2, 1, 3}) {
        SetDay(q.get(), day);
        q->Refresh();
        EXPECT_EQ(counter.peak, 1) << "more than one chunk of the result was held at once";
        EXPECT_EQ(counter.live, 0);
    }
    EXPECT_EQ(q->RecordCount(), 18);
    q->Close();
    EXPECT_EQ(counter.live, 0);
    q->Open();
    EXPECT_EQ(counter.peak, 1);
    EXPECT_EQ(con->Acquire(), conn) << "the counter watched the connection that was used";
    con->Release();
}

TEST_F(QueryRefresh, AFailedRefreshRaisesClosesTheQueryAndTheNextSearchWorks)
{
    std::optional<testdb::TerminateDuringNextStatement> kill;
    struct Case {
        const char* name;
        std::function<void(TPgConnection*)> breakIt, mendIt;
        const char* sqlState;
        bool staysBroken;  // until mended
    } cases[] = {
        {"the table renamed away",
         [](TPgConnection*) { testdb::Exec(kDb, "alter table log_cron rename to log_cron_away"); },
         [](TPgConnection*) { testdb::Exec(kDb, "alter table log_cron_away rename to log_cron"); }, "42P01", true},
        {"the connection killed during the refresh",
         [&kill](TPgConnection* c) { kill.emplace(kDb, "log_cron", c->BackendPid()); },
         [&kill](TPgConnection*) { kill.reset(); }, nullptr, false},
        {"a declared column dropped",
         [](TPgConnection*) { testdb::Exec(kDb, "alter table log_cron rename column aplic to aplicatie"); },
         [](TPgConnection*) { testdb::Exec(kDb, "alter table log_cron rename column aplicatie to aplic"); }, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(q->Active());
        q->SetRecNo(5);
        SetDay(q.get(), 2);
        c.breakIt(con.get());
        try {
            q->Refresh();
            ADD_FAILURE() << "the refresh did not fail";
        } catch (const EPgError& e) {
            if (c.sqlState) {
                EXPECT_EQ(e.SqlState(), c.sqlState) << e.Message().toStdString();
            }
        } catch (const EDatabaseError& e) {
            EXPECT_EQ(c.sqlState, nullptr) << e.Message().toStdString();
        }
        // Closed: no stale rows shown as if they were the new ones.
        EXPECT_FALSE(q->Active());
        EXPECT_EQ(q->RecordCount(), 0);
        ExpectFilterKept();
        if (c.staysBroken) {
            // A search while it is still broken fails again and changes nothing.
            EXPECT_THROW(Search(q.get()), EDatabaseError);
            EXPECT_FALSE(q->Active());
            ExpectFilterKept();
        }

        c.mendIt(con.get());
        Search(q.get());
        ASSERT_TRUE(q->Active());
        ExpectFilterKept();
        EXPECT_EQ(q->RecordCount(), 26) << "the filter applies to the rows of the next search";
        Search(q.get());
        EXPECT_EQ(q->RecordCount(), 26);
    }
}

TEST_F(QueryRefresh, APendingEditThatCannotBePostedStopsTheRefreshAndStays)
{
    testdb::Exec(kDb, "drop table if exists t_refresh;"
                      "create table t_refresh (id int primary key, v text check (v <> 'rau'));"
                      "insert into t_refresh values (1, 'unu'), (2, 'doi')");
    auto t = Query(con.get(), {"select * from t_refresh order by id"});
    t->Open();
    t->Next();
    t->Edit();
    t->FieldByName("v")->SetAsWideString("rau");
    EXPECT_THROW(t->Refresh(), EPgError);
    // Nothing the operator typed is lost: the edit is still pending.
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(t->State(), TDataSetState::dsEdit);
    EXPECT_EQ(t->FieldByName("v")->AsWideString(), "rau");
    EXPECT_EQ(t->RecordCount(), 2);

    t->FieldByName("v")->SetAsWideString("bun");
    t->Refresh();
    EXPECT_EQ(t->State(), TDataSetState::dsBrowse);
    EXPECT_EQ(t->FieldByName("id")->AsInteger(), 2);
    EXPECT_EQ(testdb::QueryValue(kDb, "select v from t_refresh where id = 2"), "bun");
    t->Close();
    testdb::Exec(kDb, "drop table t_refresh");
}

}  // namespace
