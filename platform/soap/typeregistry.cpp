/*
 * Keeps two tables under one mutex. classes_ maps remotable class references to their namespace,
 * names and property-name pairs, and types_ maps non-class type names to XML names. Each lookup is
 * a linear scan in registration order whose first match wins, and each result is returned as a
 * copy. RemClassRegistry builds one shared instance on its first call.
 */
#include "platform/soap/typeregistry.h"

TRemotableTypeRegistry::TRemotableTypeRegistry()
{
    const QString xsd = QString::fromLatin1(XMLSchemaNamespace);
    // These built-in entries are ordinary rows of types_, so a later RegisterXSInfo call for the
    // same type name replaces them.
    types_.emplace_back(QStringLiteral("TByteDynArray"), TXSName{xsd, QStringLiteral("base64Binary")});
    types_.emplace_back(QStringLiteral("string"), TXSName{xsd, QStringLiteral("string")});
}

void TRemotableTypeRegistry::RegisterXSClass(TRemotableClass AClass, const QString& URI, const QString& Name,
                                             const QString& ExtName, bool IsScalar, TObjMultiOptions MultiRefOpt)
{
    // A null class is rejected before the lock is taken.
    if (!AClass)
        return;
    std::lock_guard lock(mutex_);
    // Unlike RegisterXSInfo, a repeated class keeps its first entry, and the new URI and names are
    // dropped.
    for (const TRemRegEntry& e : classes_)
        if (e.ClassType == AClass)
            return;
    classes_.push_back(TRemRegEntry{AClass, URI, Name, ExtName, IsScalar, MultiRefOpt, {}});
}

void TRemotableTypeRegistry::RegisterExternalPropName(TRemotableClass AClass, const QString& InternalName,
                                                      const QString& ExternalName)
{
    std::lock_guard lock(mutex_);
    for (TRemRegEntry& e : classes_) {
        // A class that was never registered makes the loop end without adding anything.
        if (e.ClassType != AClass)
            continue;
        // A pair for the same declared name is overwritten in place, keeping its position. A new
        // name is appended, which preserves registration order.
        for (auto& pair : e.PropNames)
            if (pair.first == InternalName) {
                pair.second = ExternalName;
                return;
            }
        e.PropNames.emplace_back(InternalName, ExternalName);
        return;
    }
}

void TRemotableTypeRegistry::RegisterXSInfo(const QString& TypeName, const QString& URI, const QString& Name)
{
    std::lock_guard lock(mutex_);
    for (auto& [type, xs] : types_)
        if (type == TypeName) {
            xs = TXSName{URI, Name};
            return;
        }
    types_.emplace_back(TypeName, TXSName{URI, Name});
}

std::optional<TRemRegEntry> TRemotableTypeRegistry::FindClass(TRemotableClass AClass) const
{
    std::lock_guard lock(mutex_);
    for (const TRemRegEntry& e : classes_)
        if (e.ClassType == AClass)
            return e;
    return std::nullopt;
}

std::vector<TRemRegEntry> TRemotableTypeRegistry::Entries() const
{
    std::lock_guard lock(mutex_);
    // The whole vector is copied while the lock is held.
    return classes_;
}

std::optional<TXSName> TRemotableTypeRegistry::ClassToURI(TRemotableClass AClass) const
{
    std::lock_guard lock(mutex_);
    for (const TRemRegEntry& e : classes_)
        if (e.ClassType == AClass)
            return TXSName{e.URI, e.XMLTypeName()};
    return std::nullopt;
}

TRemotableClass TRemotableTypeRegistry::URIToClass(const QString& URI, const QString& Name) const
{
    std::lock_guard lock(mutex_);
    for (const TRemRegEntry& e : classes_)
        if (e.URI == URI && e.XMLTypeName() == Name)
            return e.ClassType;
    return nullptr;
}

std::optional<TXSName> TRemotableTypeRegistry::TypeToXSName(const QString& TypeName) const
{
    std::lock_guard lock(mutex_);
    for (const auto& [type, xs] : types_)
        if (type == TypeName)
            return xs;
    return std::nullopt;
}

TRemotableTypeRegistry& RemClassRegistry()
{
    static TRemotableTypeRegistry registry;
    return registry;
}
