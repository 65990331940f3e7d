// A kept connection that the server closed while it sat idle is replaced
// before anything is sent on it; a statement that failed once sent is never
// sent again.
#include "datatest.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace datatest;

namespace {

class Reconnect : public ::testing::Test {
protected:
    void SetUp() override { con = Connect(); }
    int Pid(TPgQuery* q) { return q->FieldByName("pid")->AsInteger(); }
    std::unique_ptr<TPgConnection> con;
};

void WaitUntilGone(int pid)
{
    for (int i = 0; i < 500; ++i) {
        if (testdb::QueryValue("postgres", "select count(*) from pg_stat_activity where pid = $1::int", {QString::number(pid)}) == "0")
            return;
        QThread::msleep(20);
    }
    FAIL() << "server process " << pid << " still there";
}

TEST_F(Reconnect, AConnectionTheServerClosedWhileIdleIsReplacedBeforeUse)
{
    const struct {
        const char* name;
        std::function<void(TPgConnection*, int pid)> close;
    } closers[] = {
        {"idle-session timeout",
         [](TPgConnection* c, int pid) {
             c->Exec("set idle_session_timeout = 100");
             WaitUntilGone(pid);
         }},
        {"ended by the administrator (a restart, a pooler)", [](TPgConnection*, int pid) { testdb::TerminateBackend(pid); }},
    };
    for (const bool disconnectedMode : {false, true}) {
        for (const auto& closer : closers) {
            SCOPED_TRACE(std::string(closer.name) + (disconnectedMode ? ", disconnected mode" : ""));
            con = Connect();
            con->Options.DisconnectedMode = disconnectedMode;
            auto q = Query(con.get(), {"select pg_backend_pid() as pid, count(*) as n from log_cron"});
            q->Open();
            const int pid = Pid(q.get());
            const qint64 mark = testdb::LogMark();
            closer.close(con.get(), pid);

            // The next search works at once, on one new session.
            EXPECT_NO_THROW(q->Refresh());
            ASSERT_TRUE(q->Active());
            EXPECT_NE(Pid(q.get()), pid);
            EXPECT_EQ(testdb::ConnectionsSince(mark, kDb), 1);
            q->Close();
            q->Open();
            EXPECT_EQ(testdb::ConnectionsSince(mark, kDb), 1) << "the new session is kept";
        }
    }
}

TEST_F(Reconnect, AStatementThatFailedAfterItWasSentIsNotSentAgain)
{
    testdb::Exec(kDb, "drop table if exists t_once; drop sequence if exists t_once_seq;"
                      "create sequence t_once_seq; create table t_once (x int); insert into t_once values (1)");
    auto q = Query(con.get(), {"select nextval('t_once_seq') as n, pg_backend_pid() as pid from t_once"});
    con->Exec("select 1");
    const int pid = con->BackendPid();
    const qint64 mark = testdb::LogMark();
    {
        // The session ends while the statement waits for the table.
        testdb::TerminateDuringNextStatement kill(kDb, "t_once", pid);
        EXPECT_THROW(q->Open(), EDatabaseError);
    }
    EXPECT_FALSE(q->Active());
    EXPECT_EQ(testdb::QueryValue(kDb, "select is_called from t_once_seq"), "f") << "the statement ran after all";
    EXPECT_EQ(testdb::ConnectionsSince(mark, kDb), 0) << "no second session was opened to send it again";

    // The next search opens a new session.
    q->Open();
    EXPECT_NE(q->FieldByName("pid")->AsInteger(), pid);
    EXPECT_EQ(q->FieldByName("n")->AsInteger(), 1);
}

// A transaction that a write opened is never carried over to a new session:
// a connection in use is not checked and replaced under its user.
TEST_F(Reconnect, AWriteThatLostItsSessionIsRolledBackAndRaises)
{
    testdb::Exec(kDb, "drop table if exists t_w1; create table t_w1 (id int primary key, v text);"
                      "insert into t_w1 values (1, 'unu')");
    auto q = Query(con.get(), {"select id, v from t_w1"});
    q->Open();
    q->Edit();
    q->FieldByName("v")->SetAsWideString("doi");
    {
        testdb::TerminateDuringNextStatement kill(kDb, "t_w1", con->BackendPid());
        EXPECT_THROW(q->Post(), EDatabaseError);
    }
    EXPECT_EQ(q->State(), TDataSetState::dsEdit) << "the edit stays";
    EXPECT_EQ(testdb::QueryValue(kDb, "select v from t_w1"), "unu");
    q->Post();
    EXPECT_EQ(testdb::QueryValue(kDb, "select v from t_w1"), "doi");
}

}  // namespace
