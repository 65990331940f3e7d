// Run-time library basics: the exception root, texts, paths and the OS test.
#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>

// Root of every exception the program raises. The message is what the
// application's default handler shows.
class Exception : public std::exception {
public:
    explicit Exception(QString message);
    ~Exception() override;
    const QString& Message() const { return message_; }
    void SetMessage(const QString& m);
    virtual QString ClassName() const { return QStringLiteral("Exception"); }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

// The operator stopped what was going on (a long read cancelled): the
// application's default handler shows nothing for it.
class EAbort : public Exception {
public:
    EAbort() : Exception(QStringLiteral("Operation aborted")) {}
    QString ClassName() const override { return QStringLiteral("EAbort"); }
};

class EConvertError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EConvertError"); }
};

class EInvalidCast : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EInvalidCast"); }
};

class EInOutError : public Exception {
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EInOutError"); }
};

// Base of everything that can be an event's Sender.
class TObject {
public:
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Folds only the ASCII letters A..Z; every other character is kept.
QString LowerCase(const QString& s);
// Encloses the text in single quotes, doubling each single quote inside it.
QString QuotedStr(const QString& s);
// Case-sensitive substring test.
bool ContainsStr(const QString& text, const QString& subText);
bool FileExists(const QString& path);
// The running program's file, as it was when the process started: a program
// file replaced or removed while the program runs (a redeployment) does not
// change it.
QString ExecutablePath();

enum class TOSPlatform { pfWindows, pfMacOS, pfIOS, pfAndroid, pfWinRT, pfLinux };
struct TOSVersion {
    static TOSPlatform Platform();
};

// Paths: the home folder of the program's own files and joining with exactly
// one separator.
struct TPath {
    // On Windows the roaming application-data folder; elsewhere the XDG data
    // folder ($XDG_DATA_HOME, else ~/.local/share). Created when missing.
    static QString GetHomePath();
    static QString Combine(const QString& folder, const QString& name);
};
