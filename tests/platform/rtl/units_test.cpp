#include "platform/rtl/units.h"

#include <gtest/gtest.h>

namespace {

// Units of this test program only; every name starts with "tu".
QStringList& Ran()
{
    static QStringList ran;
    return ran;
}

// Declared out of dependency and name order on purpose.
TUnitRegistrar regReports("tuReports", {"tuSoap", "tuRtl"}, [] { Ran() << "tuReports"; });
TUnitRegistrar regSoap("tuSoap", {"tuRtl", "tuNotAUnit"}, [] { Ran() << "tuSoap"; });
TUnitRegistrar regAlpha("tuAlpha", {}, [] { Ran() << "tuAlpha"; });
TUnitRegistrar regRtl("tuRtl", {}, [] { Ran() << "tuRtl"; });
// A cycle: each runs once, after the units outside the cycle that it uses.
TUnitRegistrar regCycleA("tuCycleA", {"tuCycleB", "tuAlpha"}, [] { Ran() << "tuCycleA"; });
TUnitRegistrar regCycleB("tuCycleB", {"tuCycleA", "tuRtl"}, [] { Ran() << "tuCycleB"; });
// A unit without code of its own.
TUnitRegistrar regEmpty("tuEmpty", {"tuReports"}, nullptr);

QStringList Ours(const QStringList& all)
{
    QStringList r;
    for (const QString& n : all)
        if (n.startsWith(QLatin1String("tu")))
            r << n;
    return r;
}

TEST(UnitInitializations, RunOnceDependenciesFirstThenByName)
{
    const QStringList expected = {"tuAlpha", "tuRtl", "tuCycleB", "tuCycleA", "tuSoap", "tuReports", "tuEmpty"};
    EXPECT_EQ(Ours(UnitInitializationOrder()), expected);

    ASSERT_TRUE(Ran().isEmpty()) << "initializations ran before RunUnitInitializations";
    RunUnitInitializations();
    const QStringList withCode = {"tuAlpha", "tuRtl", "tuCycleB", "tuCycleA", "tuSoap", "tuReports"};
    EXPECT_EQ(Ran(), withCode);

    RunUnitInitializations();  // later calls do nothing
    EXPECT_EQ(Ran(), withCode);
}

}  // namespace
