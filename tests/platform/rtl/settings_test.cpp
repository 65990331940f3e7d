// The INI reader: values as written, the double-quote rule, the file's
// encoding, and the lines it refuses.
#include "platform/rtl/settings.h"
#include "tests/fixtures/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The text of UTF-8 bytes, a leading byte-order mark included.
QString Utf8(const char* bytes)
{
    return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)(QByteArrayView(bytes));
}

class IniFileTest : public ::testing::Test {
protected:
    QString Write(const QByteArray& text, const QString& name = QStringLiteral("test.ini"))
    {
        const QString path = dir_.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return path;
    }
    QTemporaryDir dir_;
};

// What a line in the file gives. Backslashes, '@' and the like are plain
// characters; only blanks at either end go, and a double-quoted value is
// the text between the quotes.
TEST_F(IniFileTest, ValuesAreKeptAsWritten)
{
    struct Case {
        const char* line;
        const char* expected;
    } cases[] = {
        {"Password=ab\\cd", "ab\\cd"},
        {"Password=C:\\new\\table\\x41", "C:\\new\\table\\x41"},
        {"Password=trailing\\", "trailing\\"},
        {"Password=@ByteArray(abc)", "@ByteArray(abc)"},
        {"Password=@Variant(\\0\\0\\0\\x7f)", "@Variant(\\0\\0\\0\\x7f)"},
        {"Password=p@ss=word#1", "p@ss=word#1"},
        {"Password=a,b", "a,b"},
        {"Password=a, b ,c", "a, b ,c"},
        {"Password=ab\"cd\"", "ab\"cd\""},
        {"Password=\"x;y\"", "x;y"},
        {"Password=\";\"", ";"},
        {"Password=\"  padded\t\"", "  padded\t"},
        {"Password=\"\"", ""},
        {"Password=\"\"quoted\"\"", "\"quoted\""},
        {"Password=\"a\\\"", "a\\"},
        {"Password=  trimmed \t", "trimmed"},
        {"\tPassword =\tx y ", "x y"},
        {"Password=\xC8\x99ir \xC8\x9B\xC4\x83", "\xC8\x99ir \xC8\x9B\xC4\x83"},
        {"Password=", ""},
        {"Password=a\rb", "a\rb"},
        {"Password=\xEF\xBB\xBFmark", "\xEF\xBB\xBFmark"},  // a BOM inside a value stays
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        for (const char* eol : {"\n", "\r\n"}) {
            const TIniFile ini(Write(QByteArray("[Account]") + eol + c.line + eol + "UserName=u" + eol));
            EXPECT_TRUE(ini.Contains("Account", "Password"));
            EXPECT_EQ(ini.Value("Account", "Password", "<missing>"), Utf8(c.expected));
            EXPECT_EQ(ini.Value("Account", "UserName"), "u");
        }
    }
}

TEST_F(IniFileTest, CommentsSectionsAndNames)
{
    const TIniFile ini(Write("; a comment\n"
                             "# another\n"
                             "   ; indented comment\n"
                             "\n"
                             "[A]\n"
                             "Key=1\n"
                             "key=2\n"
                             "[ B ]\n"
                             "Key=3\n"
                             "[A]\n"
                             "Other=4\n"
                             "Last=no newline at the end"));
    EXPECT_EQ(ini.Value("A", "Key"), "1");
    EXPECT_EQ(ini.Value("A", "key"), "2");  // names are case-sensitive
    EXPECT_EQ(ini.Value("a", "Key", "-"), "-");
    EXPECT_EQ(ini.Value("B", "Key"), "3");
    EXPECT_EQ(ini.Value("A", "Other"), "4");  // a section given again adds keys
    EXPECT_EQ(ini.Value("A", "Last"), "no newline at the end");
    EXPECT_FALSE(ini.Contains("A", "; a comment"));
    EXPECT_FALSE(ini.Contains("B", "Other"));
}

TEST_F(IniFileTest, Utf8WithAndWithoutAByteOrderMark)
{
    const QByteArray body = "[S\xC8\x98]\nNume=Bra\xC8\x99ov\n";
    for (const QByteArray& text : {body, QByteArray("\xEF\xBB\xBF") + body}) {
        SCOPED_TRACE(text.startsWith('\xEF') ? "with BOM" : "without BOM");
        const TIniFile ini(Write(text));
        EXPECT_EQ(ini.Value(QString::fromUtf8("S\xC8\x98"), "Nume"), QString::fromUtf8("Bra\xC8\x99ov"));
    }
    // A BOM before a key of the first line is skipped as well.
    EXPECT_EQ(TIniFile::FromText("\xEF\xBB\xBF[A]\nK=v\n", "mem").Value("A", "K"), "v");
}

