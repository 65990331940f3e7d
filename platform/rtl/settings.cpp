#include "platform/rtl/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

QByteArray TrimBlanks(const QByteArray& s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && IsBlank(s[b]))
        ++b;
    while (e > b && IsBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// The executable's folder, also before the application object exists (unit
// initializations run first and may already read settings).
QString ExecutableDir()
{
    return QFileInfo(ExecutablePath()).absolutePath();
}

}  // namespace

TIniFile::TIniFile(const QString& path) : path_(path)
{
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw EIniFileError(QStringLiteral("The settings file %1 cannot be read: %2").arg(path, file.errorString()));
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EIniFileError(QStringLiteral("The settings file %1 cannot be read: %2").arg(path, file.errorString()));
    Parse(text);
}

TIniFile TIniFile::FromText(const QByteArray& text, const QString& name)
{
    TIniFile ini;
    ini.path_ = name;
    ini.Parse(text);
    return ini;
}

void TIniFile::Parse(const QByteArray& whole)
{
    QByteArrayView text(whole);
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);

    int lineNo = 0;
    auto fail = [&](const QString& what) {
        return EIniFileError(QStringLiteral("The settings file %1, line %2: %3").arg(path_, QString::number(lineNo), what));
    };
    auto decode = [&](const QByteArray& bytes) {
        // A byte-order mark inside the text stays a character of it.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        QString s = utf8(bytes);
        if (utf8.hasError())
            throw fail(QStringLiteral("the text is not UTF-8"));
        return s;
    };

    QMap<QString, QString>* section = nullptr;
    QString sectionName;
    qsizetype pos = 0;
    while (pos <= text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        QByteArray line = text.sliced(pos, end - pos).toByteArray();
        pos = end + 1;
        ++lineNo;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.contains('\0'))
            throw fail(QStringLiteral("the line holds a NUL byte"));

        const QByteArray trimmed = TrimBlanks(line);
        if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;

        if (trimmed.startsWith('[')) {
            const qsizetype close = trimmed.indexOf(']');
            if (close < 0)
                throw fail(QStringLiteral("a section header without ']'"));
            if (close != trimmed.size() - 1)
                throw fail(QStringLiteral("text after the section header"));
            sectionName = decode(TrimBlanks(trimmed.sliced(1, close - 1)));
            if (sectionName.isEmpty())
                throw fail(QStringLiteral("a section without a name"));
            section = &sections_[sectionName];
            continue;
        }

        const qsizetype eq = trimmed.indexOf('=');
        if (eq < 0)
            throw fail(QStringLiteral("neither a section, a key=value line nor a comment"));
        const QString key = decode(TrimBlanks(trimmed.first(eq)));
        if (key.isEmpty())
            throw fail(QStringLiteral("a value without a key"));
        if (!section)
            throw fail(QStringLiteral("the key %1 comes before any [section]").arg(key));

        QByteArray value = TrimBlanks(trimmed.sliced(eq + 1));
        if (value.startsWith('"')) {
            if (value.size() < 2 || !value.endsWith('"'))
                throw fail(QStringLiteral("the value of %1 begins with a double quote but does not end with one").arg(key));
            value = value.sliced(1, value.size() - 2);
        } else if (value.contains(';')) {
            throw fail(QStringLiteral("the value of %1 holds ';': write it in double quotes").arg(key));
        }
        if (section->contains(key))
            throw fail(QStringLiteral("the key %1 is given twice in [%2]").arg(key, sectionName));
        section->insert(key, decode(value));
    }
}

bool TIniFile::Contains(const QString& section, const QString& key) const
{
    const auto s = sections_.constFind(section);
    return s != sections_.constEnd() && s->contains(key);
}

QString TIniFile::Value(const QString& section, const QString& key, const QString& def) const
{
    const auto s = sections_.constFind(section);
    if (s == sections_.constEnd())
        return def;
    return s->value(key, def);
}

int TIniFile::IntValue(const QString& section, const QString& key, int def) const
{
    bool ok = false;
    const int v = Value(section, key).toInt(&ok);
    return ok ? v : def;
}

QString SettingsFilePath(const char* envVar, const QString& fileName)
{
    const QString path = qEnvironmentVariable(envVar);
    return path.isEmpty() ? QDir(ExecutableDir()).filePath(fileName) : path;
}
