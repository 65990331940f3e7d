// A settings file in INI form, read in place and kept as written.
//
// The rules, all of them:
// - The file is UTF-8; a byte-order mark at its start is skipped. Lines end
//   with LF or CR LF.
// - Blank lines, and lines whose first non-blank character is ';' or '#', are
//   comments. Nothing after a value or a section header is a comment.
// - "[name]" opens a section. A section may appear more than once; its keys
//   add up.
// - "key=value": the key is the text before the first '=', the value the
//   text after it, both without the blanks (spaces, tabs) at either end.
//   Everything else of the value is kept byte for byte: backslashes, '@',
//   '#', '=', commas and double quotes inside it are plain characters.
// - A value that begins and ends with a double quote is the text between the
//   two, as it stands (there are no escapes). This is how a value with blanks
//   at either end or with ';' is written: Password="a;b ".
// - Names are case-sensitive.
//
// What the reader refuses, with EIniFileError naming the file and the line
// (never the value, which may be a password): a key given twice in one
// section, a key before any section, a line that is none of the above, an
// empty key or section name, text after a section's ']', an unquoted value
// holding ';' (other readers cut it there, as a comment), a value that begins
// with a double quote and does not end with one, a NUL byte, and text that is
// not UTF-8 (also a name or value cut short in the middle of a character). A
// UTF-16 file (a Windows editor's "Unicode") is refused as such. A missing
// file is no error: it holds no values.
//
// A program that knows which sections and keys it reads has the reader refuse
// every other one (CheckKnown), so that a misspelt key is not ignored.
#pragma once

#include "platform/rtl/sysutils.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <climits>

class EIniFileError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EIniFileError"); }
};

// A section a program reads and its keys, in the order messages name them.
struct TIniSection {
    QString Name;
    QStringList Keys;
};

class TIniFile {
public:
    TIniFile() = default;
    // Reads the file; missing, it holds no values. Raises EIniFileError when
    // the file exists but cannot be read or breaks the rules above.
    explicit TIniFile(const QString& path);
    // The same rules over text in memory; name stands for the file in messages.
    static TIniFile FromText(const QByteArray& text, const QString& name);

    const QString& FileName() const { return path_; }
    bool Contains(const QString& section, const QString& key) const;
    // The value, or def when the key is not in the section.
    QString Value(const QString& section, const QString& key, const QString& def = QString()) const;
    // The value as a decimal integer from min to max, or def when the key is
    // missing or its value empty. Any other value (letters, a number with
    // text after it, one out of range) raises EIniFileError naming its line.
    int IntValue(const QString& section, const QString& key, int def, int min = INT_MIN, int max = INT_MAX) const;
    // The line of the file that gives the key, 0 when none does.
    int Line(const QString& section, const QString& key) const;
    // Raises EIniFileError for the first section or key of the file (in the
    // file's order) that is not in known, naming what the section takes.
    void CheckKnown(const QList<TIniSection>& known) const;

private:
    struct Entry {
        QString value;
        int line = 0;
    };
    void Parse(const QByteArray& text);
    EIniFileError ErrorAt(int line, const QString& what) const;

    QString path_;
    QMap<QString, QMap<QString, Entry>> sections_;
    QList<std::pair<QString, int>> headers_;  // every section header and its line
};

// Where a program's settings file is looked for, in this order:
//   1. the file named by the environment variable envVar, when it is set and
//      not empty (and then nowhere else: a file named on purpose is never
//      swapped for another one);
//   2. $XDG_CONFIG_HOME/<folder>/<fileName> (by default ~/.config);
//   3. <dir>/<folder>/<fileName> for each folder of $XDG_CONFIG_DIRS (by
//      default /etc/xdg);
//   4. fileName in the executable's folder (also before any application
//      object exists).
// Relative or empty entries of the XDG variables are skipped, as the XDG
// base directory rules say.
struct TSettingsLookup {
    QString Found;       // the first place that exists, empty when none does
    QStringList Looked;  // every place looked at, in order, up to Found
};
TSettingsLookup FindSettingsFile(const char* envVar, const QString& folder, const QString& fileName);
