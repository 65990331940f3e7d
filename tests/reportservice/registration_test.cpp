/*
 * Checks what the report service's unit initialization writes into the invocation and
 * remotable-type registries. It covers the interface entry found by GUID and by name, each
 * method's entry and parameter entries with their XML options, and the declared type information
 * of each operation. It also covers the type entries with their XML names. SetUpTestSuite runs the
 * unit initializations once before the suite, so every test reads registries filled by that one
 * run. The tables are compared index by index against the registries, so the order of registration
 * is itself part of what is checked.
 */
#include "reportservice/VuxWebReportService.h"

#include "platform/rtl/units.h"
#include "platform/soap/invokeregistry.h"
#include "platform/soap/typeregistry.h"

#include <gtest/gtest.h>

using namespace VuxWebReportService;

namespace {

const QString ServiceNs = QStringLiteral("http://vuxWebReport/");
// The interface must be found under exactly this GUID; the lookup by name below must return the
// same one.
const QUuid ServiceGuid(QStringLiteral("{E1E647A0-804B-3C4B-EBFA-2963E28D9E0D}"));

class RegistrationTest : public ::testing::Test {
protected:
    // Runs once for the suite. Running the initializations again per test is not needed, since no
    // test here changes the registries.
    static void SetUpTestSuite() { RunUnitInitializations(); }

