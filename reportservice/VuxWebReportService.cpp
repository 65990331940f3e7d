/*
 * Describes the report web service's SOAP data types and interface for the SOAP runtime. Each data
 * class's ClassInfo builds one static table on its first call, holding its parent, a factory and
 * its properties. Each property is tied to a getter, a setter and a flag that tells whether it was
 * set, and the setters store the value and raise that flag. Date fields hold owned TXSDateTime
 * objects: the setters swap them in and the destructors release them. VuxWebReport::TypeInfo lists
 * the operations with their parameter names, and at unit initialisation RegisterReportService
 * enters the interface, its methods, parameters and results, then the classes, into the two
 * registries.
 */
#include "reportservice/VuxWebReportService.h"

#include "platform/rtl/units.h"
#include "platform/soap/invokable.h"
#include "platform/soap/typeregistry.h"

#include <mutex>
#include <utility>

namespace VuxWebReportService {

namespace {

// Clears the field, then destroys the object it held (if any).
void Release(std::unique_ptr<TXSDateTime>& field)
{
    TXSDateTime* held = field.release();
    delete held;
}

}  // namespace

parametersClass::~parametersClass()
{
    // With an empty field, Release deletes a null pointer, which does nothing; the text and flag
    // members are destroyed with the object.
    Release(FdataDoc);
}

const TRemotableClassInfo& parametersClass::ClassInfo()
{
    // A function-local static is built once, on the first call, with thread-safe initialisation,
    // and every caller gets the same table; the factory makes a default object, which the runtime
    // fills through the setters.
    static const TRemotableClassInfo info(
        QStringLiteral("parametersClass"), &TRemotable::ClassInfo(), [] { return std::make_unique<parametersClass>(); },
        {
            DateTimeProperty<parametersClass>("dataDoc", PropertyOptions, &parametersClass::dataDoc, &parametersClass::SetdataDoc, &parametersClass::dataDoc_Specified),
            BooleanProperty<parametersClass>("marcheazaListare", PropertyOptions, &parametersClass::marcheazaListare, &parametersClass::SetmarcheazaListare, &parametersClass::marcheazaListare_Specified),
            TextProperty<parametersClass>("nrDoc", PropertyOptions, &parametersClass::nrDoc, &parametersClass::SetnrDoc, &parametersClass::nrDoc_Specified),
            TextProperty<parametersClass>("tipDoc", PropertyOptions, &parametersClass::tipDoc, &parametersClass::SettipDoc, &parametersClass::tipDoc_Specified),
        });
    return info;
}

// The unnamed int is ignored. std::exchange stores the new date and returns the old one to the
// caller: with A held, passing B leaves B in the field and returns A, which is destroyed if the
// result is dropped. The flag is raised even for a null date.
std::unique_ptr<TXSDateTime> parametersClass::SetdataDoc(int, std::unique_ptr<TXSDateTime> Value)
{
    std::unique_ptr<TXSDateTime> previous = std::exchange(FdataDoc, std::move(Value));
    FdataDoc_Specified = true;
    return previous;
}

void parametersClass::SetmarcheazaListare(int, bool Value)
{
    // The flag is raised for false too, so an explicit false stays distinct from a value never
    // set.
    FmarcheazaListare = Value;
    FmarcheazaListare_Specified = true;
}

void parametersClass::SetnrDoc(int, const QString& Value)
{
    // Like every setter in this file, this marks the field set for good; nothing here lowers a
    // _Specified flag.
    FnrDoc = Value;
    FnrDoc_Specified = true;
}

void parametersClass::SettipDoc(int, const QString& Value)
{
    FtipDoc = Value;
    FtipDoc_Specified = true;
}

const TRemotableClassInfo& accessClass::ClassInfo()
{
    // Same pattern as parametersClass, with five text properties and nothing owned to release.
    static const TRemotableClassInfo info(
        QStringLiteral("accessClass"), &TRemotable::ClassInfo(), [] { return std::make_unique<accessClass>(); },
        {
            TextProperty<accessClass>("dataBase", PropertyOptions, &accessClass::dataBase, &accessClass::SetdataBase, &accessClass::dataBase_Specified),
            TextProperty<accessClass>("fileType", PropertyOptions, &accessClass::fileType, &accessClass::SetfileType, &accessClass::fileType_Specified),
            TextProperty<accessClass>("password", PropertyOptions, &accessClass::password, &accessClass::Setpassword, &accessClass::password_Specified),
            TextProperty<accessClass>("reportName", PropertyOptions, &accessClass::reportName, &accessClass::SetreportName, &accessClass::reportName_Specified),
            TextProperty<accessClass>("user", PropertyOptions, &accessClass::user, &accessClass::Setuser, &accessClass::user_Specified),
        });
    return info;
}

void accessClass::SetdataBase(int, const QString& Value)
{
    FdataBase = Value;
    FdataBase_Specified = true;
}

void accessClass::SetfileType(int, const QString& Value)
{
    FfileType = Value;
    FfileType_Specified = true;
}

void accessClass::Setpassword(int, const QString& Value)
{
    Fpassword = Value;
    Fpassword_Specified = true;
}

void accessClass::SetreportName(int, const QString& Value)
{
    FreportName = Value;
    FreportName_Specified = true;
}

void accessClass::Setuser(int, const QString& Value)
{
    Fuser = Value;
    Fuser_Specified = true;
}

parametersClassListaDocCuData::~parametersClassListaDocCuData()
{
    // Releases the one owned date, dataList.
    Release(FdataList);
}

const TRemotableClassInfo& parametersClassListaDocCuData::ClassInfo()
{
    // Three properties: the owned date dataList and two texts, listed in the same order as their
    // setters below.
    static const TRemotableClassInfo info(
        QStringLiteral("parametersClassListaDocCuData"), &TRemotable::ClassInfo(), [] { return std::make_unique<parametersClassListaDocCuData>(); },
        {
            DateTimeProperty<parametersClassListaDocCuData>("dataList", PropertyOptions, &parametersClassListaDocCuData::dataList, &parametersClassListaDocCuData::SetdataList, &parametersClassListaDocCuData::dataList_Specified),
            TextProperty<parametersClassListaDocCuData>("numeLista", PropertyOptions, &parametersClassListaDocCuData::numeLista, &parametersClassListaDocCuData::SetnumeLista, &parametersClassListaDocCuData::numeLista_Specified),
            TextProperty<parametersClassListaDocCuData>("partener", PropertyOptions, &parametersClassListaDocCuData::partener, &parametersClassListaDocCuData::Setpartener, &parametersClassListaDocCuData::partener_Specified),
        });
    return info;
}

std::unique_ptr<TXSDateTime> parametersClassListaDocCuData::SetdataList(int, std::unique_ptr<TXSDateTime> Value)
{
    // As in SetdataDoc, the previous date goes back to the caller, and the flag is raised even for
    // null.
    std::unique_ptr<TXSDateTime> previous = std::exchange(FdataList, std::move(Value));
    FdataList_Specified = true;
    return previous;
}

void parametersClassListaDocCuData::SetnumeLista(int, const QString& Value)
{
    FnumeLista = Value;
    FnumeLista_Specified = true;
}

void parametersClassListaDocCuData::Setpartener(int, const QString& Value)
{
    Fpartener = Value;
    Fpartener_Specified = true;
}

paramDataList::~paramDataList()
{
    // Releases all six owned dates, in the order the property table lists them; the double and the
    // texts need no work.
    Release(FdataIncep);
    Release(FdataIncepBal);
    Release(FdataIncepFin);
    Release(FdataSf);
    Release(FdataSfBal);
    Release(FdataSfFin);
}

const TRemotableClassInfo& paramDataList::ClassInfo()
{
    // Ten properties: one double, six owned dates and three texts.
    static const TRemotableClassInfo info(
        QStringLiteral("paramDataList"), &TRemotable::ClassInfo(), [] { return std::make_unique<paramDataList>(); },
        {
            DoubleProperty<paramDataList>("cursRaportare", PropertyOptions, &paramDataList::cursRaportare, &paramDataList::SetcursRaportare, &paramDataList::cursRaportare_Specified),
            DateTimeProperty<paramDataList>("dataIncep", PropertyOptions, &paramDataList::dataIncep, &paramDataList::SetdataIncep, &paramDataList::dataIncep_Specified),
            DateTimeProperty<paramDataList>("dataIncepBal", PropertyOptions, &paramDataList::dataIncepBal, &paramDataList::SetdataIncepBal, &paramDataList::dataIncepBal_Specified),
            DateTimeProperty<paramDataList>("dataIncepFin", PropertyOptions, &paramDataList::dataIncepFin, &paramDataList::SetdataIncepFin, &paramDataList::dataIncepFin_Specified),
            DateTimeProperty<paramDataList>("dataSf", PropertyOptions, &paramDataList::dataSf, &paramDataList::SetdataSf, &paramDataList::dataSf_Specified),
            DateTimeProperty<paramDataList>("dataSfBal", PropertyOptions, &paramDataList::dataSfBal, &paramDataList::SetdataSfBal, &paramDataList::dataSfBal_Specified),
            DateTimeProperty<paramDataList>("dataSfFin", PropertyOptions, &paramDataList::dataSfFin, &paramDataList::SetdataSfFin, &paramDataList::dataSfFin_Specified),
            TextProperty<paramDataList>("monedaRaportare", PropertyOptions, &paramDataList::monedaRaportare, &paramDataList::SetmonedaRaportare, &paramDataList::monedaRaportare_Specified),
            TextProperty<paramDataList>("titluRaport", PropertyOptions, &paramDataList::titluRaport, &paramDataList::SettitluRaport, &paramDataList::titluRaport_Specified),
            TextProperty<paramDataList>("whereClause", PropertyOptions, &paramDataList::whereClause, &paramDataList::SetwhereClause, &paramDataList::whereClause_Specified),
        });
    return info;
}

void paramDataList::SetcursRaportare(int, double Value)
{
    // Same flag rule: an explicit 0.0 still counts as set.
    FcursRaportare = Value;
    FcursRaportare_Specified = true;
}

std::unique_ptr<TXSDateTime> paramDataList::SetdataIncep(int, std::unique_ptr<TXSDateTime> Value)
{
    // Each of the six date setters in this class swaps the same way: the new object goes in, the
    // old one goes back to the caller, and the flag is raised even for a null date.
    std::unique_ptr<TXSDateTime> previous = std::exchange(FdataIncep, std::move(Value));
    FdataIncep_Specified = true;
    return previous;
}

std::unique_ptr<TXSDateTime> paramDataList::SetdataIncepBal(int, std::unique_ptr<TXSDateTime> Value)
{
    std::unique_ptr<TXSDateTime> previous = std::exchange(FdataIncepBal, std::move(Value));
    FdataIncepBal_Specified = true;
    return previous;
}

std::unique_ptr<TXSDateTime> paramDataList::SetdataIncepFin(int, std::unique_ptr<TXSDateTime> Value)
{
    std::unique_ptr<TXSDateTime> previous = std::exchange(FdataIncepFin, std::move(Value));
    FdataIncepFin_Specified = true;
    return previous;
}

std::unique_ptr<TXSDateTime> paramDataList::SetdataSf(int, std::unique_ptr<TXSDateTime> Value)
{
    std::unique_ptr<TXSDateTime> previous = std::exchange(FdataSf, std::move(Value));
    FdataSf_Specified = true;
    return previous;
}

std::unique_ptr<TXSDateTime> paramDataList::SetdataSfBal(int, std::unique_ptr<TXSDateTime> Value)
{
    std::unique_ptr<TXSDateTime> previous = std::exchange(FdataSfBal, std::move(Value));
    FdataSfBal_Specified = true;
    return previous;
}

std::unique_ptr<TXSDateTime> paramDataList::SetdataSfFin(int, std::unique_ptr<TXSDateTime> Value)
{
    std::unique_ptr<TXSDateTime> previous = std::exchange(FdataSfFin, std::move(Value));
    FdataSfFin_Specified = true;
    return previous;
}

void paramDataList::SetmonedaRaportare(int, const QString& Value)
{
    FmonedaRaportare = Value;
    FmonedaRaportare_Specified = true;
}

void paramDataList::SettitluRaport(int, const QString& Value)
{
    FtitluRaport = Value;
    FtitluRaport_Specified = true;
}

void paramDataList::SetwhereClause(int, const QString& Value)
{
    FwhereClause = Value;
    FwhereClause_Specified = true;
}

const TRemotableClassInfo& Exception2::ClassInfo()
{
    // Exception2 takes TRemotable as its parent, while Exception below takes ERemotableException;
    // both carry the one text property message_.
    static const TRemotableClassInfo info(
        QStringLiteral("Exception2"), &TRemotable::ClassInfo(), [] { return std::make_unique<Exception2>(); },
        {
            TextProperty<Exception2>("message_", PropertyOptions, &Exception2::message_, &Exception2::Setmessage_, &Exception2::message__Specified),
        });
    return info;
}

void Exception2::Setmessage_(int, const QString& Value)
{
    Fmessage_ = Value;
    Fmessage__Specified = true;
}

const TRemotableClassInfo& Exception::ClassInfo()
{
    // Of the two exception classes, only this one's info descends from ERemotableException's.
    static const TRemotableClassInfo info(
        QStringLiteral("Exception"), &ERemotableException::ClassInfo(), [] { return std::make_unique<Exception>(); },
        {
            TextProperty<Exception>("message_", PropertyOptions, &Exception::message_, &Exception::Setmessage_, &Exception::message__Specified),
        });
    return info;
}

void Exception::Setmessage_(int, const QString& Value)
{
    Fmessage_ = Value;
    Fmessage__Specified = true;
}
const TIntfTypeInfo& VuxWebReport::TypeInfo()
{
    using I = VuxWebReport;
    // Each entry gives the method, then its parameter names in order; version takes none.
    // RegisterReportService walks this list as written, so the order here is the order of
    // registration.
    static const TIntfTypeInfo info{
        QStringLiteral("VuxWebReport"),
        QUuid(QStringLiteral("{E1E647A0-804B-3C4B-EBFA-2963E28D9E0D}")),
        QStringLiteral("VuxWebReportService"),
        {
            InvokableMethod<&I::printConfInstPlata>("printConfInstPlata", "accessPoint", "paramsCall"),
            InvokableMethod<&I::printDoc>("printDoc", "accessPoint", "paramsCall"),
            InvokableMethod<&I::printDocFaraTip>("printDocFaraTip", "accessPoint", "parametersClass"),
            InvokableMethod<&I::printFoaieParcurs>("printFoaieParcurs", "accessPoint", "parametersClass"),
            InvokableMethod<&I::printRaportUnParam>("printRaportUnParam", "accessPoint", "parametersClass"),
            InvokableMethod<&I::printRaportDoiParam>("printRaportDoiParam", "accessPoint", "pTitluRaport", "pWhere"),
            InvokableMethod<&I::printRaportDataList>("printRaportDataList", "accessPoint", "paramDataList"),
            InvokableMethod<&I::printRaportDataListOLD>("printRaportDataListOLD", "accessPoint", "paramDataList"),
            InvokableMethod<&I::printSalRaportFaraParam>("printSalRaportFaraParam", "accessPoint"),
            InvokableMethod<&I::version>("version"),
        }};
    return info;
}

namespace {

// The XML options words of the registration: every entry carries 8, every
// method entry 1, and a byte-array result 4 on its method entry and on its
// "return" entry.
constexpr int kEveryEntry = 8;
constexpr int kMethodEntry = 1;
constexpr int kByteArrayResult = 4;

// Registers the interface and the six types with the two registries. Each
// interface and class is registered before anything that concerns it.
void RegisterReportService()
{
    // The namespace string shared by the interface and all six classes.
    const QString ns = QStringLiteral("http://vuxWebReport/");
    // Fills every slot that the registration leaves without a value.
    const QString none;
    // Given to each method entry so its result is named "return", the same name used for the
    // result's parameter entry.
    const QString returnName = QStringLiteral("[ReturnName=\"return\"]");
    const QString result = QStringLiteral("return");
    const TIntfTypeInfo& intf = VuxWebReport::TypeInfo();

    TInvokableClassRegistry& inv = InvRegistry();
    // The interface goes in first, with UTF-8 as its encoding, because every later call refers to
    // it.
    inv.RegisterInterface(intf, ns, QStringLiteral("UTF-8"), none, none);
    inv.RegisterDefaultSOAPAction(intf, none);
    inv.RegisterInvokeOptions(intf, ioDocument);

    // Each operation in declaration order: its method entry, its declared
    // parameters under their own names, then its result as "return".
    for (const TIntfMethodInfo& op : intf.Methods) {
        // A method whose result type is TByteDynArray gets 8|1|4 = 13 on its method entry and 8|4
        // = 12 on its return entry; any other method gets 9 and 8. Parameters always get 8.
        const int resultOptions = op.ResultTypeName == QLatin1String("TByteDynArray") ? kByteArrayResult : 0;
        inv.RegisterMethodInfo(intf, op.Name, none, returnName, kEveryEntry | kMethodEntry | resultOptions);
        // printRaportDoiParam gets accessPoint, pTitluRaport and pWhere, then its return entry;
        // version gets only the return entry.
        for (const TIntfParamInfo& p : op.Params)
            inv.RegisterParamInfo(intf, op.Name, p.Name, none, none, kEveryEntry);
        inv.RegisterParamInfo(intf, op.Name, result, none, none, kEveryEntry | resultOptions);
    }

    TRemotableTypeRegistry& rem = RemClassRegistry();
    // Each class goes in under the shared namespace, with its own name as its XML name.
    rem.RegisterXSClass(&parametersClass::ClassInfo(), ns, "parametersClass", none, false, ocDefault);
    rem.RegisterXSClass(&accessClass::ClassInfo(), ns, "accessClass", none, false, ocDefault);
    rem.RegisterXSClass(&parametersClassListaDocCuData::ClassInfo(), ns, "parametersClassListaDocCuData", none,
                        false, ocDefault);
    rem.RegisterXSClass(&paramDataList::ClassInfo(), ns, "paramDataList", none, false, ocDefault);
    // Exception2 is the one class given a fourth argument, "Exception"; its external property name
    // follows right after, because the class must be registered first.
    rem.RegisterXSClass(&Exception2::ClassInfo(), ns, "Exception2", "Exception", false, ocDefault);
    // The member message_ takes the external name "message" in the XML.
    rem.RegisterExternalPropName(&Exception2::ClassInfo(), "message_", "[ExtName=\"message\"]");
    rem.RegisterXSClass(&Exception::ClassInfo(), ns, "Exception", none, false, ocDefault);
    rem.RegisterExternalPropName(&Exception::ClassInfo(), "message_", "[ExtName=\"message\"]");
}

// Runs before the application object is initialised; the registration is
// made once per process.
const TUnitRegistrar unitInitialization("VuxWebReportService", {}, [] {
    // call_once runs RegisterReportService once, even if this lambda runs again or on several
    // threads; if the registration throws, the flag stays unset and a later call tries again.
    static std::once_flag once;
    std::call_once(once, RegisterReportService);
});

}  // namespace

}  // namespace VuxWebReportService
