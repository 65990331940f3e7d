// The program's settings file: every documented key, the defaults, values
// read exactly as written, and the names the program gives itself.
#include "shell/settings.h"
#include "shell/u_dmCon.h"
#include "tests/fixtures/testdb.h"
#include "tests/fixtures/testenv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <optional>

namespace {

// Points VODODODIZO_SETTINGS at a file of the test's own; afterwards the
// settings are read again from whatever the environment named before.
class SettingsTest : public ::testing::Test {
protected:
    // Writes the file and reads it as the settings.
    QString Write(const QByteArray& text)
    {
        // Goes through WriteFile and then Use, so the file is on disk before the environment names
        // it and Reload reads it. Tests that must catch the reload's error call WriteFile and set
        // the variable themselves.
        const QString path = WriteFile(QStringLiteral("test.ini"), text);
        Use(path);
        return path;
    }
    // Truncate matters because loops rewrite the same name, such as bad.ini. Without it, a shorter
    // text would keep the tail of the one before. The QFile closes when it leaves scope at the
    // return, so the text is flushed before any reload.
    QString WriteFile(const QString& name, const QByteArray& text)
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return path;
    }
    // emplace first destroys the previous guard, which restores the older value, and then records
    // that restored value. However often Use runs, the guard left in env_ still holds the value
    // from before the test.
    void Use(const QString& path)
    {
        env_.emplace("VODODODIZO_SETTINGS", QFile::encodeName(path));
        TSettings::Instance().Reload();
    }
    // The guard is released before the reload, so the singleton reads the settings the environment
    // named before the test. In the other order it would keep pointing into dir_, which is deleted
    // with the fixture.
    void TearDown() override
    {
        env_.reset();
        TSettings::Instance().Reload();
    }

    QTemporaryDir dir_;
    // Empty until the first Use; optional so that each emplace replaces the guard in place.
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
        "[Sounds]\nHost=files.example:8443\nCAFile=/etc/ssl/extra.pem\n"
        "[Database]\nCAFile=/etc/ssl/firma-ca.pem\n");
    const TSettings& s = TSettings::Instance();
    // The path comes back exactly as the environment variable gave it.
    EXPECT_EQ(s.FilePath(), path);

    // The second argument is the database used when the section has no Database key, as
    // MissingKeysGiveTheDefaults shows. Here the file's value wins.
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
    // The port after the colon stays part of the single Host string.
    EXPECT_EQ(s.SoundsHost(), QStringLiteral("files.example:8443"));
    EXPECT_EQ(s.SoundsCAFile(), QStringLiteral("/etc/ssl/extra.pem"));
    // An absolute CA path is returned unchanged, unlike the relative ones in the next test.
    EXPECT_EQ(s.DatabaseCAFile(), QStringLiteral("/etc/ssl/firma-ca.pem"));
}

// The program runs from whatever folder it was started in: a CA file named
// relatively lies beside the settings file, not in that folder.
TEST_F(SettingsTest, RelativeFilesLieBesideTheSettingsFile)
{
    // One path goes down into a subfolder and the other climbs above the settings folder.
    const QString path = Write("[Sounds]\nCAFile=certs/files.pem\n[Database]\nCAFile=../firma-ca.pem\n");
    const QDir beside = QFileInfo(path).absoluteDir();
    const QString cwd = QDir::currentPath();
    // If the working folder were the settings folder, both ways of resolving would agree and the
    // test would pass for the wrong reason.
    ASSERT_NE(QFileInfo(cwd).canonicalFilePath(), QFileInfo(beside.path()).canonicalFilePath());
    const TSettings& s = TSettings::Instance();
    // With the settings at /tmp/X/test.ini, this is /tmp/X/certs/files.pem.
    EXPECT_EQ(s.SoundsCAFile(), beside.filePath(QStringLiteral("certs/files.pem")));
    // The ".." must be folded, not just joined: /tmp/X/../firma-ca.pem is expected as
    // /tmp/firma-ca.pem.
    EXPECT_EQ(s.DatabaseCAFile(), QDir::cleanPath(beside.filePath(QStringLiteral("../firma-ca.pem"))));
    EXPECT_TRUE(QDir::isAbsolutePath(s.DatabaseCAFile()));
}

