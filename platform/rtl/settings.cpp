#include "platform/rtl/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

namespace {
// The executable's folder, also before the application object exists (unit
// initializations run first and may already read settings).
QString ExecutableDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
#if defined(Q_OS_LINUX)
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!exe.isEmpty())
        return QFileInfo(exe).absolutePath();
#endif
    return QDir::currentPath();
}
}  // namespace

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
    if (path_.isEmpty())
        path_ = QDir(ExecutableDir()).filePath(QStringLiteral("vOdoDodizo.ini"));
    values_.clear();
    // QSettings keeps parsed files in a process-wide cache and parses a file
    // again only when its size or modification time changed, so a file
    // rewritten with the same size within the same millisecond would read
    // stale. A private copy under a fresh name is always parsed anew.
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return;  // no file: every value takes its default
    QTemporaryFile copy;
    if (!copy.open() || copy.write(file.readAll()) < 0 || !copy.flush())
        return;
    copy.close();
    QSettings ini(copy.fileName(), QSettings::IniFormat);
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
