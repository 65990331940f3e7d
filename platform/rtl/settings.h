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
// not UTF-8. A missing file is no error: it holds no values.
#pragma once

#include "platform/rtl/sysutils.h"

#include <QByteArray>
#include <QMap>
#include <QString>

class EIniFileError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EIniFileError"); }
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
    // The value as a decimal integer, or def when it is missing or not one.
    int IntValue(const QString& section, const QString& key, int def) const;

private:
    void Parse(const QByteArray& text);

    QString path_;
    QMap<QString, QMap<QString, QString>> sections_;
};

// The settings file of a program: the file named by the environment variable
// envVar when it is set and not empty, else fileName in the executable's
// folder (also before any application object exists).
QString SettingsFilePath(const char* envVar, const QString& fileName);