TEST_F(SettingsTest, MissingKeysGiveTheDefaults)
{
    // One text has no Port key and the other has an empty "Port=". Both must give 5432, so an
    // empty port counts as absent rather than as a bad port, which would be refused.
    for (const char* text : {"[conVux]\nServer=only.server\n", "[conVux]\nServer=only.server\nPort=\n"}) {
        SCOPED_TRACE(text);
        Write(text);
        const TSettings& s = TSettings::Instance();
        // The conVuxMob section is missing entirely: no server, port 5432, and the caller's
        // default database.
        const TConnectionSettings mob = s.Connection(QStringLiteral("conVuxMob"), QStringLiteral("vux_mob"));
        EXPECT_EQ(mob.Port, 5432);
        EXPECT_EQ(mob.Database, QStringLiteral("vux_mob"));
        EXPECT_TRUE(mob.Server.isEmpty());
        const TConnectionSettings vux = s.Connection(QStringLiteral("conVux"), QStringLiteral("vux1"));
        EXPECT_EQ(vux.Server, QStringLiteral("only.server"));
        EXPECT_EQ(vux.Port, 5432);
        EXPECT_EQ(vux.Database, QStringLiteral("vux1"));
        // UserName alone has a non-empty default; every other key defaults to empty.
        EXPECT_EQ(s.AccountUserName(), QStringLiteral("vux"));
        EXPECT_TRUE(s.AccountPassword().isEmpty());
        EXPECT_TRUE(s.LoginServicePassword().isEmpty());
        EXPECT_TRUE(s.SoundsHost().isEmpty());
        EXPECT_TRUE(s.SoundsCAFile().isEmpty());
        EXPECT_TRUE(s.DatabaseCAFile().isEmpty());
    }
}

// Without a settings file the program has no server to talk to: the error
// lists every place looked at, in order, and the values read before stay.
TEST_F(SettingsTest, NoFileFoundListsThePlacesLookedAt)
{
    // These values are read successfully first; the last check of each pass proves a failed reload
    // leaves them in place.
    Write("[Sounds]\nHost=kept.example\n");
    // The folder of the running executable is the last place searched. The assertion keeps a stray
    // file there from being found, which would stop the nowhere case from failing.
    const QString exeFile = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vOdoDodizo.ini"));
    ASSERT_FALSE(QFile::exists(exeFile));
    // named: the variable names a missing file, and that file is the only place listed. Otherwise
    // the variable is given nullptr and the search falls back to the XDG folders.
    struct Case {
        const char* name;
        bool named;
        QStringList places;
    } cases[] = {
        {"the named file is missing", true, {dir_.filePath(QStringLiteral("absent.ini"))}},
        {"nowhere",
         false,
         {dir_.filePath(QStringLiteral("home-cfg/vOdoDodizo/vOdoDodizo.ini")),
          dir_.filePath(QStringLiteral("sys1/vOdoDodizo/vOdoDodizo.ini")),
          dir_.filePath(QStringLiteral("sys2/vOdoDodizo/vOdoDodizo.ini")), exeFile}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.named)
            env_.emplace("VODODODIZO_SETTINGS", QFile::encodeName(c.places[0]));
        else
            env_.emplace("VODODODIZO_SETTINGS", nullptr);
        // The expected order is home-cfg, then sys1 and sys2 in the colon-separated order, each
        // with vOdoDodizo/vOdoDodizo.ini appended, then the executable's folder. These guards end
        // with each pass.
        testdb::ScopedEnv home("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("home-cfg"))));
        testdb::ScopedEnv dirs("XDG_CONFIG_DIRS", QFile::encodeName(dir_.filePath(QStringLiteral("sys1")) + ":" +
                                                                    dir_.filePath(QStringLiteral("sys2"))));
        // Lookup is static and only reports the candidates, so a wrong list shows up apart from
        // the message text.
        EXPECT_EQ(TSettings::Lookup().Looked, c.places);
        try {
            TSettings::Instance().Reload();
            // ADD_FAILURE rather than FAIL, so the loop and the check on the kept values still
            // run.
            ADD_FAILURE() << "no error";
        } catch (const EIniFileError& e) {
            const QStringList lines = e.Message().split(QLatin1Char('\n'));
            // Expects a heading plus one line per place. For the nowhere case that is six lines:
            // heading, four places and the advice.
            ASSERT_GE(lines.size(), c.places.size() + 1) << e.what();
            EXPECT_EQ(lines[0], "No settings file was found. The program looked for it here, in this order:");
            QStringList places;
            // Each place is indented by two blanks. The named case adds a suffix to its one line,
            // and the nowhere case adds a closing line of advice.
            for (const QString& p : c.places)
                places << QStringLiteral("  ") + p;
            if (c.named)
                places.last() += QStringLiteral(" (named by the environment variable VODODODIZO_SETTINGS)");
            else
                places << QStringLiteral("Put the file in one of these places, or name it in the environment "
                                         "variable VODODODIZO_SETTINGS.");
            EXPECT_EQ(lines.mid(1), places);
        }
        EXPECT_EQ(TSettings::Instance().SoundsHost(), QStringLiteral("kept.example"));
    }
}

// What people write by mistake is refused by line, naming the key and never
// showing the value: a key in the wrong case, a misspelt one, one in a
// section the program does not read, a port that is not a port.
TEST_F(SettingsTest, UnknownKeysAndBadPortsAreRefused)
{
    // line is the 1-based line the message must name; mentions is a fragment it must contain.
    struct Case {
        const char* name;
        const char* text;
        int line;
        const char* mentions;
    } cases[] = {
        {"password in lower case", "[Account]\nUserName=u\npassword=secret\n", 3,
         "no key password in [Account]; that section takes UserName, Password"},
        {"a misspelt key", "[conVux]\nServer=h\nDatabse=secret\n", 3, "that section takes Server, Port, Database"},
        {"a key of another section", "[Login]\nPassword=secret\n", 2, "that section takes ServicePassword"},
        {"an unknown section", "[Acount]\nPassword=secret\n", 1, "no section [Acount]"},
        {"letters", "[conVux]\nPort=secret\n", 2, "Port in [conVux]"},
        {"digits and a letter", "[conVuxMob]\nPort=5432x\n", 2, "Port in [conVuxMob]"},
        {"zero", "[conVuxGen]\nServer=h\nPort=0\n", 3, "from 1 to 65535"},
        {"too big", "[conVux]\nPort=65536\n", 2, "from 1 to 65535"},
        {"negative", "[conVux]\nPort=-5432\n", 2, "from 1 to 65535"},
    };
    // The password read before the bad files, checked again after each refusal.
    Write("[Account]\nPassword=before\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = WriteFile(QStringLiteral("bad.ini"), c.text);
        // Set directly rather than through Use, because Use would reload outside the try and the
        // error would escape.
        env_.emplace("VODODODIZO_SETTINGS", QFile::encodeName(path));
        try {
            TSettings::Instance().Reload();
            ADD_FAILURE() << "no error";
        } catch (const EIniFileError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("The settings file %1, line %2:").arg(path).arg(c.line)))
                << e.what();
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.mentions))) << e.what();
            // "secret" appears in the cases only as values, so its absence proves no value is
            // echoed. The next check does the same for the bad port.
            EXPECT_FALSE(e.Message().contains(QLatin1String("secret"))) << e.what();
            EXPECT_FALSE(e.Message().contains(QLatin1String("5432x"))) << e.what();
        }
        EXPECT_EQ(TSettings::Instance().AccountPassword(), QStringLiteral("before")) << "the values read before stay";
    }
}

