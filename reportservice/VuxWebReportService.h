// The client side of the suite's report-printing web service: the invokable
// interface VuxWebReport, its request and fault types, and the registration
// of both with the SOAP runtime, which the unit's initialization performs.
//
// Every property of the six types is optional: its setter also sets the
// property's _Specified flag, and the stored test answers that flag, so a
// message would carry exactly the properties a caller assigned. Setters and
// stored tests take the property's XML options word as their leading argument
// (passed by the property mechanism, unused).
//
// Date-time properties own their TXSDateTime object: the setter takes the new
// object over and hands the one it held before back to the caller; the read
// returns a pointer that stays the holder's; the destructor releases the held
// objects in property order.
#pragma once

#include "platform/soap/invokeregistry.h"
#include "platform/soap/remotable.h"

#include <QString>
#include <memory>

namespace VuxWebReportService {

// The XML options word of every property of this unit's types.
inline constexpr int PropertyOptions = 9;

// Request object for printDoc, printDocFaraTip, printFoaieParcurs and printRaportUnParam. It holds
// one date-time, one bool and two strings. Only the date-time is heap-owned, which is why the
// destructor is declared out of line.
class parametersClass : public TRemotable {
public:
    parametersClass() = default;
    ~parametersClass() override;
    // Static, so the type's description is reachable without an instance, for example when
    // registering the type.
    static const TRemotableClassInfo& ClassInfo();

    // Null until a setter stores an object. The pointer stays valid only while this holder keeps
    // that object: after the next SetdataDoc, the old object belongs to the unique_ptr that the
    // setter returned.
    TXSDateTime* dataDoc() const { return FdataDoc.get(); }
    // Example: with date A held, SetdataDoc(opts, B) returns A's unique_ptr. Dropping that result
    // deletes A, and dataDoc() then gives B.
    std::unique_ptr<TXSDateTime> SetdataDoc(int Index, std::unique_ptr<TXSDateTime> Value);
    bool dataDoc_Specified(int /*Index*/) const { return FdataDoc_Specified; }
    // Answers false both when never set and when set to false. Only marcheazaListare_Specified
    // tells these two cases apart.
    bool marcheazaListare() const { return FmarcheazaListare; }
    void SetmarcheazaListare(int Index, bool Value);
    bool marcheazaListare_Specified(int /*Index*/) const { return FmarcheazaListare_Specified; }
    // The reference points into this holder and follows the next SetnrDoc. An unset property reads
    // as an empty string, so only the _Specified test tells an unset property from an assigned
    // empty one.
    const QString& nrDoc() const { return FnrDoc; }
    void SetnrDoc(int Index, const QString& Value);
    bool nrDoc_Specified(int /*Index*/) const { return FnrDoc_Specified; }
    const QString& tipDoc() const { return FtipDoc; }
    void SettipDoc(int Index, const QString& Value);
    bool tipDoc_Specified(int /*Index*/) const { return FtipDoc_Specified; }

private:
    // Each value field is paired with its flag. All flags start false, so a fresh object has no
    // property marked as assigned.
    std::unique_ptr<TXSDateTime> FdataDoc;
    bool FdataDoc_Specified = false;
    bool FmarcheazaListare = false;
    bool FmarcheazaListare_Specified = false;
    QString FnrDoc;
    bool FnrDoc_Specified = false;
    QString FtipDoc;
    bool FtipDoc_Specified = false;
};

// Access data passed as the first argument of every VuxWebReport operation except version. Its
// five properties are all strings, so it owns no heap objects and needs no destructor of its own.
class accessClass : public TRemotable {
public:
    accessClass() = default;
    static const TRemotableClassInfo& ClassInfo();

    const QString& dataBase() const { return FdataBase; }
    void SetdataBase(int Index, const QString& Value);
    bool dataBase_Specified(int /*Index*/) const { return FdataBase_Specified; }
    const QString& fileType() const { return FfileType; }
    void SetfileType(int Index, const QString& Value);
    bool fileType_Specified(int /*Index*/) const { return FfileType_Specified; }
    const QString& password() const { return Fpassword; }
    void Setpassword(int Index, const QString& Value);
    bool password_Specified(int /*Index*/) const { return Fpassword_Specified; }
    const QString& reportName() const { return FreportName; }
    void SetreportName(int Index, const QString& Value);
    bool reportName_Specified(int /*Index*/) const { return FreportName_Specified; }
    const QString& user() const { return Fuser; }
    void Setuser(int Index, const QString& Value);
    bool user_Specified(int /*Index*/) const { return Fuser_Specified; }

private:
    QString FdataBase;
    bool FdataBase_Specified = false;
    QString FfileType;
    bool FfileType_Specified = false;
    QString Fpassword;
    bool Fpassword_Specified = false;
    QString FreportName;
    bool FreportName_Specified = false;
    QString Fuser;
    bool Fuser_Specified = false;
};

// Request object for printConfInstPlata. Like parametersClass, it owns one date-time, which its
// destructor releases.
class parametersClassListaDocCuData : public TRemotable {
public:
    parametersClassListaDocCuData() = default;
    ~parametersClassListaDocCuData() override;
    static const TRemotableClassInfo& ClassInfo();

