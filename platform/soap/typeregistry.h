// The process-wide remotable-type registry: which class a message carries
// under which namespace and XML type name, and the XML names of its
// properties.
#pragma once

#include "platform/soap/remotable.h"

#include <QString>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

enum TObjMultiOptions { ocDefault, ocMultiRef, ocNoMultiRef };

inline constexpr const char* XMLSchemaNamespace = "http://www.w3.org/2001/XMLSchema";

// A namespace and a type name.
struct TXSName {
    QString URI;
    QString Name;
    bool operator==(const TXSName&) const = default;
};

struct TRemRegEntry {
    TRemotableClass ClassType = nullptr;
    QString URI;
    QString Name;
    QString ExtName;
    bool IsScalar = false;
    TObjMultiOptions MultiRefOpt = ocDefault;
    // (declared name, XML name) pairs in registration order.
    std::vector<std::pair<QString, QString>> PropNames;

    // ExtName when it is not empty, else Name.
    QString XMLTypeName() const { return ExtName.isEmpty() ? Name : ExtName; }
};

// Calls about a class the registry does not hold are ignored. Every operation
// is serialised by the registry's own lock.
class TRemotableTypeRegistry {
public:
    // Holds the built-in types: TByteDynArray as base64Binary and text as
    // string, both in the XML Schema namespace.
    TRemotableTypeRegistry();

    // Adds a class with its namespace and names; a class already held keeps
    // its first entry.
    void RegisterXSClass(TRemotableClass AClass, const QString& URI = {}, const QString& Name = {},
                         const QString& ExtName = {}, bool IsScalar = false,
                         TObjMultiOptions MultiRefOpt = ocDefault);
    // Adds a (declared, XML) property-name pair to a registered class; a pair
    // for the same declared name is replaced.
    void RegisterExternalPropName(TRemotableClass AClass, const QString& InternalName,
                                  const QString& ExternalName);
    // Names a non-class type (TByteDynArray, string, ...) in XML.
    void RegisterXSInfo(const QString& TypeName, const QString& URI, const QString& Name);

    // Copies of what the registry holds.
    std::optional<TRemRegEntry> FindClass(TRemotableClass AClass) const;
    std::vector<TRemRegEntry> Entries() const;  // registration order
    // The namespace and XML type name of a registered class.
    std::optional<TXSName> ClassToURI(TRemotableClass AClass) const;
    // The class registered under that namespace and XML type name, the
    // earliest registration winning; null when none.
    TRemotableClass URIToClass(const QString& URI, const QString& Name) const;
    // The namespace and XML name of a non-class type.
    std::optional<TXSName> TypeToXSName(const QString& TypeName) const;

private:
    mutable std::mutex mutex_;
    std::vector<TRemRegEntry> classes_;
    std::vector<std::pair<QString, TXSName>> types_;
};

// The process-wide registry, created on first use.
TRemotableTypeRegistry& RemClassRegistry();
