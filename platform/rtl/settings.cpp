/*
 * Parses INI text into a map from section to key to value and line, plus a list of every section
 * header with its line, and answers lookups from it. Both constructors run Parse, which walks the
 * text line by line, decodes each name and value on its own as UTF-8, and throws at the first
 * broken rule with that line's number. IntValue and CheckKnown reuse the stored lines to point
 * their errors into the file. FindSettingsFile only chooses which path to read.
 */
#include "platform/rtl/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// Strips only spaces and tabs, so a CR stays; " a b\t" gives "a b".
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

// A file saved as UTF-16: a byte-order mark of either order, or ASCII text
// with a NUL byte beside each character, as the first bytes show.
bool LooksLikeUtf16(QByteArrayView text)
{
    if (text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF"))
        return true;
    // Looks at no more than the first 64 bytes, rounded down to an even count so every pair is
    // whole: 5 bytes give 4, and one byte gives 0, which answers false.
    const qsizetype n = std::min<qsizetype>(text.size(), 64) & ~qsizetype(1);
    if (n == 0)
        return false;
    // With nulAt 1 the text "a\0b\0" matches: every odd byte is NUL and every even byte is a
    // non-NUL ASCII character. A single pair that breaks this ends the test for that byte order.
    for (const int nulAt : {0, 1}) {  // big- or little-endian
        bool pattern = true;
        for (qsizetype i = 0; i < n && pattern; i += 2) {
            const char nul = text[i + nulAt], other = text[i + 1 - nulAt];
            pattern = nul == '\0' && other != '\0' && static_cast<unsigned char>(other) < 0x80;
        }
        if (pattern)
            return true;
    }
    return false;
}

// The absolute folders of an XDG variable holding one or more folders, or
// def when it names none.
QStringList XdgFolders(const char* var, const QString& def, bool list)
{
    const QString value = qEnvironmentVariable(var);
    QStringList dirs;
    for (const QString& d : list ? value.split(QLatin1Char(':')) : QStringList{value})
        if (QDir::isAbsolutePath(d))
            dirs << d;
    // An unset variable, or one whose entries are all relative or empty, leaves no folder, so def
    // is returned.
    return dirs.isEmpty() ? QStringList{def} : dirs;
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

EIniFileError TIniFile::ErrorAt(int line, const QString& what) const
{
    return EIniFileError(QStringLiteral("The settings file %1, line %2: %3").arg(path_, QString::number(line), what));
}

void TIniFile::Parse(const QByteArray& whole)
{
    QByteArrayView text(whole);
    if (LooksLikeUtf16(text))
        throw EIniFileError(QStringLiteral("The settings file %1 is UTF-16 text (what a Windows editor calls "
                                           "\"Unicode\"): save it as UTF-8")
                                .arg(path_));
    if (text.startsWith("\xEF\xBB\xBF"))
        text = text.sliced(3);

    int lineNo = 0;
    // Captures lineNo by reference, so each error names the line being read when it is thrown.
    auto fail = [&](const QString& what) { return ErrorAt(lineNo, what); };
    auto decode = [&](const QByteArray& bytes) {
        // A byte-order mark inside the text stays a character of it; a
        // character cut short at the end is an error like any other.
        QStringDecoder utf8(QStringDecoder::Utf8,
                            QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
        QString s = utf8(bytes);
        if (utf8.hasError())
            throw fail(QStringLiteral("the text is not UTF-8"));
        return s;
    };

    QMap<QString, Entry>* section = nullptr;
    QString sectionName;
    qsizetype pos = 0;
    while (pos <= text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        QByteArray line = text.sliced(pos, end - pos).toByteArray();
        pos = end + 1;
        ++lineNo;
        // The CR goes before trimming because TrimBlanks keeps it, so CR LF and LF endings give
        // the same lines.
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.contains('\0'))
            throw fail(QStringLiteral("the line holds a NUL byte"));

        const QByteArray trimmed = TrimBlanks(line);
        if (trimmed.isEmpty() || trimmed.startsWith(';') || trimmed.startsWith('#'))
            continue;

        if (trimmed.startsWith('[')) {
            // The first ']' must also be the last character: "[a]b]" finds it at index 2 and fails
            // as text after the header.
            const qsizetype close = trimmed.indexOf(']');
            if (close < 0)
                throw fail(QStringLiteral("a section header without ']'"));
            if (close != trimmed.size() - 1)
                throw fail(QStringLiteral("text after the section header"));
            sectionName = decode(TrimBlanks(trimmed.sliced(1, close - 1)));
            if (sectionName.isEmpty())
                throw fail(QStringLiteral("a section without a name"));
            // operator[] creates the section on first sight and reuses it later, so a repeated
            // header adds keys to the same map and the duplicate test below spans every
            // occurrence; each header is still recorded with its own line.
            section = &sections_[sectionName];
            headers_.append({sectionName, lineNo});
            continue;
        }

        // Only the first '=' splits: "a=b=c" gives key "a" and value "b=c".
        const qsizetype eq = trimmed.indexOf('=');
        if (eq < 0)
            throw fail(QStringLiteral("neither a section, a key=value line nor a comment"));
        const QString key = decode(TrimBlanks(trimmed.first(eq)));
        if (key.isEmpty())
            throw fail(QStringLiteral("a value without a key"));
        if (!section)
            throw fail(QStringLiteral("the key %1 comes before any [section]").arg(key));

        QByteArray value = TrimBlanks(trimmed.sliced(eq + 1));
        // Quotes are tested after trimming, so blanks outside them go and blanks inside stay: x =
        // " a " gives " a "; a value of two quotes gives empty text, and a lone quote fails.
        if (value.startsWith('"')) {
            if (value.size() < 2 || !value.endsWith('"'))
                throw fail(QStringLiteral("the value of %1 begins with a double quote but does not end with one").arg(key));
            value = value.sliced(1, value.size() - 2);
        } else if (value.contains(';')) {
            throw fail(QStringLiteral("the value of %1 holds ';': write it in double quotes").arg(key));
        }
        if (section->contains(key))
            throw fail(QStringLiteral("the key %1 is given twice in [%2]").arg(key, sectionName));
        section->insert(key, Entry{decode(value), lineNo});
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
    const auto e = s->constFind(key);
    return e == s->constEnd() ? def : e->value;
}

int TIniFile::Line(const QString& section, const QString& key) const
{
    const auto s = sections_.constFind(section);
    // 0 cannot be mistaken for a real line, since Parse numbers lines from 1.
    if (s == sections_.constEnd())
        return 0;
    const auto e = s->constFind(key);
    return e == s->constEnd() ? 0 : e->line;
}

int TIniFile::IntValue(const QString& section, const QString& key, int def, int min, int max) const
{
    // Value gives empty text both for a missing key and for "key=" with nothing after it, so both
    // return def.
    const QString text = Value(section, key);
    if (text.isEmpty())
        return def;
    // Decimal digits with an optional minus sign, nothing else: toInt alone
    // would take blanks and a plus sign.
    bool digits = true;
    // A text of only "-" passes this test, then fails in toLongLong and is refused below.
    for (qsizetype i = text.startsWith(QLatin1Char('-')) ? 1 : 0; i < text.size(); ++i)
        digits = digits && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
    bool ok = false;
    // Parsed as 64-bit so that 3000000000 is compared against max and refused rather than wrapped
    // into an int; a number beyond the 64-bit range leaves ok false.
    const qlonglong v = digits ? text.toLongLong(&ok) : 0;
    if (!ok || v < min || v > max)
        throw ErrorAt(Line(section, key), QStringLiteral("the value of %1 in [%2] is not a whole number from %3 to %4")
                                              .arg(key, section, QString::number(min), QString::number(max)));
    return static_cast<int>(v);
}

void TIniFile::CheckKnown(const QList<TIniSection>& known) const
{
    auto find = [&](const QString& name) -> const TIniSection* {
        for (const TIniSection& s : known)
            if (s.Name == name)
                return &s;
        return nullptr;
    };
    // The first offence in the file's order: an unknown section's header, or
    // a key its section does not take.
    int line = 0;
    QString what;
    auto offence = [&](int at, const QString& text) {
        if (line == 0 || at < line) {
            line = at;
            what = text;
        }
    };
    for (const auto& [name, at] : headers_)
        if (!find(name)) {
            QStringList names;
            for (const TIniSection& s : known)
                names << QLatin1Char('[') + s.Name + QLatin1Char(']');
            offence(at, QStringLiteral("the program reads no section [%1]; its sections are %2")
                            .arg(name, names.join(QStringLiteral(", "))));
        }
    // sections_ is sorted by name, not by position in the file, which is why offences are compared
    // by line rather than taken as found.
    for (auto s = sections_.constBegin(); s != sections_.constEnd(); ++s) {
        const TIniSection* k = find(s.key());
        // Keys of an unknown section need no check: some header of that section precedes each of
        // them, and that header is reported as the earlier offence.
        if (!k)
            continue;
        for (auto e = s->constBegin(); e != s->constEnd(); ++e)
            if (!k->Keys.contains(e.key()))
                offence(e->line, QStringLiteral("the program reads no key %1 in [%2]; that section takes %3")
                                     .arg(e.key(), s.key(), k->Keys.join(QStringLiteral(", "))));
    }
    if (line != 0)
        throw ErrorAt(line, what);
}

TSettingsLookup FindSettingsFile(const char* envVar, const QString& folder, const QString& fileName)
{
    TSettingsLookup r;
    const QString named = qEnvironmentVariable(envVar);
    QStringList places;
    // A set variable is the only place looked at, even when no file is there: Found then stays
    // empty and Looked holds just that path.
    if (!named.isEmpty()) {
        places << named;
    } else {
        const QString relative = folder + QLatin1Char('/') + fileName;
        places << QDir(XdgFolders("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"), false).first())
                      .filePath(relative);
        for (const QString& d : XdgFolders("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"), true))
            places << QDir(d).filePath(relative);
        places << QDir(ExecutableDir()).filePath(fileName);
    }
    // Looked gathers each place up to and including the first that exists; when none exists it
    // holds all of them.
    for (const QString& p : places) {
        r.Looked << p;
        if (QFileInfo::exists(p)) {
            r.Found = p;
            break;
        }
    }
    return r;
}