    // Throws instead of asserting, because an assertion cannot stop a helper that returns a value.
    // gtest reports the uncaught exception as a failure of the calling test.
    static TIntfEntry Service()
    {
        std::optional<TIntfEntry> e = InvRegistry().FindInterface(ServiceGuid);
        if (!e)
            throw std::runtime_error("VuxWebReport is not registered");
        return *e;
    }
};

TEST_F(RegistrationTest, UnitInitializationIsLinkedIn)
{
    EXPECT_TRUE(UnitInitializationOrder().contains("VuxWebReportService"));
}

TEST_F(RegistrationTest, InterfaceEntry)
{
    const TIntfEntry e = Service();
    EXPECT_EQ(e.Info.Name, "VuxWebReport");
    EXPECT_EQ(e.Info.UnitName, "VuxWebReportService");
    EXPECT_EQ(e.Namespace, ServiceNs);
    EXPECT_EQ(e.WSDLEncoding, "UTF-8");
    EXPECT_TRUE(e.Documentation.isEmpty());
    EXPECT_TRUE(e.ExtName.isEmpty());
    EXPECT_TRUE(e.DefaultSOAPAction.isEmpty());
    // The options must be exactly these three flags; the next two checks name the document-style
    // flags that must stay off.
    EXPECT_EQ(e.InvokeOptions, ioDocument | ioHasNamespace | ioHasDefaultSOAPAction);
    EXPECT_FALSE(e.InvokeOptions.testFlag(ioLiteral));
    EXPECT_FALSE(e.InvokeOptions.testFlag(ioSOAP12));
    ASSERT_TRUE(InvRegistry().FindInterface(QStringLiteral("VuxWebReport")).has_value());
    EXPECT_EQ(InvRegistry().FindInterface(QStringLiteral("VuxWebReport"))->Info.GUID, ServiceGuid);
}

// One expected parameter entry: its internal name and the XML options value it must carry,
// compared as given.
struct ParamRow {
    const char* name;
    int options;
};
struct OperationRow {
    const char* name;
    int methodOptions;
    std::vector<ParamRow> params;  // entries in creation order, "return" last
};

// Built once on first use as a function-local static, and returned by reference so every test
// compares against the same table.
const std::vector<OperationRow>& Operations()
{
    static const std::vector<OperationRow> rows = {
        {"printConfInstPlata", 13, {{"accessPoint", 8}, {"paramsCall", 8}, {"return", 12}}},
        {"printDoc", 13, {{"accessPoint", 8}, {"paramsCall", 8}, {"return", 12}}},
        {"printDocFaraTip", 13, {{"accessPoint", 8}, {"parametersClass", 8}, {"return", 12}}},
        {"printFoaieParcurs", 13, {{"accessPoint", 8}, {"parametersClass", 8}, {"return", 12}}},
        {"printRaportUnParam", 13, {{"accessPoint", 8}, {"parametersClass", 8}, {"return", 12}}},
        {"printRaportDoiParam", 13, {{"accessPoint", 8}, {"pTitluRaport", 8}, {"pWhere", 8}, {"return", 12}}},
        {"printRaportDataList", 13, {{"accessPoint", 8}, {"paramDataList", 8}, {"return", 12}}},
        {"printRaportDataListOLD", 13, {{"accessPoint", 8}, {"paramDataList", 8}, {"return", 12}}},
        {"printSalRaportFaraParam", 13, {{"accessPoint", 8}, {"return", 12}}},
        {"version", 9, {{"return", 8}}},
    };
    return rows;
}

TEST_F(RegistrationTest, MethodAndParameterEntries)
{
    const TIntfEntry e = Service();
    ASSERT_EQ(e.Methods.size(), Operations().size());
    // MethodParams holds one entry per method, so its size must match the method count even for
    // "version", whose only entry is "return".
    EXPECT_EQ(e.MethodParams.size(), Operations().size());
    for (size_t i = 0; i < Operations().size(); ++i) {
        const OperationRow& row = Operations()[i];
        SCOPED_TRACE(row.name);
        const TIntfMethEntry& m = e.Methods[i];
        EXPECT_EQ(m.InternalName, row.name);
        EXPECT_TRUE(m.ExternalName.isEmpty());
        // Every method carries the same return-name attribute, so it is not a column of the table.
        EXPECT_EQ(m.ReturnName, "[ReturnName=\"return\"]");
        EXPECT_EQ(m.XMLOptions, row.methodOptions);

        // Parameter entries are looked up by operation name; the last one of each list is the
        // "return" entry.
        const std::vector<TIntfParamEntry> params = e.ParamsOf(row.name);
        ASSERT_EQ(params.size(), row.params.size());
        for (size_t j = 0; j < params.size(); ++j) {
            EXPECT_EQ(params[j].InternalName, row.params[j].name);
            EXPECT_TRUE(params[j].ExternalName.isEmpty());
            EXPECT_TRUE(params[j].Namespace.isEmpty());
            EXPECT_EQ(params[j].XMLOptions, row.params[j].options) << row.params[j].name;
        }
    }
}

// The interface's type information, operation by operation, as the service
// declares it: parameters as "name: type" (every one passed read-only), then
// the result.
TEST(ReportServiceInterface, TypeInfoDescribesEveryOperationInFull)
{
    // One operation as declared: its name, its parameters as "name: type" with readable type
    // words, and its result type.
    struct Row {
        const char* name;
        QStringList params;
        const char* result;
    };
    const Row rows[] = {
        {"printConfInstPlata", {"accessPoint: accessClass", "paramsCall: parametersClassListaDocCuData"}, "byte array"},
        {"printDoc", {"accessPoint: accessClass", "paramsCall: parametersClass"}, "byte array"},
        {"printDocFaraTip", {"accessPoint: accessClass", "parametersClass: parametersClass"}, "byte array"},
        {"printFoaieParcurs", {"accessPoint: accessClass", "parametersClass: parametersClass"}, "byte array"},
        {"printRaportUnParam", {"accessPoint: accessClass", "parametersClass: parametersClass"}, "byte array"},
        {"printRaportDoiParam", {"accessPoint: accessClass", "pTitluRaport: text", "pWhere: text"}, "byte array"},
        {"printRaportDataList", {"accessPoint: accessClass", "paramDataList: paramDataList"}, "byte array"},
        {"printRaportDataListOLD", {"accessPoint: accessClass", "paramDataList: paramDataList"}, "byte array"},
        {"printSalRaportFaraParam", {"accessPoint: accessClass"}, "byte array"},
        {"version", {}, "text"},
    };
    // The type names of the runtime's type information.
    auto typeName = [](const QString& t) -> QString {
        // Maps the two readable words to the runtime's names and passes class names through
        // unchanged, for example "text" to "string" and "accessClass" to "accessClass".
        return t == "byte array" ? "TByteDynArray" : t == "text" ? "string" : t;
    };
    const TIntfTypeInfo& info = VuxWebReport::TypeInfo();
    EXPECT_EQ(info.Name, "VuxWebReport");
    EXPECT_EQ(info.GUID, ServiceGuid);
    EXPECT_EQ(info.UnitName, "VuxWebReportService");
    ASSERT_EQ(info.Methods.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        const TIntfMethodInfo& op = info.Methods[i];
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(op.Name, rows[i].name);
        QStringList params;
        for (const TIntfParamInfo& p : op.Params) {
            params << p.Name + ": " + p.TypeName;
            // Every parameter of every operation must be passed as Const.
            EXPECT_EQ(p.Passing, TParamPassing::Const) << p.Name.toStdString();
        }
        QStringList expected;
        for (const QString& p : rows[i].params)
            expected << p.section(": ", 0, 0) + ": " + typeName(p.section(": ", 1));
        EXPECT_EQ(params, expected);
        EXPECT_EQ(op.ResultTypeName, typeName(rows[i].result));
    }
}

// The registered entries must describe the declared operations: same names in
// the same order, each declared parameter once, then "return".
TEST_F(RegistrationTest, EntriesMatchTheDeclaredOperations)
{
    const TIntfEntry e = Service();
    const TIntfTypeInfo& info = VuxWebReport::TypeInfo();
    EXPECT_EQ(e.Info.GUID, info.GUID);
    ASSERT_EQ(info.Methods.size(), e.Methods.size());
    for (size_t i = 0; i < info.Methods.size(); ++i) {
        const TIntfMethodInfo& op = info.Methods[i];
        SCOPED_TRACE(op.Name.toStdString());
        EXPECT_EQ(e.Methods[i].InternalName, op.Name);
        const std::vector<TIntfParamEntry> params = e.ParamsOf(op.Name);
        // Each registered list has one entry more than the declared parameters, for the trailing
        // "return".
        ASSERT_EQ(params.size(), op.Params.size() + 1);
        for (size_t j = 0; j < op.Params.size(); ++j) {
            EXPECT_EQ(params[j].InternalName, op.Params[j].Name);
            EXPECT_EQ(op.Params[j].Passing, TParamPassing::Const);
        }
        EXPECT_EQ(params.back().InternalName, "return");
        // Every type an operation names is known to the type registry.
        for (const TIntfParamInfo& p : op.Params)
            EXPECT_TRUE(RemClassRegistry().TypeToXSName(p.TypeName)
                        || RemClassRegistry().URIToClass(ServiceNs, p.TypeName))
                << p.TypeName.toStdString();
    }
    auto op = [&](int i) { return info.Methods[i]; };
    EXPECT_EQ(op(0).Params[1].TypeName, "parametersClassListaDocCuData");
    EXPECT_EQ(op(2).Params[1].TypeName, "parametersClass");
    EXPECT_EQ(op(5).Params[1].TypeName, "string");
    EXPECT_EQ(op(6).Params[1].TypeName, "paramDataList");
    // Only the first nine operations are checked here because the tenth, "version", has no
    // parameters, so Params[0] would not exist for it.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(op(i).Params[0].TypeName, "accessClass");
        EXPECT_EQ(RemClassRegistry().TypeToXSName(op(i).ResultTypeName),
                  (TXSName{XMLSchemaNamespace, "base64Binary"}));
    }
    // The tenth operation returns text, which must map to the schema's string type instead of
    // base64Binary.
    EXPECT_EQ(RemClassRegistry().TypeToXSName(op(9).ResultTypeName), (TXSName{XMLSchemaNamespace, "string"}));
}

