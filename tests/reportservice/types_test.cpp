/*
 * Tests the report service's remotable types by checking each class against a table of expected
 * descriptions. Classes() lists each class with its parent and its properties as "name:type" in
 * declaration order, and three table-driven tests walk that list. EmptyValue, EmptyRead and
 * SomeValue map a property's type name to an empty argument for a write, the value a read returns
 * for empty, and a non-empty argument. A last test calls the typed setters and getters of three
 * classes directly.
 */
#include "reportservice/VuxWebReportService.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace VuxWebReportService;

namespace {

// The expected description of one class, compared against the class's own descriptor by ClassInfo.
struct ClassRow {
    TRemotableClass cls;
    TRemotableClass parent;
    QStringList props;  // "name:type" in declaration order
};

// Built once on the first call as a function-local static; each test iterates the same vector.
const std::vector<ClassRow>& Classes()
{
    static const std::vector<ClassRow> rows = {
        {&parametersClass::ClassInfo(), &TRemotable::ClassInfo(),
         {"dataDoc:TXSDateTime", "marcheazaListare:Boolean", "nrDoc:string", "tipDoc:string"}},
        {&accessClass::ClassInfo(), &TRemotable::ClassInfo(),
         {"dataBase:string", "fileType:string", "password:string", "reportName:string", "user:string"}},
        {&parametersClassListaDocCuData::ClassInfo(), &TRemotable::ClassInfo(),
         {"dataList:TXSDateTime", "numeLista:string", "partener:string"}},
        {&paramDataList::ClassInfo(), &TRemotable::ClassInfo(),
         {"cursRaportare:Double", "dataIncep:TXSDateTime", "dataIncepBal:TXSDateTime", "dataIncepFin:TXSDateTime",
          "dataSf:TXSDateTime", "dataSfBal:TXSDateTime", "dataSfFin:TXSDateTime", "monedaRaportare:string",
          "titluRaport:string", "whereClause:string"}},
        {&Exception2::ClassInfo(), &TRemotable::ClassInfo(), {"message_:string"}},
        {&VuxWebReportService::Exception::ClassInfo(), &ERemotableException::ClassInfo(), {"message_:string"}},
    };
    return rows;
}

// The "empty" value of a property type: empty text, false, 0.0, no object.
TPropArgument EmptyValue(const QString& type)
{
    if (type == "string")
        return QString();
    if (type == "Boolean")
        return false;
    if (type == "Double")
        return 0.0;
    // Any type name other than the three above falls through to date-time, whose empty argument is
    // a null owning pointer.
    return std::unique_ptr<TXSDateTime>();
}

// The same, as a read returns it.
TPropValue EmptyRead(const QString& type)
{
    if (type == "string")
        return QString();
    if (type == "Boolean")
        return false;
    if (type == "Double")
        return 0.0;
    // A read hands back a raw, non-owning pointer, so the empty date-time reads as nullptr rather
    // than an empty unique_ptr.
    return static_cast<TXSDateTime*>(nullptr);
}

// The date-time value made here is checked field for field when a later empty write hands the
// object back.
TPropArgument SomeValue(const QString& type)
{
    if (type == "string")
        return QStringLiteral("x");
    if (type == "Boolean")
        return true;
    if (type == "Double")
        return 4.75;
    return std::make_unique<TXSDateTime>(QDateTime(QDate(2022, 6, 22), QTime(10, 0)));
}

TEST(ReportTypesTest, PropertyDescriptorsInDeclarationOrder)
{
    for (const ClassRow& row : Classes()) {
        SCOPED_TRACE(row.cls->ClassName().toStdString());
        EXPECT_EQ(row.cls->ClassParent(), row.parent);
        QStringList props;
        for (const TPropInfo& p : row.cls->Properties()) {
            props << p.Name + ":" + p.TypeName;
            // Every property of every listed class is expected to carry the same option value, 9.
            EXPECT_EQ(p.XMLOptions, 9) << p.Name.toStdString();
        }
        EXPECT_EQ(props, row.props);
    }
}

TEST(ReportTypesTest, NewObjectsStoreNothingAndHoldEmptyValues)
{
    for (const ClassRow& row : Classes()) {
        std::unique_ptr<TObject> obj = row.cls->NewInstance();
        ASSERT_TRUE(obj);
        for (const TPropInfo& p : row.cls->Properties()) {
            SCOPED_TRACE((row.cls->ClassName() + "." + p.Name).toStdString());
            EXPECT_FALSE(p.IsStored(*obj));
            // A fresh instance must read the empty value of its type while IsStored stays false,
            // so an unwritten property is not emitted.
            EXPECT_TRUE(p.Read(*obj) == EmptyRead(p.TypeName));
        }
    }
}

// Each property alone: an empty value sets its flag and only its flag; a flag
// once set stays set through later writes, empty ones included.
TEST(ReportTypesTest, WritesSetTheFlagForGood)
{
    for (const ClassRow& row : Classes()) {
        const std::vector<TPropInfo>& props = row.cls->Properties();
        for (size_t i = 0; i < props.size(); ++i) {
            SCOPED_TRACE((row.cls->ClassName() + "." + props[i].Name).toStdString());
            std::unique_ptr<TObject> obj = row.cls->NewInstance();
            const TPropInfo& p = props[i];

            // A fresh object starts with all flags clear, so after this write exactly property i
            // is stored; an empty write hands nothing back.
            EXPECT_EQ(p.Write(*obj, EmptyValue(p.TypeName)), nullptr);
            for (size_t j = 0; j < props.size(); ++j)
                EXPECT_EQ(props[j].IsStored(*obj), i == j) << props[j].Name.toStdString();

            p.Write(*obj, SomeValue(p.TypeName));
            EXPECT_TRUE(p.IsStored(*obj));
            // For a date-time property the write returns ownership of the object it replaces; for
            // other types it returns nullptr.
            std::unique_ptr<TXSDateTime> back = p.Write(*obj, EmptyValue(p.TypeName));
            EXPECT_TRUE(p.IsStored(*obj));
            EXPECT_TRUE(p.Read(*obj) == EmptyRead(p.TypeName));
            // A replaced date-time object comes back to the caller, intact.
            EXPECT_EQ(back != nullptr, p.TypeName == "TXSDateTime");
            if (back) {
                EXPECT_EQ(back->AsDateTime(), QDateTime(QDate(2022, 6, 22), QTime(10, 0)));
            }
        }
    }
}

TEST(ReportTypesTest, TypedAccessorsReadWhatWasWritten)
{
    paramDataList p;
    p.SetcursRaportare(PropertyOptions, 4.9755);
    p.SetmonedaRaportare(PropertyOptions, "EUR");
    EXPECT_EQ(p.cursRaportare(), 4.9755);
    EXPECT_EQ(p.monedaRaportare(), "EUR");
    EXPECT_TRUE(p.cursRaportare_Specified(PropertyOptions));
    EXPECT_FALSE(p.titluRaport_Specified(PropertyOptions));

    parametersClass q;
    q.SetmarcheazaListare(PropertyOptions, false);
    EXPECT_TRUE(q.marcheazaListare_Specified(PropertyOptions));

    VuxWebReportService::Exception fault("fault text");
    // Setting message_ to empty still marks it specified, while Message() keeps the text given to
    // the constructor.
    fault.Setmessage_(PropertyOptions, "");
    EXPECT_TRUE(fault.message__Specified(PropertyOptions));
    EXPECT_EQ(fault.Message(), "fault text");
    EXPECT_EQ(fault.ClassName(), "Exception");
}

}  // namespace
