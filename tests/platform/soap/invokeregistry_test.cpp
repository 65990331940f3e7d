/*
 * Exercises the registry that maps interface type info to SOAP entries. Registering an interface
 * creates an entry that can be found by name or by GUID. The later calls for method info,
 * parameter info, invoke options and the default SOAP action only amend an entry that already
 * exists. Each test starts from a fresh TInvokableClassRegistry in the fixture and reads the entry
 * back through FindInterface, which returns a std::optional. The tests fix these rules: the first
 * registration wins, method and parameter entries are updated in place by name, and registrations
 * made from several threads at once are all kept.
 */
#include "platform/soap/invokeregistry.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Builds interface type info in unit UnitA with one method, Op, which takes a const string
// parameter a and returns a string; QUuid parses the GUID text, so the tests compare parsed
// values.
TIntfTypeInfo MakeInfo(const char* name, const char* guid)
{
    return TIntfTypeInfo{QString::fromLatin1(name), QUuid(QString::fromLatin1(guid)), QStringLiteral("UnitA"),
                         {{QStringLiteral("Op"),
                           {{QStringLiteral("a"), TParamPassing::Const, QStringLiteral("string")}},
                           QStringLiteral("string")}}};
}

// Each test gets a fresh registry and two distinct interfaces, and only the ones a test registers
// are held in reg.
class InvokeRegistryTest : public ::testing::Test {
protected:
    TInvokableClassRegistry reg;
    TIntfTypeInfo a = MakeInfo("IA", "{11111111-2222-3333-4444-555555555555}");
    TIntfTypeInfo b = MakeInfo("IB", "{66666666-7777-8888-9999-000000000000}");
};

TEST_F(InvokeRegistryTest, InterfaceEntryFoundByNameAndGuid)
{
    reg.RegisterInterface(a, "urn:a", "UTF-8", "doc", "ExtA");

    // Looks up the same interface both ways and checks every field on each result, so the name
    // lookup and the GUID lookup must give identical entries.
    for (const std::optional<TIntfEntry>& e : {reg.FindInterface(QStringLiteral("IA")), reg.FindInterface(a.GUID)}) {
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->Info.Name, "IA");
        EXPECT_EQ(e->Info.GUID, a.GUID);
        EXPECT_EQ(e->Info.UnitName, "UnitA");
        ASSERT_EQ(e->Info.Methods.size(), 1u);
        EXPECT_EQ(e->Info.Methods[0].Params[0].Passing, TParamPassing::Const);
        EXPECT_EQ(e->Namespace, "urn:a");
        EXPECT_EQ(e->WSDLEncoding, "UTF-8");
        EXPECT_EQ(e->Documentation, "doc");
        EXPECT_EQ(e->ExtName, "ExtA");
        // ioHasNamespace comes from the non-empty namespace argument, and no other option bit is
        // set.
        EXPECT_EQ(e->InvokeOptions, TIntfInvokeOptions(ioHasNamespace));
        // Registering the interface adds no method entries, even though its type info holds one
        // method.
        EXPECT_TRUE(e->Methods.empty());
    }
    EXPECT_FALSE(reg.FindInterface(QStringLiteral("IB")).has_value());
    EXPECT_FALSE(reg.FindInterface(b.GUID).has_value());
}

TEST_F(InvokeRegistryTest, EmptyNamespaceLeavesHasNamespaceUnset)
{
    reg.RegisterInterface(a);
    // Without a namespace argument the options stay empty, the counterpart of the ioHasNamespace
    // check in the test above.
    EXPECT_EQ(reg.FindInterface(a.GUID)->InvokeOptions, TIntfInvokeOptions());
}

TEST_F(InvokeRegistryTest, OptionsAccumulateAndEmptySoapActionStillCounts)
{
    reg.RegisterInterface(a, "urn:a");
    // An empty SOAP action still sets ioHasDefaultSOAPAction, because the flag records that the
    // call was made, not what value it passed.
    reg.RegisterDefaultSOAPAction(a, QString());
    reg.RegisterInvokeOptions(a, ioDocument);
    reg.RegisterInvokeOptions(a, ioLiteral);
    // Registering ioDocument a second time leaves the set unchanged, because options are ORed in
    // and never replaced.
    reg.RegisterInvokeOptions(a, ioDocument);

    const TIntfEntry e = *reg.FindInterface(a.GUID);
    EXPECT_EQ(e.InvokeOptions, ioHasNamespace | ioHasDefaultSOAPAction | ioDocument | ioLiteral);
    EXPECT_TRUE(e.DefaultSOAPAction.isEmpty());
}

TEST_F(InvokeRegistryTest, CallsAboutAnInterfaceNotHeldAreIgnored)
{
    // Made before the interface is registered: lost.
    reg.RegisterMethodInfo(a, "Op", "", "r", 1);
    // The detail calls only amend entries and never create one, so these four are dropped, not
    // kept for the later registration.
    reg.RegisterParamInfo(a, "Op", "a", "", "", 8);
    reg.RegisterInvokeOptions(a, ioSOAP12);
    reg.RegisterDefaultSOAPAction(a, "act");
    reg.RegisterInterface(a);
    // About an interface never registered.
    reg.RegisterMethodInfo(b, "Op", "", "r", 1);
    reg.RegisterParamInfo(b, "Op", "a", "", "", 8);
    reg.RegisterInvokeOptions(b, ioDocument);
    reg.RegisterDefaultSOAPAction(b, "act");

    const TIntfEntry e = *reg.FindInterface(a.GUID);
    EXPECT_TRUE(e.Methods.empty());
    EXPECT_TRUE(e.MethodParams.empty());
    EXPECT_EQ(e.InvokeOptions, TIntfInvokeOptions());
    EXPECT_TRUE(e.DefaultSOAPAction.isEmpty());
    EXPECT_FALSE(reg.FindInterface(b.GUID).has_value());
}

