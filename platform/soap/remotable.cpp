/*
 * Gives each remotable class a class reference: a function-local static TRemotableClassInfo whose
 * factory builds one object of that class. TRemotable::Create turns such a reference into an
 * object through NewInstance, then checks with dynamic_cast that the result really is a
 * TRemotable.
 */
#include "platform/soap/remotable.h"

TRemotable::~TRemotable() = default;

const TRemotableClassInfo& TRemotable::ClassInfo()
{
    // The root of the remotable hierarchy, so it has no parent.
    static const TRemotableClassInfo info(QStringLiteral("TRemotable"), nullptr,
                                          [] { return std::make_unique<TRemotable>(); });
    return info;
}

std::unique_ptr<TRemotable> TRemotable::Create(TRemotableClass cls)
{
    if (!cls)
        return nullptr;
    std::unique_ptr<TObject> obj = cls->NewInstance();
    // On success, ownership moves from the TObject pointer to a TRemotable pointer without
    // deleting anything. On failure, obj still owns the object and destroys it on return.
    // ERemotableException is not a TRemotable, so its reference yields null here.
    if (auto* r = dynamic_cast<TRemotable*>(obj.get())) {
        obj.release();
        return std::unique_ptr<TRemotable>(r);
    }
    return nullptr;
}

TXSDateTime::~TXSDateTime() = default;

const TRemotableClassInfo& TXSDateTime::ClassInfo()
{
    static const TRemotableClassInfo info(QStringLiteral("TXSDateTime"), &TRemotable::ClassInfo(),
                                          [] { return std::make_unique<TXSDateTime>(); });
    return info;
}

ERemotableException::ERemotableException() : Exception(QString()) {}

ERemotableException::ERemotableException(const QString& message, const QString& faultCode,
                                         const QString& faultActor)
    : Exception(message), faultActor_(faultActor), faultCode_(faultCode)
{
}

ERemotableException::~ERemotableException() = default;

const TRemotableClassInfo& ERemotableException::ClassInfo()
{
    // The exception's class info has no parent, so it is a separate root and does not sit under
    // TRemotable.
    static const TRemotableClassInfo info(QStringLiteral("ERemotableException"), nullptr,
                                          [] { return std::make_unique<ERemotableException>(); });
    return info;
}

TRemotableClassInfo::TRemotableClassInfo(QString name, TRemotableClass parent, Factory create,
                                         std::vector<TPropInfo> properties)
    : name_(std::move(name)), parent_(parent), create_(std::move(create)), properties_(std::move(properties))
{
}

std::unique_ptr<TObject> TRemotableClassInfo::NewInstance() const
{
    // An empty factory gives null instead of calling an empty std::function.
    return create_ ? create_() : nullptr;
}
