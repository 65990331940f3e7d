// Busy periods: nested scopes make one, an exception ends it, each thread has
// its own, and a period ends with the handler it began with.
#include "platform/rtl/busy.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace {

thread_local std::string t_heard;
void RecordA(bool busy) { t_heard += busy ? "A+" : "A-"; }
void RecordB(bool busy) { t_heard += busy ? "B+" : "B-"; }

class BusyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        t_heard.clear();
        SetBusyHandler(&RecordA);
    }
    void TearDown() override { SetBusyHandler(nullptr); }
};

TEST_F(BusyTest, NestedScopesMakeOneBusyPeriod)
{
    {
        TBusyScope outer;
        EXPECT_EQ(t_heard, "A+");
        {
            TBusyScope inner;
            TBusyScope innermost;
        }
        EXPECT_EQ(t_heard, "A+");
    }
    EXPECT_EQ(t_heard, "A+A-");
    { TBusyScope again; }
    EXPECT_EQ(t_heard, "A+A-A+A-");
}

TEST_F(BusyTest, AnExceptionEndsTheBusyPeriod)
{
    try {
        TBusyScope outer;
        TBusyScope inner;
        throw std::runtime_error("server gone");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(t_heard, "A+A-");
}

TEST_F(BusyTest, EachThreadHasItsOwnPeriods)
{
    TBusyScope here;
    std::string there;
    std::thread([&] {
        { TBusyScope s; }
        there = t_heard;
    }).join();
    EXPECT_EQ(there, "A+A-");
    EXPECT_EQ(t_heard, "A+");
}

TEST_F(BusyTest, APeriodEndsWithTheHandlerItBeganWith)
{
    {
        TBusyScope s;
        SetBusyHandler(&RecordB);
    }
    { TBusyScope s; }
    SetBusyHandler(nullptr);
    { TBusyScope s; }
    EXPECT_EQ(t_heard, "A+A-B+B-");
}

}  // namespace
