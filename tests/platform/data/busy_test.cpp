// Every server call of the data layer is announced as a busy period, also
// when it fails; a statement that has to connect first is one period.
#include "datatest.h"
#include "platform/rtl/busy.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using namespace datatest;

// Holds what the handler heard during the current call; cleared before each case so only that
// call's signals are compared.
std::string g_heard;
void Record(bool busy)
{
    // A start adds "+" and an end adds "-", so a single busy period reads "+-"; two periods, or a
    // start without an end, give another string.
    g_heard += busy ? "+" : "-";
}

TEST(DataBusy, EachServerCallIsOneBusyPeriod)
{
    auto con = Connect();
    // In disconnected mode con stays unconnected, so the query's Open has to connect before it
    // runs.
    con->Options.DisconnectedMode = true;
    auto query = Query(con.get(), {"select 1 as one"});
    auto wrongPassword = Connect();
    wrongPassword->SetPassword(testdb::Server().password + QStringLiteral("x"));
    auto kept = Connect();

    const struct {
        const char* name;
        std::function<void()> call;
        bool raises;
    } cases[] = {
        {"a query that connects, then runs", [&] { query->Open(); }, false},
        {"a refresh on the kept connection", [&] { query->Refresh(); }, false},
        {"a statement the server refuses", [&] { con->Exec("select * from no_such_table"); }, true},
        {"a connect the server refuses", [&] { wrongPassword->Connect(); }, true},
        {"a connect", [&] { kept->Connect(); }, false},
        {"a statement on a live connection", [&] { kept->Exec("select pg_sleep(0.05)"); }, false},
    };
    SetBusyHandler(&Record);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        g_heard.clear();
        if (c.raises)
            EXPECT_THROW(c.call(), EDatabaseError);
        else
            EXPECT_NO_THROW(c.call());
        EXPECT_EQ(g_heard, "+-");
    }
    // The handler is removed so later tests no longer write into g_heard.
    SetBusyHandler(nullptr);
}

}  // namespace