// Passwords reach the program exactly as written: nothing is an escape,
// nothing is decoded; double quotes keep blanks at the ends and ';'.
TEST_F(SettingsTest, PasswordsAreReadExactly)
{
    // Backslashes, commas and later '=' and '#' are kept as written. Double quotes are dropped
    // only when they enclose the whole value. Unquoted blanks at the ends are trimmed, and an
    // empty value gives an empty password.
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"Password=ab\\cd", "ab\\cd"},
        {"Password=\\\\server\\share", "\\\\server\\share"},
        {"Password=@ByteArray(secret)", "@ByteArray(secret)"},
        {"Password=a,b", "a,b"},
        {"Password=a, b", "a, b"},
        {"Password=p@ss=word#1", "p@ss=word#1"},
        {"Password=\"x;y\"", "x;y"},
        {"Password=\"  padded  \"", "  padded  "},
        {"Password=say\"hi\"", "say\"hi\""},
        {"Password=  trimmed  ", "trimmed"},
        {"Password=\xC8\x99ir", "\xC8\x99ir"},
        {"Password=", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case rewrites test.ini and reloads it.
        Write(QByteArray("[Account]\n") + c.line + "\n");
        // Expected texts are decoded as UTF-8, so bytes beyond ASCII must be read as UTF-8 too.
        EXPECT_EQ(TSettings::Instance().AccountPassword(), QString::fromUtf8(c.expected));
    }
}

// The file is read where it is: no copy of it (service password included)
// goes to the temporary folder, so a temporary folder that cannot hold files
// (a plain file stands in its place) changes nothing.
TEST_F(SettingsTest, ReadInPlaceWithoutATemporaryCopy)
{
    // A plain file where TMPDIR points makes any attempt to create a temporary file there fail.
    const QString notAFolder = dir_.filePath(QStringLiteral("not-a-folder"));
    QFile f(notAFolder);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    testdb::ScopedEnv tmp("TMPDIR", QFile::encodeName(notAFolder));
    Write("[Account]\nPassword=s3cret\n");
    EXPECT_EQ(TSettings::Instance().AccountPassword(), QStringLiteral("s3cret"));
}

