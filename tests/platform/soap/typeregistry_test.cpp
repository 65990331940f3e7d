/*
 * Exercises the remotable type registry, which maps class references to XML schema names and back,
 * together with the remotable class and exception types. RegisterXSClass makes one entry per
 * class, and the first registration wins. FindClass and ClassToURI look up an entry by class,
 * while URIToClass looks one up by namespace and XML name, where an external name, when set, takes
 * the place of the registry name. RegisterExternalPropName only amends entries that already exist.
 * TypeToXSName resolves built-in names to XML Schema types. The last tests check creation through
 * a class reference and the fault fields of ERemotableException.
 */
#include "platform/soap/typeregistry.h"

#include <gtest/gtest.h>

#include <deque>
#include <thread>

namespace {

// The registry keys its entries by the address of each class info, and the tests compare entries
// by those addresses.
class TypeRegistryTest : public ::testing::Test {
protected:
    TRemotableTypeRegistry reg;
    TRemotableClassInfo a{QStringLiteral("TA"), &TRemotable::ClassInfo(), nullptr};
    TRemotableClassInfo b{QStringLiteral("TB"), &TRemotable::ClassInfo(), nullptr};
    TRemotableClassInfo c{QStringLiteral("TC"), &TRemotable::ClassInfo(), nullptr};
};

TEST_F(TypeRegistryTest, EntryHoldsItsRegistration)
{
    // true marks the type as scalar and ocMultiRef sets the multi-reference option, and both
    // appear unchanged in the entry.
    reg.RegisterXSClass(&a, "urn:x", "NameA", "", true, ocMultiRef);
    const std::optional<TRemRegEntry> e = reg.FindClass(&a);
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->ClassType, &a);
    EXPECT_EQ(e->URI, "urn:x");
    EXPECT_EQ(e->Name, "NameA");
    EXPECT_TRUE(e->ExtName.isEmpty());
    EXPECT_TRUE(e->IsScalar);
    EXPECT_EQ(e->MultiRefOpt, ocMultiRef);
    EXPECT_TRUE(e->PropNames.empty());
    EXPECT_FALSE(reg.FindClass(&b).has_value());
    // ClassToURI also gives an empty optional for a class that is not registered.
    EXPECT_FALSE(reg.ClassToURI(&b).has_value());
}

TEST_F(TypeRegistryTest, XmlTypeNameIsExtNameElseName)
{
    reg.RegisterXSClass(&a, "urn:x", "NameA", "");
    reg.RegisterXSClass(&b, "urn:x", "NameB", "ExtB");
    // Without an external name the XML name is the registry name, NameA; with one, ExtB takes the
    // place of NameB.
    EXPECT_EQ(reg.ClassToURI(&a), (TXSName{"urn:x", "NameA"}));
    EXPECT_EQ(reg.ClassToURI(&b), (TXSName{"urn:x", "ExtB"}));
}

TEST_F(TypeRegistryTest, LookupByNamespaceAndXmlNameEarliestWins)
{
    reg.RegisterXSClass(&a, "urn:x", "First", "Shared");
    reg.RegisterXSClass(&b, "urn:x", "Shared", "");
    reg.RegisterXSClass(&c, "urn:y", "Shared", "");

    struct Case {
        const char* uri;
        const char* name;
        TRemotableClass expected;
    };
    // Both a, through its external name, and b map to Shared in urn:x, and a wins because it was
    // registered first; urn:y is a separate namespace, and names compare case-sensitively.
    const Case cases[] = {
        {"urn:x", "Shared", &a},
        {"urn:y", "Shared", &c},
        {"urn:x", "First", nullptr},  // a registry name hidden by the external name
        {"urn:z", "Shared", nullptr},
        {"urn:x", "shared", nullptr},
    };
    for (const Case& k : cases)
        EXPECT_EQ(reg.URIToClass(k.uri, k.name), k.expected) << k.uri << " " << k.name;
}

TEST_F(TypeRegistryTest, ClassRegisteredTwiceKeepsItsFirstEntry)
{
    reg.RegisterXSClass(&a, "urn:x", "One", "");
    // The second call is ignored completely, including its new namespace and external name, and
    // makes no second entry.
    reg.RegisterXSClass(&a, "urn:y", "Two", "Ext");
    ASSERT_EQ(reg.Entries().size(), 1u);
    EXPECT_EQ(reg.ClassToURI(&a), (TXSName{"urn:x", "One"}));
}