    // Null until SetdataList stores an object. After a later SetdataList, the earlier pointer
    // refers to the object handed back to the caller, not to one this holder keeps.
    TXSDateTime* dataList() const { return FdataList.get(); }
    std::unique_ptr<TXSDateTime> SetdataList(int Index, std::unique_ptr<TXSDateTime> Value);
    bool dataList_Specified(int /*Index*/) const { return FdataList_Specified; }
    const QString& numeLista() const { return FnumeLista; }
    void SetnumeLista(int Index, const QString& Value);
    bool numeLista_Specified(int /*Index*/) const { return FnumeLista_Specified; }
    const QString& partener() const { return Fpartener; }
    void Setpartener(int Index, const QString& Value);
    bool partener_Specified(int /*Index*/) const { return Fpartener_Specified; }

private:
    std::unique_ptr<TXSDateTime> FdataList;
    bool FdataList_Specified = false;
    QString FnumeLista;
    bool FnumeLista_Specified = false;
    QString Fpartener;
    bool Fpartener_Specified = false;
};

// Request object for printRaportDataList and printRaportDataListOLD. It owns six date-time
// objects, any of which may still be null, plus a double and three strings.
class paramDataList : public TRemotable {
public:
    paramDataList() = default;
    ~paramDataList() override;
    static const TRemotableClassInfo& ClassInfo();

    // Defaults to 0.0. A rate deliberately set to 0.0 is distinguishable from an unset one only
    // through cursRaportare_Specified.
    double cursRaportare() const { return FcursRaportare; }
    void SetcursRaportare(int Index, double Value);
    bool cursRaportare_Specified(int /*Index*/) const { return FcursRaportare_Specified; }
    // Each of the six date-time reads works the same way: null until its own setter runs, and
    // owned by this holder afterwards.
    TXSDateTime* dataIncep() const { return FdataIncep.get(); }
    std::unique_ptr<TXSDateTime> SetdataIncep(int Index, std::unique_ptr<TXSDateTime> Value);
    bool dataIncep_Specified(int /*Index*/) const { return FdataIncep_Specified; }
    TXSDateTime* dataIncepBal() const { return FdataIncepBal.get(); }
    std::unique_ptr<TXSDateTime> SetdataIncepBal(int Index, std::unique_ptr<TXSDateTime> Value);
    bool dataIncepBal_Specified(int /*Index*/) const { return FdataIncepBal_Specified; }
    TXSDateTime* dataIncepFin() const { return FdataIncepFin.get(); }
    std::unique_ptr<TXSDateTime> SetdataIncepFin(int Index, std::unique_ptr<TXSDateTime> Value);
    bool dataIncepFin_Specified(int /*Index*/) const { return FdataIncepFin_Specified; }
    TXSDateTime* dataSf() const { return FdataSf.get(); }
    std::unique_ptr<TXSDateTime> SetdataSf(int Index, std::unique_ptr<TXSDateTime> Value);
    bool dataSf_Specified(int /*Index*/) const { return FdataSf_Specified; }
    TXSDateTime* dataSfBal() const { return FdataSfBal.get(); }
    std::unique_ptr<TXSDateTime> SetdataSfBal(int Index, std::unique_ptr<TXSDateTime> Value);
    bool dataSfBal_Specified(int /*Index*/) const { return FdataSfBal_Specified; }
    TXSDateTime* dataSfFin() const { return FdataSfFin.get(); }
    std::unique_ptr<TXSDateTime> SetdataSfFin(int Index, std::unique_ptr<TXSDateTime> Value);
    bool dataSfFin_Specified(int /*Index*/) const { return FdataSfFin_Specified; }
    const QString& monedaRaportare() const { return FmonedaRaportare; }
    void SetmonedaRaportare(int Index, const QString& Value);
    bool monedaRaportare_Specified(int /*Index*/) const { return FmonedaRaportare_Specified; }
    const QString& titluRaport() const { return FtitluRaport; }
    void SettitluRaport(int Index, const QString& Value);
    bool titluRaport_Specified(int /*Index*/) const { return FtitluRaport_Specified; }
    const QString& whereClause() const { return FwhereClause; }
    void SetwhereClause(int Index, const QString& Value);
    bool whereClause_Specified(int /*Index*/) const { return FwhereClause_Specified; }

private:
    // The double's default matches its reader's answer for an unset property.
    double FcursRaportare = 0.0;
    bool FcursRaportare_Specified = false;
    std::unique_ptr<TXSDateTime> FdataIncep;
    bool FdataIncep_Specified = false;
    std::unique_ptr<TXSDateTime> FdataIncepBal;
    bool FdataIncepBal_Specified = false;
    std::unique_ptr<TXSDateTime> FdataIncepFin;
    bool FdataIncepFin_Specified = false;
    std::unique_ptr<TXSDateTime> FdataSf;
    bool FdataSf_Specified = false;
    std::unique_ptr<TXSDateTime> FdataSfBal;
    bool FdataSfBal_Specified = false;
    std::unique_ptr<TXSDateTime> FdataSfFin;
    bool FdataSfFin_Specified = false;
    QString FmonedaRaportare;
    bool FmonedaRaportare_Specified = false;
    QString FtitluRaport;
    bool FtitluRaport_Specified = false;
    QString FwhereClause;
    bool FwhereClause_Specified = false;
};

// Has the same single property as Exception but derives from TRemotable, not ERemotableException.
// It is therefore a plain data type and cannot be thrown as a fault.
class Exception2 : public TRemotable {
public:
    Exception2() = default;
    static const TRemotableClassInfo& ClassInfo();