TEST_F(IniFileTest, IntegerValues)
{
    const TIniFile ini(Write("[S]\nPort=6432\nSpaced= 6000 \nWord=fivefourthreetwo\nEmpty=\nBig=99999999999\n"));
    EXPECT_EQ(ini.IntValue("S", "Port", 1), 6432);
    EXPECT_EQ(ini.IntValue("S", "Spaced", 1), 6000);
    EXPECT_EQ(ini.IntValue("S", "Word", 1), 1);
    EXPECT_EQ(ini.IntValue("S", "Empty", 1), 1);
    EXPECT_EQ(ini.IntValue("S", "Big", 1), 1);
    EXPECT_EQ(ini.IntValue("S", "Missing", 1), 1);
}

TEST_F(IniFileTest, AMissingFileHoldsNoValues)
{
    const QString path = dir_.filePath(QStringLiteral("absent.ini"));
    const TIniFile ini(path);
    EXPECT_EQ(ini.FileName(), path);
    EXPECT_FALSE(ini.Contains("Account", "Password"));
    EXPECT_EQ(ini.Value("Account", "Password", "def"), "def");
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsAnError)
{
    const QString path = dir_.filePath(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir().mkdir(path));
    try {
        TIniFile ini(path);
        FAIL() << "no error";
    } catch (const EIniFileError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.what();
    }
}

// Lines the reader refuses: the message names the file and the line, and
// never shows the value (it may be a password).
TEST_F(IniFileTest, RefusedLinesNameFileAndLine)
{
    struct Case {
        const char* name;
        QByteArray text;
        int line;
        const char* reason;
    } cases[] = {
        {"duplicate key", "[Account]\nPassword=secret1\nUserName=u\nPassword=secret2\n", 4, "given twice"},
        {"duplicate key in a repeated section", "[Account]\nPassword=secret1\n[Other]\n[Account]\nPassword=secret2\n", 5,
         "given twice"},
        {"unquoted ';'", "[Account]\nPassword=secret;old\n", 2, "double quotes"},
        {"unquoted ';' after a blank", "[Account]\nPassword=secret ; the old one\n", 2, "double quotes"},
        {"open quote", "[Account]\nPassword=\"secret\n", 2, "double quote"},
        {"a lone quote", "[Account]\nPassword=\"\n", 2, "double quote"},
        {"key before any section", "Password=secret\n[Account]\n", 1, "before any [section]"},
        {"no '='", "[Account]\nsecret\n", 2, "neither"},
        {"no key", "[Account]\n=secret\n", 2, "without a key"},
        {"section without ']'", "[Account\nPassword=secret\n", 1, "']'"},
        {"text after a section", "[Account] ; comment\n", 1, "after the section"},
        {"empty section name", "[ ]\n", 1, "without a name"},
        {"not UTF-8", "[Account]\nUserName=u\nPassword=s\xE9\x63ret\n", 3, "not UTF-8"},
        {"NUL byte", QByteArray("[Account]\nPassword=sec") + '\0' + "ret\n", 2, "NUL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(c.text);
        try {
            TIniFile ini(path);
            ADD_FAILURE() << "no error";
        } catch (const EIniFileError& e) {
            const QString m = e.Message();
            EXPECT_TRUE(m.contains(path)) << e.what();
            EXPECT_TRUE(m.contains(QStringLiteral("line %1:").arg(c.line))) << e.what();
            EXPECT_TRUE(m.contains(QLatin1String(c.reason))) << e.what();
            EXPECT_FALSE(m.contains(QLatin1String("secret"))) << e.what();
            EXPECT_EQ(e.ClassName(), "EIniFileError");
        }
    }
}

// Without the variable the file is the named one beside the executable, not
// in the current folder, even before any application object exists (as in
// this test program).
TEST_F(IniFileTest, SettingsFilePathFromTheVariableElseBesideTheExecutable)
{
    {
        testdb::ScopedEnv env("VDZ_TEST_SETTINGS_FILE", "/etc/some/where.ini");
        EXPECT_EQ(SettingsFilePath("VDZ_TEST_SETTINGS_FILE", "prog.ini"), "/etc/some/where.ini");
    }
    for (const char* value : {static_cast<const char*>(nullptr), ""}) {
        testdb::ScopedEnv env("VDZ_TEST_SETTINGS_FILE", value);
        const QString oldCwd = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(dir_.path()));
        const QString path = SettingsFilePath("VDZ_TEST_SETTINGS_FILE", "prog.ini");
        ASSERT_TRUE(QDir::setCurrent(oldCwd));
        const QString exeDir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
        EXPECT_EQ(path, QDir(exeDir).filePath("prog.ini"));
    }
}

}  // namespace
