#include "platform/rtl/settings.h"
#include "tests/fixtures/testdb.h"
#include "tests/fixtures/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Points VODODODIZO_SETTINGS at a file of the test's own; afterwards the
// settings are read again from whatever the environment named before.
class SettingsTest : public ::testing::Test {
protected:
    QString Write(const QByteArray& text)
    {
        const QString path = dir_.filePath(QStringLiteral("test.ini"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        env_.emplace("VODODODIZO_SETTINGS", QFile::encodeName(path));
        TSettings::Instance().Reload();
        return path;
    }
    void TearDown() override
    {
        env_.reset();
        TSettings::Instance().Reload();
    }

    QTemporaryDir dir_;
    std::optional<testdb::ScopedEnv> env_;
};

TEST_F(SettingsTest, ReadsEveryDocumentedKey)
{
    const QString path = Write(
        "[conVuxMob]\nServer=central.example\nPort=6432\nDatabase=dir_db\n"
        "[conVuxGen]\nServer=central.example\nPort=6433\nDatabase=gen_db\n"
        "[conVux]\nServer=10.0.0.5\nPort=5433\nDatabase=firma7\n"
        "[Account]\nUserName=svc\nPassword=s3cret\n"
        "[Login]\nServicePassword=svcpass\n"
        "[Sounds]\nHost=files.example:8443\nCAFile=/etc/ssl/extra.pem\n");
    const TSettings& s = TSettings::Instance();
    EXPECT_EQ(s.FilePath(), path);

    const TConnectionSettings mob = s.Connection(QStringLiteral("conVuxMob"), QStringLiteral("vux_mob"));
    EXPECT_EQ(mob.Server, QStringLiteral("central.example"));
    EXPECT_EQ(mob.Port, 6432);
    EXPECT_EQ(mob.Database, QStringLiteral("dir_db"));
    const TConnectionSettings gen = s.Connection(QStringLiteral("conVuxGen"), QStringLiteral("vux_gen"));
    EXPECT_EQ(gen.Port, 6433);
    EXPECT_EQ(gen.Database, QStringLiteral("gen_db"));
    const TConnectionSettings vux = s.Connection(QStringLiteral("conVux"), QStringLiteral("vux1"));
    EXPECT_EQ(vux.Server, QStringLiteral("10.0.0.5"));
    EXPECT_EQ(vux.Port, 5433);
    EXPECT_EQ(vux.Database, QStringLiteral("firma7"));

    EXPECT_EQ(s.AccountUserName(), QStringLiteral("svc"));
    EXPECT_EQ(s.AccountPassword(), QStringLiteral("s3cret"));
    EXPECT_EQ(s.LoginServicePassword(), QStringLiteral("svcpass"));
    EXPECT_EQ(s.SoundsHost(), QStringLiteral("files.example:8443"));
    EXPECT_EQ(s.SoundsCAFile(), QStringLiteral("/etc/ssl/extra.pem"));
}

TEST_F(SettingsTest, MissingKeysAndMissingFileGiveTheDefaults)
{
    for (const bool fileExists : {true, false}) {
        SCOPED_TRACE(fileExists ? "empty file" : "no file");
        if (fileExists) {
            Write("[conVux]\nServer=only.server\n");
        } else {
            env_.emplace("VODODODIZO_SETTINGS", QFile::encodeName(dir_.filePath(QStringLiteral("absent.ini"))));
            TSettings::Instance().Reload();
        }
        const TSettings& s = TSettings::Instance();
        const TConnectionSettings mob = s.Connection(QStringLiteral("conVuxMob"), QStringLiteral("vux_mob"));
        EXPECT_EQ(mob.Port, 5432);
        EXPECT_EQ(mob.Database, QStringLiteral("vux_mob"));
        EXPECT_TRUE(mob.Server.isEmpty());
        const TConnectionSettings vux = s.Connection(QStringLiteral("conVux"), QStringLiteral("vux1"));
        EXPECT_EQ(vux.Server, fileExists ? QStringLiteral("only.server") : QString());
        EXPECT_EQ(vux.Port, 5432);
        EXPECT_EQ(vux.Database, QStringLiteral("vux1"));
        EXPECT_EQ(s.AccountUserName(), QStringLiteral("vux"));
        EXPECT_TRUE(s.AccountPassword().isEmpty());
        EXPECT_TRUE(s.LoginServicePassword().isEmpty());
        EXPECT_TRUE(s.SoundsHost().isEmpty());
        EXPECT_TRUE(s.SoundsCAFile().isEmpty());
    }
}

// How a value is written in the file and what the program gets. Passwords may
// hold commas and other punctuation; blanks around a value and ";" need
// double quotes.
TEST_F(SettingsTest, ValueSyntax)
{
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"Password=a,b", "a,b"},
        {"Password=p@ss=word#1", "p@ss=word#1"},
        {"Password=\"x;y\"", "x;y"},
        {"Password=\"  padded  \"", "  padded  "},
        {"Password=\"a, b\"", "a, b"},
        {"Password=  trimmed  ", "trimmed"},
        {"Password=\xC8\x99" "ir", "\xC8\x99" "ir"},  // UTF-8 text
        {"Password=", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        Write(QByteArray("[Account]\n") + c.line + "\n");
        EXPECT_EQ(TSettings::Instance().AccountPassword(), QString::fromUtf8(c.expected));
    }
}

// The example file that ships with the program sets every key.
TEST_F(SettingsTest, ExampleFileSetsEveryKey)
{
    env_.emplace("VODODODIZO_SETTINGS", QFile::encodeName(testdb::FixturePath("../../vOdoDodizo.ini.example")));
    TSettings::Instance().Reload();
    const TSettings& s = TSettings::Instance();
    const char* keys[][2] = {
        {"conVuxMob", "Server"}, {"conVuxMob", "Port"}, {"conVuxMob", "Database"},
        {"conVuxGen", "Server"}, {"conVuxGen", "Port"}, {"conVuxGen", "Database"},
        {"conVux", "Server"},    {"conVux", "Port"},    {"conVux", "Database"},
        {"Account", "UserName"}, {"Account", "Password"}, {"Login", "ServicePassword"},
        {"Sounds", "Host"},      {"Sounds", "CAFile"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(std::string(k[0]) + "/" + k[1]);
        EXPECT_NE(s.Value(k[0], k[1], "<missing>"), "<missing>");
    }
    EXPECT_EQ(s.Connection("conVuxMob", "?").Database, "vux_mob");
    EXPECT_EQ(s.Connection("conVuxGen", "?").Database, "vux_gen");
    EXPECT_EQ(s.Connection("conVux", "?").Database, "vux1");
    EXPECT_FALSE(s.LoginServicePassword().isEmpty());
}

TEST_F(SettingsTest, PortThatIsNotANumberFallsBackTo5432)
{
    Write("[conVux]\nPort=fivefourthreetwo\n[conVuxMob]\nPort= 6000 \n");
    EXPECT_EQ(TSettings::Instance().Connection(QStringLiteral("conVux"), QStringLiteral("vux1")).Port, 5432);
    EXPECT_EQ(TSettings::Instance().Connection(QStringLiteral("conVuxMob"), QStringLiteral("vux_mob")).Port, 6000);
}

TEST_F(SettingsTest, ReloadPicksUpAChangedFile)
{
    const QString path = Write("[Sounds]\nHost=old.example\n");
    EXPECT_EQ(TSettings::Instance().SoundsHost(), QStringLiteral("old.example"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Sounds]\nHost=new.example\n");
    f.close();
    TSettings::Instance().Reload();
    EXPECT_EQ(TSettings::Instance().SoundsHost(), QStringLiteral("new.example"));
}

// Without the environment variable the file is vOdoDodizo.ini beside the
// executable, not in the current folder, even before any application object
// exists (as in this test program).
TEST_F(SettingsTest, WithoutTheVariableTheFileLiesBesideTheExecutable)
{
    env_.emplace("VODODODIZO_SETTINGS", nullptr);
    const QString oldCwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    TSettings::Instance().Reload();
    const QString path = TSettings::Instance().FilePath();
    ASSERT_TRUE(QDir::setCurrent(oldCwd));

    const QString exeDir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("vOdoDodizo.ini"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), exeDir);
}

}  // namespace
