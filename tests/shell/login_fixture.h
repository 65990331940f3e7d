// Set-up of the login dialog's tests: a fresh application object with the
// connection module and the login dialog, the executable's name giving the
// title vodododizo, a home folder of the test's own (the memory file and the
// sound files live there), freshly loaded company databases and directory,
// and a recorder in place of the exception message box.
#pragma once

#include "platform/rtl/sysutils.h"
#include "platform/ui/forms.h"
#include "shell/settings.h"
#include "shell/u_dmCon.h"
#include "shell/u_mLogin.h"
#include "tests/fixtures/testdb.h"
#include "tests/fixtures/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

#include <memory>
#include <optional>

class LoginTest : public ::testing::Test {
public:
    static constexpr const char* kSounds[] = {"beepERR.mp3", "beepOK.mp3", "beepGata.mp3"};

    void SetUp() override
    {
        testdb::Server();  // fails loudly without the test server
        homeDir = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(homeDir->isValid());
        settingsEnv.reset();
        homeEnv.emplace("XDG_DATA_HOME", homeDir->path().toUtf8());
        serverSettings = qEnvironmentVariable("VODODODIZO_SETTINGS");
        TSettings::Instance().Reload();
        testdb::ResetDirectory();
        testdb::ResetBusiness(QStringLiteral("vux1"));
        testdb::ResetBusiness(QStringLiteral("vux2"));
    }

    void TearDown() override
    {
        DestroyProgram();
        settingsEnv.reset();
        homeEnv.reset();
        TSettings::Instance().Reload();
    }

    // The program's two modules as start-up makes them, under an executable
    // of the given name (the title derives from it).
    void CreateProgram(const QString& exeName = QStringLiteral("vOdoDodizo"))
    {
        DestroyProgram();
        Application->SetExceptionPresenter([this](const QString& text) { shown << text; });
        Application->SetExeName(QStringLiteral("/opt/vododo/") + exeName);
        // The dialog first, as at start-up: its directory query waits for dmCon.
        mLogin = CreateFormInstance<TmLogin>(Application);
        dmCon = CreateFormInstance<TdmCon>(Application);
    }

    void DestroyProgram()
    {
        ResetApplication();
        mLogin = nullptr;
        dmCon = nullptr;
    }

    // A settings file for the test server with the sound server's settings
    // replaced; the modules read it when they are created.
    void UseSoundServer(const QString& host, const QString& caFile)
    {
        QFile in(serverSettings);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << serverSettings.toStdString();
        QStringList lines;
        bool inSounds = false;
        for (const QString& line : QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'))) {
            if (line.startsWith(QLatin1Char('[')))
                inSounds = line.trimmed() == QLatin1String("[Sounds]");
            if (!inSounds)
                lines << line;
        }
        lines << QStringLiteral("[Sounds]") << QStringLiteral("Host=") + host << QStringLiteral("CAFile=") + caFile << QString();
        const QString path = settingsDir.filePath(QStringLiteral("vOdoDodizo.ini"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(lines.join(QLatin1Char('\n')).toUtf8());
        out.close();
        settingsEnv.emplace("VODODODIZO_SETTINGS", path.toUtf8());
        TSettings::Instance().Reload();
    }

    QString HomeFile(const QString& name) const { return QDir(homeDir->path()).filePath(name); }
    QString MemoryFile() const { return HomeFile(QStringLiteral("vuxmob.json")); }

    static QByteArray ReadFile(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static void WriteFile(const QString& path, const QByteArray& data)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
        ASSERT_EQ(f.write(data), data.size());
    }

    // The sound files present (empty), so showing the dialog needs no network.
    void PutSoundFiles()
    {
        for (const char* s : kSounds)
            WriteFile(HomeFile(QString::fromLatin1(s)), QByteArray());
    }

    // Shows the dialog (modelessly, so the test can act on it) and returns
    // the text of what its show handler raised, or an empty text.
    QString ShowDialog()
    {
        try {
            mLogin->Show();
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }
    void HideDialog() { mLogin->Hide(); }

    // What the operator does: keystrokes into a box, and the button.
    static void Type(TEdit* edit, const QString& text)
    {
        edit->SetFocus();
        for (QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(edit->LineEdit(), &press);
        }
    }
    static void PressEnter(TEdit* edit)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(edit->LineEdit(), &press);
    }

    // One login attempt with the boxes written by the program (the road reads
    // the boxes' texts); returns the message shown, empty after success.
    QString Attempt(const QString& company, const QString& user, const QString& password)
    {
        mLogin->Edit1->SetText(company);
        mLogin->Edit2->SetText(user);
        mLogin->Edit3->SetText(password);
        return Click();
    }
    QString Click()
    {
        const qsizetype before = shown.size();
        mLogin->Button1->Click();
        return shown.size() > before ? shown.last() : QString();
    }

    // Shows the dialog with its sound files present, for tests of the road.
    void OpenDialog(const QString& exeName = QStringLiteral("vOdoDodizo"))
    {
        PutSoundFiles();
        CreateProgram(exeName);
        ASSERT_EQ(ShowDialog(), QString());
    }

    static int Count(const QString& db, const QString& table)
    {
        return testdb::QueryValue(db, QStringLiteral("select count(*) from ") + table).toInt();
    }

    std::unique_ptr<QTemporaryDir> homeDir;  // XDG_DATA_HOME: a new one for every SetUp
    QTemporaryDir settingsDir;
    QString serverSettings;
    std::optional<testdb::ScopedEnv> homeEnv;
    std::optional<testdb::ScopedEnv> settingsEnv;
    QStringList shown;  // texts handed to the exception presenter
};