TEST_F(RegistrationTest, TypeEntriesInRegistrationOrder)
{
    using Pairs = std::vector<std::pair<QString, QString>>;
    struct Row {
        TRemotableClass cls;
        const char* name;
        const char* extName;
        const char* xmlName;
        Pairs props;
    };
    const Pairs message = {{"message_", "[ExtName=\"message\"]"}};
    // Exception2 is registered with the external name "Exception", so both fault types end up with
    // the same XML type name; the lookup test depends on this order.
    const Row rows[] = {
        {&parametersClass::ClassInfo(), "parametersClass", "", "parametersClass", {}},
        {&accessClass::ClassInfo(), "accessClass", "", "accessClass", {}},
        {&parametersClassListaDocCuData::ClassInfo(), "parametersClassListaDocCuData", "",
         "parametersClassListaDocCuData", {}},
        {&paramDataList::ClassInfo(), "paramDataList", "", "paramDataList", {}},
        {&Exception2::ClassInfo(), "Exception2", "Exception", "Exception", message},
        {&VuxWebReportService::Exception::ClassInfo(), "Exception", "", "Exception", message},
    };
    // Entries() returns the registry's entries in registration order, and their count must equal
    // the table, so no extra type may be registered.
    const std::vector<TRemRegEntry> entries = RemClassRegistry().Entries();
    ASSERT_EQ(entries.size(), std::size(rows));
    for (size_t i = 0; i < entries.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        const TRemRegEntry& e = entries[i];
        EXPECT_EQ(e.ClassType, row.cls);
        EXPECT_EQ(e.URI, ServiceNs);
        EXPECT_EQ(e.Name, row.name);
        EXPECT_EQ(e.ExtName, row.extName);
        EXPECT_EQ(e.XMLTypeName(), row.xmlName);
        EXPECT_FALSE(e.IsScalar);
        EXPECT_EQ(e.MultiRefOpt, ocDefault);
        EXPECT_EQ(e.PropNames, row.props);
        // The reverse lookup from class to namespace and XML name must agree with the entry
        // itself.
        EXPECT_EQ(RemClassRegistry().ClassToURI(row.cls), (TXSName{ServiceNs, row.xmlName}));
    }
}

