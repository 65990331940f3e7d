// Shared set-up of the program's start-up and menu tests: the real forms and
// data modules, registered and created as the program's entry does it, a
// temporary home folder for the program, the test server's settings file and
// a recorder in place of the exception message box.
#pragma once

#include "documents/u_dmVux_cl.h"
#include "platform/data/pgconnection.h"
#include "platform/rtl/units.h"
#include "platform/ui/forms.h"
#include "shell/program.h"
#include "shell/settings.h"
#include "shell/u_dmCon.h"
#include "shell/u_mLogin.h"
#include "shell/u_wMenuSmsDravon.h"
#include "sms/u_mFilterDs.h"
#include "sms/u_wLogCron.h"
#include "sms/u_wSmsNrMobil.h"
#include "sms/u_wSmsTipMesaj.h"
#include "tests/fixtures/testdb.h"
#include "tests/fixtures/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = testdb::Server();  // fails loudly without the test server
        ASSERT_TRUE(home.isValid() && scratch.isValid());
        homeEnv = std::make_unique<testdb::ScopedEnv>("XDG_DATA_HOME", home.path().toUtf8());
        UseSettings(server.settingsFile);
        PutSoundFiles();
        ResetApplication();
        Application->SetExceptionPresenter([this](const QString& text) { shown << text; });
    }

    void TearDown() override
    {
        // Operator code scheduled by this test that has not run yet runs now,
        // so that what it reports belongs to this test.
        ProcessEvents();
        ResetApplication();
        settingsEnv.reset();
        homeEnv.reset();
        TSettings::Instance().Reload();
    }

    void UseSettings(const QString& file)
    {
        settingsEnv.reset();
        settingsEnv = std::make_unique<testdb::ScopedEnv>("VODODODIZO_SETTINGS", file.toUtf8());
        TSettings::Instance().Reload();
    }

    // The test server's settings file with another [Sounds] section: the
    // sound files come from soundsHost, trusting caFile.
    QString WriteSettings(const QString& soundsHost, const QString& caFile)
    {
        QFile original(server.settingsFile);
        EXPECT_TRUE(original.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(original.readAll());
        const qsizetype sounds = text.indexOf(QLatin1String("[Sounds]"));
        if (sounds >= 0)
            text.truncate(sounds);
        text += QStringLiteral("\n[Sounds]\nHost=%1\nCAFile=%2\n").arg(soundsHost, caFile);
        const QString path = scratch.filePath(QStringLiteral("vOdoDodizo.ini"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        return path;
    }

    // The login dialog fetches these when they are missing from the home
    // folder; with them present it needs no network.
    static QStringList SoundFiles() { return {"beepERR.mp3", "beepOK.mp3", "beepGata.mp3"}; }
    void PutSoundFiles()
    {
        for (const QString& name : SoundFiles()) {
            QFile f(QDir(home.path()).filePath(name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("ID3");
        }
    }
    void RemoveSoundFiles()
    {
        for (const QString& name : SoundFiles())
            QFile::remove(QDir(home.path()).filePath(name));
    }

    // Starts the program; once its event loop runs, `whileRunning` acts as
    // the operator, then the program ends. Returns Run's exit code.
    int RunProgram(const std::function<void()>& whileRunning)
    {
        RegisterProgram();
        Later([whileRunning] {
            try {
                whileRunning();  // a failed ASSERT returns from here only
            } catch (...) {
                ADD_FAILURE() << "exception left the test's operator code";
            }
            Application->Terminate();
        });
        return Application->Run();
    }

    // The next modal showing of the login dialog ends with this result, as if
    // the operator had completed it; the menu's result procedure sees it.
    static void NextLoginEndsWith(TModalResult result, const QString& company = QString())
    {
        Later([result, company] {
            if (!mLogin->IsModal()) {
                ADD_FAILURE() << "the login dialog is not shown";
                return;
            }
            if (result == mrOk)
                dmCon->glNumeFirma = company;
            mLogin->SetModalResult(result);
        });
    }
    // The next modal showing of the login dialog is closed with its close box.
    static void NextLoginIsClosed()
    {
        Later([] {
            if (!mLogin->IsModal()) {
                ADD_FAILURE() << "the login dialog is not shown";
                return;
            }
            mLogin->Close();
        });
    }

    // Every instance the application owns, in creation order.
    static QStringList InstanceNames()
    {
        QStringList names;
        for (TComponent* c : Application->Components())
            names << c->Name();
        return names;
    }
    // Every connection component of every instance.
    static std::vector<TPgConnection*> AllConnections()
    {
        std::vector<TPgConnection*> all;
        for (TComponent* module : Application->Components())
            for (TComponent* c : module->Components())
                if (auto* con = dynamic_cast<TPgConnection*>(c))
                    all.push_back(con);
        return all;
    }

    static void Later(std::function<void()> code) { QTimer::singleShot(0, std::move(code)); }
    static void ProcessEvents() { QCoreApplication::processEvents(); }

    testdb::ServerParams server;
    QTemporaryDir home;     // the program's home folder (XDG_DATA_HOME)
    QTemporaryDir scratch;  // settings files written by a test
    std::unique_ptr<testdb::ScopedEnv> homeEnv;
    std::unique_ptr<testdb::ScopedEnv> settingsEnv;
    QStringList shown;  // texts handed to the exception presenter
};
