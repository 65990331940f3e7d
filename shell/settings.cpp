#include "shell/settings.h"

TSettings& TSettings::Instance()
{
    static TSettings s;
    return s;
}

TSettings::TSettings()
{
    Reload();
}

void TSettings::Reload()
{
    ini_ = TIniFile(SettingsFilePath("VODODODIZO_SETTINGS", QStringLiteral("vOdoDodizo.ini")));
}

QString TSettings::Value(const QString& section, const QString& key, const QString& def) const
{
    return ini_.Value(section, key, def);
}

TConnectionSettings TSettings::Connection(const QString& section, const QString& defaultDatabase) const
{
    TConnectionSettings c;
    c.Server = ini_.Value(section, QStringLiteral("Server"));
    c.Port = ini_.IntValue(section, QStringLiteral("Port"), 5432);
    c.Database = ini_.Value(section, QStringLiteral("Database"), defaultDatabase);
    return c;
}

QString TSettings::AccountUserName() const { return Value(QStringLiteral("Account"), QStringLiteral("UserName"), QStringLiteral("vux")); }
QString TSettings::AccountPassword() const { return Value(QStringLiteral("Account"), QStringLiteral("Password")); }
QString TSettings::LoginServicePassword() const { return Value(QStringLiteral("Login"), QStringLiteral("ServicePassword")); }
QString TSettings::SoundsHost() const { return Value(QStringLiteral("Sounds"), QStringLiteral("Host")); }
QString TSettings::SoundsCAFile() const { return Value(QStringLiteral("Sounds"), QStringLiteral("CAFile")); }
QString TSettings::DatabaseCAFile() const { return Value(QStringLiteral("Database"), QStringLiteral("CAFile")); }

QString ProgramApplicationName()
{
    return QStringLiteral("vOdoDodizo");
}

QString ProgramHttpUserAgent()
{
    return QStringLiteral("vOdoDodizo HTTP Client/1.0");
}
