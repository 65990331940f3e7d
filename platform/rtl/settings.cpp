#include "platform/rtl/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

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
    path_ = qEnvironmentVariable("VODODODIZO_SETTINGS");
    if (path_.isEmpty()) {
        const QString dir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QDir::currentPath();
        path_ = QDir(dir).filePath(QStringLiteral("vOdoDodizo.ini"));
    }
    values_.clear();
    QSettings ini(path_, QSettings::IniFormat);
    for (const QString& k : ini.allKeys())
        values_.insert(k, ini.value(k));
}

QString TSettings::Value(const QString& section, const QString& key, const QString& def) const
{
    auto it = values_.constFind(section + QLatin1Char('/') + key);
    if (it == values_.constEnd())
        return def;
    // QSettings splits unquoted values with commas into lists.
    if (it->typeId() == QMetaType::QStringList)
        return it->toStringList().join(QLatin1Char(','));
    return it->toString();
}

int TSettings::IntValue(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    const int v = Value(section, key).trimmed().toInt(&ok);
    return ok ? v : def;
}

TConnectionSettings TSettings::Connection(const QString& section, const QString& defaultDatabase) const
{
    TConnectionSettings c;
    c.Server = Value(section, QStringLiteral("Server"));
    c.Port = IntValue(section, QStringLiteral("Port"), 5432);
    c.Database = Value(section, QStringLiteral("Database"), defaultDatabase);
    return c;
}

QString TSettings::AccountUserName() const { return Value(QStringLiteral("Account"), QStringLiteral("UserName"), QStringLiteral("vux")); }
QString TSettings::AccountPassword() const { return Value(QStringLiteral("Account"), QStringLiteral("Password")); }
QString TSettings::LoginServicePassword() const { return Value(QStringLiteral("Login"), QStringLiteral("ServicePassword")); }
QString TSettings::SoundsHost() const { return Value(QStringLiteral("Sounds"), QStringLiteral("Host")); }
QString TSettings::SoundsCAFile() const { return Value(QStringLiteral("Sounds"), QStringLiteral("CAFile")); }