TEST_F(TypeRegistryTest, ExternalPropNamesOnlyForHeldClasses)
{
    // Made before the class is registered, so it is lost.
    reg.RegisterExternalPropName(&a, "early", "lost");
    reg.RegisterXSClass(&a, "urn:x", "A");
    reg.RegisterExternalPropName(&a, "p1", "[ExtName=\"one\"]");
    reg.RegisterExternalPropName(&a, "p2", "two");
    // Replaces the value of p1 while p1 keeps its first position, ahead of p2.
    reg.RegisterExternalPropName(&a, "p1", "uno");
    // For a class that is not registered, the call stores nothing and creates no entry.
    reg.RegisterExternalPropName(&b, "p1", "x");

    using Pairs = std::vector<std::pair<QString, QString>>;
    EXPECT_EQ(reg.FindClass(&a)->PropNames, (Pairs{{"p1", "uno"}, {"p2", "two"}}));
    EXPECT_FALSE(reg.FindClass(&b).has_value());
    EXPECT_EQ(reg.Entries().size(), 1u);
}

TEST_F(TypeRegistryTest, BuiltInTypesAreXmlSchemaTypes)
{
    EXPECT_EQ(reg.TypeToXSName("TByteDynArray"), (TXSName{XMLSchemaNamespace, "base64Binary"}));
    EXPECT_EQ(reg.TypeToXSName("string"), (TXSName{XMLSchemaNamespace, "string"}));
    // A name that is not in the built-in table gives no value.
    EXPECT_FALSE(reg.TypeToXSName("accessClass").has_value());
    // RemClassRegistry() reaches a shared registry that resolves the same built-in types.
    EXPECT_EQ(RemClassRegistry().TypeToXSName("TByteDynArray"), (TXSName{XMLSchemaNamespace, "base64Binary"}));
}

TEST_F(TypeRegistryTest, ConcurrentRegistrationsAreAllKept)
{
    constexpr int threads = 8, perThread = 100;
    // A deque keeps element addresses stable while it grows, which matters because the registry
    // keys its entries by these addresses.
    std::deque<TRemotableClassInfo> infos;
    for (int i = 0; i < threads * perThread; ++i)
        infos.emplace_back(QStringLiteral("T%1").arg(i), &TRemotable::ClassInfo(), nullptr);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            // Each thread registers its own block of 100 classes, so no two threads touch the same
            // entry.
            for (int i = t * perThread; i < (t + 1) * perThread; ++i) {
                reg.RegisterXSClass(&infos[i], "urn:x", infos[i].ClassName());
                reg.RegisterExternalPropName(&infos[i], "p", "q");
                // A lookup that always misses runs between the writes, so reads overlap
                // registrations.
                reg.URIToClass("urn:x", "nothing");
            }
        });
    for (std::thread& w : workers)
        w.join();

    ASSERT_EQ(reg.Entries().size(), size_t(threads * perThread));
    for (const TRemotableClassInfo& info : infos) {
        // Every class is found by its own name, each with exactly one property name.
        ASSERT_EQ(reg.URIToClass("urn:x", info.ClassName()), &info);
        ASSERT_EQ(reg.FindClass(&info)->PropNames.size(), 1u);
    }
}

TEST(RemotableTest, CreateThroughClassReference)
{
    // Create builds an instance of the class the reference names, here a TXSDateTime.
    std::unique_ptr<TRemotable> dt = TRemotable::Create(&TXSDateTime::ClassInfo());
    ASSERT_NE(dynamic_cast<TXSDateTime*>(dt.get()), nullptr);
    EXPECT_EQ(TXSDateTime::ClassInfo().ClassParent(), &TRemotable::ClassInfo());

    // An exception class is no TRemotable, but its reference still creates one.
    EXPECT_EQ(TRemotable::Create(&ERemotableException::ClassInfo()), nullptr);
    // NewInstance on the exception's reference builds an ERemotableException directly.
    EXPECT_NE(dynamic_cast<ERemotableException*>(ERemotableException::ClassInfo().NewInstance().get()), nullptr);
    // A null reference gives null instead of throwing.
    EXPECT_EQ(TRemotable::Create(nullptr), nullptr);
}

TEST(RemotableTest, RemotableExceptionIsAnRtlExceptionWithFaultFields)
{
    try {
        ERemotableException e("boom", "Server", "urn:actor");
        e.SetFaultDetail("detail");
        // The thrown object is initialized from e, and the catch through the base Exception shows
        // that it keeps the message, the class name and all three fault fields.
        throw e;
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "boom");
        EXPECT_EQ(e.ClassName(), "ERemotableException");
        const auto& r = dynamic_cast<const ERemotableException&>(e);
        EXPECT_EQ(r.FaultCode(), "Server");
        EXPECT_EQ(r.FaultActor(), "urn:actor");
        EXPECT_EQ(r.FaultDetail(), "detail");
    }
}

}  // namespace
