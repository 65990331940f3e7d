/*
 * Finds and reads the settings file at first use and answers typed values from it. One table of
 * section and key pairs drives validation. KnownSections groups it into the list CheckKnown uses
 * to refuse other entries. Reload reads every Port key through the same range-checked reader
 * Connection uses, so a bad port fails at load rather than at connect. The newly read file
 * replaces the held one only after every check has passed.
 */
#include "shell/settings.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

enum class TKeyKind { Text, Port };

// Every key of the settings file, section by section: the reader refuses any
// other. A new key is one more line here (and its accessor below).
const struct {
    const char* section;
    const char* key;
    // Defaults to Text, so table rows name a kind only for ports.
    TKeyKind kind = TKeyKind::Text;
} kKeys[] = {
    {"conVuxMob", "Server"},
    {"conVuxMob", "Port", TKeyKind::Port},
    {"conVuxMob", "Database"},
    {"conVuxGen", "Server"},
    {"conVuxGen", "Port", TKeyKind::Port},
    {"conVuxGen", "Database"},
    {"conVux", "Server"},
    {"conVux", "Port", TKeyKind::Port},
    {"conVux", "Database"},
    {"Account", "UserName"},
    {"Account", "Password"},
    {"Database", "CAFile"},
    {"Login", "ServicePassword"},
    {"Sounds", "Host"},
    {"Sounds", "CAFile"},
};

// Used when a section gives no port; it matches TConnectionSettings' default.
constexpr int kDefaultPort = 5432;

// The sections and their keys, in the table's order.
QList<TIniSection> KnownSections()
{
    QList<TIniSection> sections;
    for (const auto& k : kKeys) {
        const QString name = QString::fromLatin1(k.section), key = QString::fromLatin1(k.key);
        // A linear search keeps sections in first-appearance order. Example: the three conVuxMob
        // rows yield one section holding Server, Port and Database.
        auto s = std::find_if(sections.begin(), sections.end(), [&](const TIniSection& t) { return t.Name == name; });
        if (s == sections.end())
            s = sections.insert(sections.end(), TIniSection{name, {}});
        // A row repeated in the table adds no second key.
        if (!s->Keys.contains(key))
            s->Keys << key;
    }
    return sections;
}

int Port(const TIniFile& ini, const QString& section)
{
    // Values outside 1 to 65535 are refused by the reader.
    return ini.IntValue(section, QStringLiteral("Port"), kDefaultPort, 1, 65535);
}

}  // namespace

TSettings& TSettings::Instance()
{
    // Built on the first call, with Reload run from the constructor. If that first load throws,
    // the static stays unbuilt, and the next Instance() call tries again.
    static TSettings s;
    return s;
}

TSettings::TSettings()
{
    Reload();
}

TSettingsLookup TSettings::Lookup()
{
    return FindSettingsFile("VODODODIZO_SETTINGS", QStringLiteral("vOdoDodizo"), QStringLiteral("vOdoDodizo.ini"));
}

void TSettings::Reload()
{
    const TSettingsLookup where = Lookup();
    // An empty Found means no candidate file exists. Every path looked at is then listed in the
    // error.
    if (where.Found.isEmpty()) {
        QString text = QStringLiteral("No settings file was found. The program looked for it here, in this order:");
        for (const QString& p : where.Looked)
            text += QStringLiteral("\n  ") + p;
        // When the variable is set, the listing is marked as coming from it instead of suggesting
        // places.
        if (qEnvironmentVariableIsEmpty("VODODODIZO_SETTINGS"))
            text += QStringLiteral("\nPut the file in one of these places, or name it in the environment variable "
                                   "VODODODIZO_SETTINGS.");
        else
            text += QStringLiteral(" (named by the environment variable VODODODIZO_SETTINGS)");
        throw EIniFileError(text);
    }
    TIniFile ini(where.Found);
    ini.CheckKnown(KnownSections());
    for (const auto& k : kKeys)
        if (k.kind == TKeyKind::Port)
            Port(ini, QString::fromLatin1(k.section));
    // Reached only after all checks pass, so a failed reload leaves the previous values in place.
    ini_ = std::move(ini);
}

QString TSettings::Value(const QString& section, const QString& key, const QString& def) const
{
    return ini_.Value(section, key, def);
}

TConnectionSettings TSettings::Connection(const QString& section, const QString& defaultDatabase) const
{
    TConnectionSettings c;
    c.Server = ini_.Value(section, QStringLiteral("Server"));
    c.Port = Port(ini_, section);
    c.Database = ini_.Value(section, QStringLiteral("Database"), defaultDatabase);
    return c;
}

// Defaults to "vux" when the key is absent.
QString TSettings::AccountUserName() const { return Value(QStringLiteral("Account"), QStringLiteral("UserName"), QStringLiteral("vux")); }
QString TSettings::AccountPassword() const { return Value(QStringLiteral("Account"), QStringLiteral("Password")); }
QString TSettings::LoginServicePassword() const { return Value(QStringLiteral("Login"), QStringLiteral("ServicePassword")); }
QString TSettings::SoundsHost() const { return Value(QStringLiteral("Sounds"), QStringLiteral("Host")); }
QString TSettings::SoundsCAFile() const { return FileValue(QStringLiteral("Sounds"), QStringLiteral("CAFile")); }
QString TSettings::DatabaseCAFile() const { return FileValue(QStringLiteral("Database"), QStringLiteral("CAFile")); }

QString TSettings::FileValue(const QString& section, const QString& key) const
{
    // The program may run from any folder (a menu entry starts it in the
    // home folder): a file named relatively lies beside the settings file.
    const QString v = Value(section, key);
    // Empty and absolute values come back unchanged. Example: with the settings at
    // /etc/v/vOdoDodizo.ini, "certs/../ca.pem" becomes /etc/v/ca.pem through cleanPath.
    if (v.isEmpty() || QDir::isAbsolutePath(v))
        return v;
    return QDir::cleanPath(QFileInfo(ini_.FileName()).absoluteDir().filePath(v));
}

QString ProgramApplicationName()
{
    return QStringLiteral("vOdoDodizo");
}

QString ProgramHttpUserAgent()
{
    return QStringLiteral("vOdoDodizo HTTP Client/1.0");
}