TEST_F(RegistrationTest, XmlTypeLookups)
{
    TRemotableTypeRegistry& reg = RemClassRegistry();
    EXPECT_EQ(reg.ClassToURI(&Exception2::ClassInfo()), (TXSName{ServiceNs, "Exception"}));
    EXPECT_EQ(reg.ClassToURI(&VuxWebReportService::Exception::ClassInfo()), (TXSName{ServiceNs, "Exception"}));
    EXPECT_EQ(reg.ClassToURI(&paramDataList::ClassInfo()), (TXSName{ServiceNs, "paramDataList"}));

    // Both fault types answer to "Exception"; the earlier registration wins.
    TRemotableClass found = reg.URIToClass(ServiceNs, "Exception");
    EXPECT_EQ(found, &Exception2::ClassInfo());
    // Creating from the found class must yield an Exception2, confirming the lookup's result and
    // not only its pointer.
    std::unique_ptr<TRemotable> obj = TRemotable::Create(found);
    EXPECT_NE(dynamic_cast<Exception2*>(obj.get()), nullptr);

    EXPECT_EQ(reg.URIToClass(ServiceNs, "accessClass"), &accessClass::ClassInfo());
    // Lookups go by XML type name and not by class name. Exception2's XML name is "Exception", so
    // asking for "Exception2" finds nothing.
    EXPECT_EQ(reg.URIToClass(ServiceNs, "Exception2"), nullptr);
    // The same XML name under another namespace is not found, so the namespace is part of the key.
    EXPECT_EQ(reg.URIToClass("http://other/", "accessClass"), nullptr);
}

}  // namespace