// A file that breaks the rules is refused as a whole, naming the line.
TEST_F(SettingsTest, ADuplicateKeyIsRefused)
{
    Write("[Account]\nPassword=first\n");
    const QString path = WriteFile(QStringLiteral("dup.ini"), "[Account]\nPassword=first\nPassword=second\n");
    env_.emplace("VODODODIZO_SETTINGS", QFile::encodeName(path));
    try {
        TSettings::Instance().Reload();
        FAIL() << "no error";
    } catch (const EIniFileError& e) {
        EXPECT_TRUE(e.Message().contains(path + QStringLiteral(", line 3:"))) << e.what();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Password"))) << e.what();
    }
    EXPECT_EQ(TSettings::Instance().AccountPassword(), QStringLiteral("first")) << "the values read before stay";
}

// The example file that ships with the program sets every key.
TEST_F(SettingsTest, ExampleFileSetsEveryKey)
{
    // The example file lies two folders above the fixtures.
    Use(testdb::FixturePath("../../vOdoDodizo.ini.example"));
    const TSettings& s = TSettings::Instance();
    // Fifteen section and key pairs.
    const char* keys[][2] = {
        {"conVuxMob", "Server"}, {"conVuxMob", "Port"}, {"conVuxMob", "Database"},
        {"conVuxGen", "Server"}, {"conVuxGen", "Port"}, {"conVuxGen", "Database"},
        {"conVux", "Server"},    {"conVux", "Port"},    {"conVux", "Database"},
        {"Account", "UserName"}, {"Account", "Password"}, {"Login", "ServicePassword"},
        {"Sounds", "Host"},      {"Sounds", "CAFile"},    {"Database", "CAFile"},
    };
    for (const auto& k : keys) {
        SCOPED_TRACE(std::string(k[0]) + "/" + k[1]);
        // The sentinel cannot be a real setting, so a different result proves the key was found in
        // the file.
        EXPECT_NE(s.Value(k[0], k[1], "<missing>"), "<missing>");
    }
    // With "?" as the default, these equalities prove the example file writes the database names
    // itself.
    EXPECT_EQ(s.Connection("conVuxMob", "?").Database, "vux_mob");
    EXPECT_EQ(s.Connection("conVuxGen", "?").Database, "vux_gen");
    EXPECT_EQ(s.Connection("conVux", "?").Database, "vux1");
    EXPECT_FALSE(s.LoginServicePassword().isEmpty());
}

TEST_F(SettingsTest, PortsFromOneTo65535)
{
    // 1 and 65535 are the bounds. " 6000 " shows that blanks around a port are trimmed before the
    // number is checked.
    Write("[conVux]\nPort=1\n[conVuxMob]\nPort= 6000 \n[conVuxGen]\nPort=65535\n");
    EXPECT_EQ(TSettings::Instance().Connection(QStringLiteral("conVux"), QStringLiteral("vux1")).Port, 1);
    EXPECT_EQ(TSettings::Instance().Connection(QStringLiteral("conVuxMob"), QStringLiteral("vux_mob")).Port, 6000);
    EXPECT_EQ(TSettings::Instance().Connection(QStringLiteral("conVuxGen"), QStringLiteral("vux_gen")).Port, 65535);
}

TEST_F(SettingsTest, ReloadPicksUpAChangedFile)
{
    // "old.example" and "new.example" are both eleven characters, so the rewrite keeps the file's
    // size.
    const QString path = Write("[Sounds]\nHost=old.example\n");
    EXPECT_EQ(TSettings::Instance().SoundsHost(), QStringLiteral("old.example"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("[Sounds]\nHost=new.example\n");  // same size, same moment
    f.close();
    // Reload must read the content again rather than judge it by size or time.
    TSettings::Instance().Reload();
    EXPECT_EQ(TSettings::Instance().SoundsHost(), QStringLiteral("new.example"));
}

// The connections tell the server who they are.
TEST_F(SettingsTest, ConnectionsNameTheProgramToTheServer)
{
    testdb::Server();  // fails loudly without the test server
    // Reloads from the settings file the environment names now.
    TSettings::Instance().Reload();
    TdmCon dm(nullptr);
    dm.AfterConstruction();
    dm.conVux->SSLOptions.Mode = smRequire;
    // pg_backend_pid picks out this very session in pg_stat_activity.
    TPgResultPtr r = dm.conVux->Exec("select application_name from pg_stat_activity where pid = pg_backend_pid()");
    // This is a fixed name, not the title: under test the title is "test_shell".
    EXPECT_STREQ(PQgetvalue(r.get(), 0, 0), "vOdoDodizo");
}

}  // namespace
