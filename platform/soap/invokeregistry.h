// Invokable interfaces and their process-wide registry: an interface describes
// its operations as data, and the registry keeps, per interface, the names,
// namespace and options under which a SOAP client would call it.
#pragma once

#include <QFlags>
#include <QString>
#include <QUuid>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

// How a parameter is passed.
enum class TParamPassing { ByValue, Const, Var, Out };

struct TIntfParamInfo {
    QString Name;
    TParamPassing Passing = TParamPassing::ByValue;
    QString TypeName;
};

struct TIntfMethodInfo {
    QString Name;
    std::vector<TIntfParamInfo> Params;  // declaration order
    QString ResultTypeName;              // empty for an operation without a result
};

// Type information of an invokable interface.
struct TIntfTypeInfo {
    QString Name;
    QUuid GUID;
    QString UnitName;
    std::vector<TIntfMethodInfo> Methods;  // declaration order
};

// Base of interfaces that carry method information: each such interface
// provides `static const TIntfTypeInfo& TypeInfo()`.
class IInvokable {
public:
    virtual ~IInvokable() = default;
};

enum TIntfInvokeOption {
    ioDocument = 0x01,
    ioLiteral = 0x02,
    ioHasDefaultSOAPAction = 0x04,
    ioHasNamespace = 0x08,
    ioSOAP12 = 0x10,
};
Q_DECLARE_FLAGS(TIntfInvokeOptions, TIntfInvokeOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TIntfInvokeOptions)

struct TIntfMethEntry {
    QString InternalName;
    QString ExternalName;
    QString ReturnName;
    int XMLOptions = 0;
};

struct TIntfParamEntry {
    QString InternalName;
    QString ExternalName;
    QString Namespace;
    int XMLOptions = 0;
};

// What the registry holds about one interface.
struct TIntfEntry {
    TIntfTypeInfo Info;  // name, GUID, unit and operations
    QString Namespace;
    QString WSDLEncoding;
    QString Documentation;
    QString ExtName;
    QString DefaultSOAPAction;
    TIntfInvokeOptions InvokeOptions;
    std::vector<TIntfMethEntry> Methods;  // in the order they were created
    // Parameter entries per operation name, each list in creation order.
    std::vector<std::pair<QString, std::vector<TIntfParamEntry>>> MethodParams;

    const TIntfMethEntry* FindMethod(const QString& internalName) const;
    // The parameter entries of one operation (empty when it has none).
    std::vector<TIntfParamEntry> ParamsOf(const QString& methodName) const;
};

// Calls about an interface the registry does not hold are ignored. Every
// operation is serialised by the registry's own lock.
class TInvokableClassRegistry {
public:
    // Creates the interface's entry from its type information; an interface
    // already held keeps its entry. A non-empty namespace marks ioHasNamespace.
    void RegisterInterface(const TIntfTypeInfo& Info, const QString& Namespace = {},
                           const QString& WSDLEncoding = {}, const QString& Doc = {}, const QString& ExtName = {});
    // Stores the default SOAP action and marks ioHasDefaultSOAPAction.
    void RegisterDefaultSOAPAction(const TIntfTypeInfo& Info, const QString& DefSOAPAction);
    // Adds one option to those the interface holds.
    void RegisterInvokeOptions(const TIntfTypeInfo& Info, TIntfInvokeOption InvokeOption);
    // Creates or updates the entry of the operation with that declared name.
    void RegisterMethodInfo(const TIntfTypeInfo& Info, const QString& InternalName, const QString& ExternalName,
                            const QString& ReturnName, int XMLOptions);
    // Creates or updates the entry of one parameter of one operation.
    void RegisterParamInfo(const TIntfTypeInfo& Info, const QString& MethodName, const QString& InternalParamName,
                           const QString& ExternalParamName, const QString& Namespace, int XMLOptions);

    // Copies of what the registry holds.
    std::optional<TIntfEntry> FindInterface(const QString& name) const;
    std::optional<TIntfEntry> FindInterface(const QUuid& guid) const;

private:
    TIntfEntry* Find(const TIntfTypeInfo& Info);

    mutable std::mutex mutex_;
    std::vector<TIntfEntry> entries_;
};

// The process-wide registry, created on first use.
TInvokableClassRegistry& InvRegistry();
