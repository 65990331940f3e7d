// The wait cursor: while the program waits for the database server, the
// windows show it, and afterwards the cursor from before comes back, also
// when the statement fails. Seen from inside the statement through the
// server's notices, which libpq hands over while the call still waits.
#include "platform/data/pgconnection.h"
#include "platform/ui/forms.h"
#include "shell/settings.h"
#include "shell/u_dmCon.h"
#include "tests/fixtures/testdb.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <vector>

namespace {

// The shape of the override cursor when each notice arrived.
void RecordCursor(void* arg, const PGresult*)
{
    const QCursor* c = QGuiApplication::overrideCursor();
    static_cast<std::vector<int>*>(arg)->push_back(c ? int(c->shape()) : -1);
}

class BusyCursorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testdb::Server();  // fails loudly without the test server
        ResetApplication();
        Application->Initialize();
        TSettings::Instance().Reload();
        dmCon = CreateFormInstance<TdmCon>(Application);
        con = dmCon->conVux;
        con->SSLOptions.Mode = smRequire;  // as the login leaves it
        con->Options.DisconnectedMode = false;  // keeps the connection and its notice receiver
        PQsetNoticeReceiver(con->Acquire(), &RecordCursor, &seen);
        con->Release();
    }
    void TearDown() override
    {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
        ResetApplication();
    }

    TPgConnection* con = nullptr;
    std::vector<int> seen;
};

TEST_F(BusyCursorTest, ASlowStatementShowsTheWaitCursorAndThenThePreviousOne)
{
    QGuiApplication::setOverrideCursor(Qt::IBeamCursor);  // whatever was shown before
    con->Exec("do $$ begin perform pg_sleep(0.2); raise notice 'still working'; end $$");
    EXPECT_EQ(seen, std::vector<int>{int(Qt::WaitCursor)});
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
    QGuiApplication::restoreOverrideCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "one cursor set, one taken back";
}

TEST_F(BusyCursorTest, AFailingStatementGivesTheCursorBack)
{
    EXPECT_THROW(con->Exec("do $$ begin raise notice 'working'; perform pg_sleep(0.1); "
                           "raise exception 'no more'; end $$"),
                 EDatabaseError);
    EXPECT_EQ(seen, std::vector<int>{int(Qt::WaitCursor)});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// A dataset of a module opens through the same layer.
TEST_F(BusyCursorTest, AQueryOfAModuleShowsTheWaitCursor)
{
    TPgQuery* q = dmCon->dsEu;
    q->SetSQL({"select * from eu", "where pg_sleep(0.05) is not null", "  and 0 = (select count(*) from probe_notice())"});
    testdb::Exec("vux1", "create or replace function probe_notice() returns setof int language plpgsql as "
                         "$$ begin raise notice 'fetching'; end $$");
    q->Open();
    q->Close();
    testdb::Exec("vux1", "drop function probe_notice()");
    EXPECT_EQ(seen, std::vector<int>{int(Qt::WaitCursor)});
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
