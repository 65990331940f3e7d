/*
 * Small run-time helpers: an exception root that keeps a UTF-8 copy of its message for what(),
 * ASCII text helpers, path joining, and the executable path read once at start-up.
 */
#include "platform/rtl/sysutils.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <string>
#include <unistd.h>

// utf8_ is built from message_ after the move; this works because message_ is declared first and
// so is initialised first.
Exception::Exception(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
Exception::~Exception() = default;

void Exception::SetMessage(const QString& m)
{
    message_ = m;
    // Both copies change together, so what() never returns an earlier message.
    utf8_ = m.toUtf8();
}

QString LowerCase(const QString& s)
{
    QString r = s;
    for (QChar& c : r) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            c = QChar(char16_t(u + 32));
    }
    return r;
}

QString QuotedStr(const QString& s)
{
    QString r;
    r.reserve(s.size() + 2);
    r += QLatin1Char('\'');
    for (QChar c : s) {
        r += c;
        // Example: it's becomes 'it''s'.
        if (c == QLatin1Char('\''))
            r += c;
    }
    r += QLatin1Char('\'');
    return r;
}

bool ContainsStr(const QString& text, const QString& subText)
{
    return text.contains(subText, Qt::CaseSensitive);
}

bool FileExists(const QString& path)
{
    QFileInfo fi(path);  // follows links
    return fi.exists() && fi.isFile();
}

namespace {
// /proc/self/exe names " (deleted)" once the file is gone, so it is read when
// the process starts (below), before the program can be replaced.
const std::string& StartupExecutable()
{
    static const std::string path = [] {
        char buf[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf);
        // readlink adds no terminating NUL, so its length is used; a failure, or a result that
        // fills the whole buffer and may be cut short, falls back to the invocation name.
        return n > 0 && size_t(n) < sizeof buf ? std::string(buf, size_t(n)) : std::string(program_invocation_name);
    }();
    return path;
}
// Calls StartupExecutable during static initialisation, so the path is read before main runs.
[[maybe_unused]] const bool g_executableReadAtStart = (StartupExecutable(), true);
}  // namespace

QString ExecutablePath()
{
    return QFile::decodeName(StartupExecutable().c_str());
}

TOSPlatform TOSVersion::Platform()
{
#if defined(Q_OS_WIN)
    return TOSPlatform::pfWindows;
#elif defined(Q_OS_MACOS)
    return TOSPlatform::pfMacOS;
#elif defined(Q_OS_ANDROID)
    return TOSPlatform::pfAndroid;
#else
    return TOSPlatform::pfLinux;
#endif
}

QString TPath::GetHomePath()
{
    QString dir;
#if defined(Q_OS_WIN)
    dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#else
    dir = qEnvironmentVariable("XDG_DATA_HOME");
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.local/share");
#endif
    QDir().mkpath(dir);
    return dir;
}

QString TPath::Combine(const QString& folder, const QString& name)
{
    if (folder.isEmpty())
        return name;
    if (name.isEmpty())
        return folder;
    QString f = folder;
    // Trailing separators are dropped, but a lone "/" stays, so Combine("/", "/etc") gives "/etc"
    // and, where the separator is '/', Combine("a//", "b") gives "a/b".
    while (f.size() > 1 && (f.endsWith(QLatin1Char('/')) || f.endsWith(QDir::separator())))
        f.chop(1);
    QString n = name;
    while (n.startsWith(QLatin1Char('/')) || n.startsWith(QDir::separator()))
        n.remove(0, 1);
    if (f == QLatin1String("/"))
        return f + n;
    return f + QDir::separator() + n;
}