TEST_F(InvokeRegistryTest, SecondRegistrationKeepsTheFirstEntry)
{
    reg.RegisterInterface(a, "urn:first", "UTF-8");
    reg.RegisterMethodInfo(a, "Op", "", "r", 1);
    // The second registration changes nothing, not even the fields the first one left empty, and
    // the method entry added in between survives.
    reg.RegisterInterface(a, "", "other", "doc", "ext");

    const TIntfEntry e = *reg.FindInterface(a.GUID);
    EXPECT_EQ(e.Namespace, "urn:first");
    EXPECT_EQ(e.WSDLEncoding, "UTF-8");
    EXPECT_TRUE(e.ExtName.isEmpty());
    EXPECT_EQ(e.Methods.size(), 1u);
}

TEST_F(InvokeRegistryTest, MethodEntriesAreCreatedOrUpdatedInPlace)
{
    reg.RegisterInterface(a);
    reg.RegisterMethodInfo(a, "First", "", "r1", 1);
    reg.RegisterMethodInfo(a, "Second", "Ext2", "r2", 2);
    // A repeated name overwrites the external name, return name and options of the existing entry
    // and keeps its position, so First stays at index 0.
    reg.RegisterMethodInfo(a, "First", "Ext1", "r1b", 13);

    const TIntfEntry e = *reg.FindInterface(a.GUID);
    ASSERT_EQ(e.Methods.size(), 2u);
    EXPECT_EQ(e.Methods[0].InternalName, "First");
    EXPECT_EQ(e.Methods[0].ExternalName, "Ext1");
    EXPECT_EQ(e.Methods[0].ReturnName, "r1b");
    EXPECT_EQ(e.Methods[0].XMLOptions, 13);
    EXPECT_EQ(e.Methods[1].InternalName, "Second");
    EXPECT_EQ(e.FindMethod("Second")->ExternalName, "Ext2");
    // Method lookup is case-sensitive, and FindMethod returns null when no name matches.
    EXPECT_EQ(e.FindMethod("second"), nullptr);
}

TEST_F(InvokeRegistryTest, ParamEntriesKeepCreationOrderPerOperation)
{
    reg.RegisterInterface(a);
    reg.RegisterParamInfo(a, "M1", "x", "", "", 8);
    reg.RegisterParamInfo(a, "M2", "x", "X2", "urn:p", 4);
    reg.RegisterParamInfo(a, "M1", "return", "", "", 12);
    // Updating x of M1 keeps it ahead of return, which was created later, because order is by
    // first registration within each operation.
    reg.RegisterParamInfo(a, "M1", "x", "X1", "", 9);

    const TIntfEntry e = *reg.FindInterface(a.GUID);
    // ParamsOf gives only M1's entries, in creation order, even though M2's entry was made between
    // them.
    const std::vector<TIntfParamEntry> m1 = e.ParamsOf("M1");
    ASSERT_EQ(m1.size(), 2u);
    EXPECT_EQ(m1[0].InternalName, "x");
    EXPECT_EQ(m1[0].ExternalName, "X1");
    EXPECT_EQ(m1[0].XMLOptions, 9);
    EXPECT_EQ(m1[1].InternalName, "return");
    EXPECT_EQ(m1[1].XMLOptions, 12);
    const std::vector<TIntfParamEntry> m2 = e.ParamsOf("M2");
    ASSERT_EQ(m2.size(), 1u);
    EXPECT_EQ(m2[0].ExternalName, "X2");
    EXPECT_EQ(m2[0].Namespace, "urn:p");
    EXPECT_EQ(m2[0].XMLOptions, 4);
    // An operation with no registered parameters gives an empty vector.
    EXPECT_TRUE(e.ParamsOf("M3").empty());
}

TEST_F(InvokeRegistryTest, ConcurrentRegistrationsAreAllKept)
{
    reg.RegisterInterface(a);
    // 8 threads times 200 operations give 1600 distinct names of the form m<thread>_<i>, so no two
    // calls update the same entry and any lost write shows as a short count.
    constexpr int threads = 8, perThread = 200;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([this, t] {
            for (int i = 0; i < perThread; ++i) {
                const QString m = QStringLiteral("m%1_%2").arg(t).arg(i);
                reg.RegisterMethodInfo(a, m, "", "return", 13);
                reg.RegisterParamInfo(a, m, "p", "", "", 8);
                // Lookups run between the writes, so reads overlap registrations from the other
                // threads.
                reg.FindInterface(a.GUID);
            }
        });
    for (std::thread& w : workers)
        w.join();

    const TIntfEntry e = *reg.FindInterface(a.GUID);
    // Each of the 1600 operations has one method entry and one parameter entry.
    EXPECT_EQ(e.Methods.size(), size_t(threads * perThread));
    EXPECT_EQ(e.MethodParams.size(), size_t(threads * perThread));
}

}  // namespace
