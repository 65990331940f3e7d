// Remotable objects: the base of the structured values a SOAP message
// carries, the remotable exception with its fault fields, the date-time
// value, and the class references and property descriptors through which
// the runtime creates and reads such objects.
#pragma once

#include "platform/rtl/sysutils.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>
#include <typeinfo>
#include <variant>
#include <vector>

// A dynamic array of bytes (XML Schema base64Binary).
using TByteDynArray = QByteArray;

class TRemotableClassInfo;
// A class reference: names one remotable class (or remotable exception class).
using TRemotableClass = const TRemotableClassInfo*;

// Base of the structured values a message carries. Objects are created
// through a class reference (Create) and destroyed through this base.
class TRemotable : public TObject {
public:
    TRemotable() = default;
    ~TRemotable() override;
    TRemotable(const TRemotable&) = delete;
    TRemotable& operator=(const TRemotable&) = delete;

    static const TRemotableClassInfo& ClassInfo();
    // A new object of the class the reference names; null when the reference
    // is empty or names a class that is not a TRemotable (an exception class).
    static std::unique_ptr<TRemotable> Create(TRemotableClass cls);
};

// The runtime's date-time value.
class TXSDateTime : public TRemotable {
public:
    TXSDateTime() = default;
    explicit TXSDateTime(const QDateTime& value) : value_(value) {}
    ~TXSDateTime() override;

    static const TRemotableClassInfo& ClassInfo();
    const QDateTime& AsDateTime() const { return value_; }
    void SetAsDateTime(const QDateTime& value) { value_ = value; }

private:
    QDateTime value_;
};

// An exception a service reports as a SOAP fault, with the fault's fields.
class ERemotableException : public Exception, public TObject {
public:
    ERemotableException();
    explicit ERemotableException(const QString& message, const QString& faultCode = {},
                                 const QString& faultActor = {});
    ~ERemotableException() override;

    static const TRemotableClassInfo& ClassInfo();
    QString ClassName() const override { return QStringLiteral("ERemotableException"); }

    const QString& FaultActor() const { return faultActor_; }
    void SetFaultActor(const QString& v) { faultActor_ = v; }
    const QString& FaultCode() const { return faultCode_; }
    void SetFaultCode(const QString& v) { faultCode_ = v; }
    const QString& FaultDetail() const { return faultDetail_; }
    void SetFaultDetail(const QString& v) { faultDetail_ = v; }

private:
    QString faultActor_;
    QString faultCode_;
    QString faultDetail_;
};

// A property value as read: text, Boolean, Double or a date-time object that
// still belongs to the object holding it.
using TPropValue = std::variant<QString, bool, double, TXSDateTime*>;
// A property value as written: a date-time object passes to the holder.
using TPropArgument = std::variant<QString, bool, double, std::unique_ptr<TXSDateTime>>;

// Descriptor of one property of a remotable class. Write and IsStored hand the
// descriptor's XML options word to the class's setter and stored test.
struct TPropInfo {
    QString Name;
    QString TypeName;  // "string", "Boolean", "Double", "TXSDateTime"
    int XMLOptions = 0;
    std::function<TPropValue(const TObject&)> Read;
    // Stores the value; for a date-time property the object held before is
    // handed back (null for the other types).
    std::function<std::unique_ptr<TXSDateTime>(TObject&, TPropArgument)> Write;
    std::function<bool(const TObject&)> IsStored;
};

// Identity of one remotable class: its name, its parent class, how to create
// an object of it, and its own properties in declaration order.
class TRemotableClassInfo {
public:
    using Factory = std::function<std::unique_ptr<TObject>()>;
    TRemotableClassInfo(QString name, TRemotableClass parent, Factory create,
                        std::vector<TPropInfo> properties = {});
    TRemotableClassInfo(const TRemotableClassInfo&) = delete;
    TRemotableClassInfo& operator=(const TRemotableClassInfo&) = delete;

    const QString& ClassName() const { return name_; }
    TRemotableClass ClassParent() const { return parent_; }
    // A new object of this class; null when the class has no factory.
    std::unique_ptr<TObject> NewInstance() const;
    const std::vector<TPropInfo>& Properties() const { return properties_; }

private:
    QString name_;
    TRemotableClass parent_;
    Factory create_;
    std::vector<TPropInfo> properties_;
};

// Descriptor builders for the property kinds of remotable classes. C names
// the class, the member pointers its read, setter and stored test.
template <class C>
TPropInfo TextProperty(const char* name, int xmlOptions, const QString& (C::*read)() const,
                       void (C::*write)(int, const QString&), bool (C::*stored)(int) const)
{
    return TPropInfo{
        QString::fromLatin1(name), QStringLiteral("string"), xmlOptions,
        [read](const TObject& o) -> TPropValue { return (dynamic_cast<const C&>(o).*read)(); },
        [write, xmlOptions](TObject& o, TPropArgument v) -> std::unique_ptr<TXSDateTime> {
            (dynamic_cast<C&>(o).*write)(xmlOptions, std::get<QString>(v));
            return nullptr;
        },
        [stored, xmlOptions](const TObject& o) { return (dynamic_cast<const C&>(o).*stored)(xmlOptions); }};
}

template <class C, class V>
TPropInfo ScalarProperty(const char* name, const char* typeName, int xmlOptions, V (C::*read)() const,
                         void (C::*write)(int, V), bool (C::*stored)(int) const)
{
    return TPropInfo{
        QString::fromLatin1(name), QString::fromLatin1(typeName), xmlOptions,
        [read](const TObject& o) -> TPropValue { return (dynamic_cast<const C&>(o).*read)(); },
        [write, xmlOptions](TObject& o, TPropArgument v) -> std::unique_ptr<TXSDateTime> {
            (dynamic_cast<C&>(o).*write)(xmlOptions, std::get<V>(v));
            return nullptr;
        },
        [stored, xmlOptions](const TObject& o) { return (dynamic_cast<const C&>(o).*stored)(xmlOptions); }};
}

template <class C>
TPropInfo BooleanProperty(const char* name, int xmlOptions, bool (C::*read)() const, void (C::*write)(int, bool),
                          bool (C::*stored)(int) const)
{
    return ScalarProperty<C, bool>(name, "Boolean", xmlOptions, read, write, stored);
}

template <class C>
TPropInfo DoubleProperty(const char* name, int xmlOptions, double (C::*read)() const, void (C::*write)(int, double),
                         bool (C::*stored)(int) const)
{
    return ScalarProperty<C, double>(name, "Double", xmlOptions, read, write, stored);
}

template <class C>
TPropInfo DateTimeProperty(const char* name, int xmlOptions, TXSDateTime* (C::*read)() const,
                           std::unique_ptr<TXSDateTime> (C::*write)(int, std::unique_ptr<TXSDateTime>),
                           bool (C::*stored)(int) const)
{
    return TPropInfo{
        QString::fromLatin1(name), QStringLiteral("TXSDateTime"), xmlOptions,
        [read](const TObject& o) -> TPropValue { return (dynamic_cast<const C&>(o).*read)(); },
        [write, xmlOptions](TObject& o, TPropArgument v) -> std::unique_ptr<TXSDateTime> {
            return (dynamic_cast<C&>(o).*write)(xmlOptions, std::get<std::unique_ptr<TXSDateTime>>(std::move(v)));
        },
        [stored, xmlOptions](const TObject& o) { return (dynamic_cast<const C&>(o).*stored)(xmlOptions); }};
}