    const QString& message_() const { return Fmessage_; }
    void Setmessage_(int Index, const QString& Value);
    bool message__Specified(int /*Index*/) const { return Fmessage__Specified; }

private:
    QString Fmessage_;
    bool Fmessage__Specified = false;
};

// Fault type: derives from ERemotableException and reuses its constructors unchanged.
class Exception : public ERemotableException {
public:
    using ERemotableException::ERemotableException;

    static const TRemotableClassInfo& ClassInfo();
    // Answers the fixed string "Exception", not a name derived from the C++ type.
    QString ClassName() const override { return QStringLiteral("Exception"); }

    // Set and tested like the request types' properties: Setmessage_ also marks
    // message__Specified.
    const QString& message_() const { return Fmessage_; }
    void Setmessage_(int Index, const QString& Value);
    bool message__Specified(int /*Index*/) const { return Fmessage__Specified; }

private:
    QString Fmessage_;
    bool Fmessage__Specified = false;
};

// The report-printing service. Every parameter is passed read-only.
class VuxWebReport : public IInvokable {
public:
    // Static description of the interface itself, reachable without an implementation.
    static const TIntfTypeInfo& TypeInfo();

    // Each print operation answers a TByteDynArray; only version answers a QString. The request
    // objects are taken by const pointer, so the call cannot change them, and the caller keeps
    // them.
    virtual TByteDynArray printConfInstPlata(const accessClass* accessPoint,
                                             const parametersClassListaDocCuData* paramsCall) = 0;
    virtual TByteDynArray printDoc(const accessClass* accessPoint, const parametersClass* paramsCall) = 0;
    // The parameter bears the type's own name. Inside the function it hides the type, which the
    // namespace-qualified spelling still reaches.
    virtual TByteDynArray printDocFaraTip(const accessClass* accessPoint,
                                          const VuxWebReportService::parametersClass* parametersClass) = 0;
    virtual TByteDynArray printFoaieParcurs(const accessClass* accessPoint,
                                            const VuxWebReportService::parametersClass* parametersClass) = 0;
    virtual TByteDynArray printRaportUnParam(const accessClass* accessPoint,
                                             const VuxWebReportService::parametersClass* parametersClass) = 0;
    // Takes its two values as plain strings rather than as a request object, so these values have
    // no _Specified flags.
    virtual TByteDynArray printRaportDoiParam(const accessClass* accessPoint, const QString& pTitluRaport,
                                              const QString& pWhere) = 0;
    // Takes the same paramDataList request as printRaportDataListOLD below.
    virtual TByteDynArray printRaportDataList(const accessClass* accessPoint,
                                              const VuxWebReportService::paramDataList* paramDataList) = 0;
    virtual TByteDynArray printRaportDataListOLD(const accessClass* accessPoint,
                                                 const VuxWebReportService::paramDataList* paramDataList) = 0;
    // Takes the access data alone, with no request object.
    virtual TByteDynArray printSalRaportFaraParam(const accessClass* accessPoint) = 0;
    // The only operation without access data, and the only one that answers a string.
    virtual QString version() = 0;
};

}  // namespace VuxWebReportService
