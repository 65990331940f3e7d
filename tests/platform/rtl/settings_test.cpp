// The INI reader: values as written, the double-quote rule, the file's
// encoding, and the lines it refuses.
#include "platform/rtl/settings.h"
#include "tests/fixtures/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QCoreApplication>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <optional>
#include <gtest/gtest.h>

namespace {

// The text of UTF-8 bytes, a leading byte-order mark included.
QString Utf8(const char* bytes)
{
    // ConvertInitialBom keeps a leading byte-order mark as a character rather than dropping it, so
    // an expected value that starts with one still has it.
    return QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom)(QByteArrayView(bytes));
}

class IniFileTest : public ::testing::Test {
protected:
    // Writes the bytes unchanged into the fixture's temporary folder and returns the path.
    // Truncate makes a second write under the same name replace the first.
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
    // Each line is placed between a section header and a following key, once with LF and once with
    // CRLF line ends. The value must neither spill into the next line nor keep the CR of a CRLF,
    // yet a lone CR inside a value stays.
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
            // TIniFile reads the file when it is constructed; each pass of the eol loop rewrites
            // test.ini before reading it.
            const TIniFile ini(Write(QByteArray("[Account]") + eol + c.line + eol + "UserName=u" + eol));
            EXPECT_TRUE(ini.Contains("Account", "Password"));
            // The default "<missing>" would show if the line had not been read as the key.
            EXPECT_EQ(ini.Value("Account", "Password", "<missing>"), Utf8(c.expected));
            // UserName must still read as u, so the line before it neither swallowed nor broke the
            // next one.
            EXPECT_EQ(ini.Value("Account", "UserName"), "u");
        }
    }
}

TEST_F(IniFileTest, CommentsSectionsAndNames)
{
    // Lines starting with ';' or '#', indented or not, are comments, and the blank line is
    // skipped. The last line has no newline.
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
    // Section names are case-sensitive as well: [a] is not [A].
    EXPECT_EQ(ini.Value("a", "Key", "-"), "-");
    // Blanks inside the brackets go: [ B ] is section B.
    EXPECT_EQ(ini.Value("B", "Key"), "3");
    EXPECT_EQ(ini.Value("A", "Other"), "4");  // a section given again adds keys
    EXPECT_EQ(ini.Value("A", "Last"), "no newline at the end");
    EXPECT_FALSE(ini.Contains("A", "; a comment"));
    // Keys stay with their own section: Other was given under the repeated [A], not under [B].
    EXPECT_FALSE(ini.Contains("B", "Other"));
}

TEST_F(IniFileTest, Utf8WithAndWithoutAByteOrderMark)
{
    // The same body is read with and without a UTF-8 byte-order mark; the non-ASCII section name
    // and value must decode the same either way.
    const QByteArray body = "[S\xC8\x98]\nNume=Bra\xC8\x99ov\n";
    for (const QByteArray& text : {body, QByteArray("\xEF\xBB\xBF") + body}) {
        SCOPED_TRACE(text.startsWith('\xEF') ? "with BOM" : "without BOM");
        const TIniFile ini(Write(text));
        EXPECT_EQ(ini.Value(QString::fromUtf8("S\xC8\x98"), "Nume"), QString::fromUtf8("Bra\xC8\x99ov"));
    }
    // A BOM before a key of the first line is skipped as well.
    EXPECT_EQ(TIniFile::FromText("\xEF\xBB\xBF[A]\nK=v\n", "mem").Value("A", "K"), "v");
}

// Whole numbers: decimal digits with an optional minus sign and nothing else.
// An empty or missing value gives the default; anything else is refused by
// line, without showing the value.
TEST_F(IniFileTest, IntegerValues)
{
    // Blanks around the digits and one pair of enclosing double quotes go before parsing, leading
    // zeros are accepted, and an empty value gives the default, here 1.
    struct Good {
        const char* value;
        int expected;
    } good[] = {{"6432", 6432}, {" 6000 ", 6000}, {"\"6001\"", 6001}, {"", 1}, {"-7", -7}, {"0", 0}, {"007", 7}};
    for (const Good& c : good) {
        SCOPED_TRACE(c.value);
        const TIniFile ini(Write(QByteArray("[S]\nOther=x\nPort=") + c.value + "\n"));
        EXPECT_EQ(ini.IntValue("S", "Port", 1), c.expected);
    }
    // A key missing from its section gives the default as well.
    EXPECT_EQ(TIniFile::FromText("[S]\n", "mem").IntValue("S", "Port", 1), 1);
    // The last two arguments are the accepted range, with both ends included, so 65535 is
    // accepted.
    EXPECT_EQ(TIniFile::FromText("[S]\nPort=65535\n", "mem").IntValue("S", "Port", 1, 1, 65535), 65535);

    // Each is refused: letters, a space between digits, a plus sign, hex, an exponent, a lone
    // minus, a number too big for int, and a quoted value with a blank inside the quotes.
    for (const char* value : {"abc", "5432x", "54 32", "+5432", "0x10", "5e3", "-", "99999999999", "\xEF\xBC\x95",
                              "\" 6000\""}) {
        SCOPED_TRACE(value);
        const QString path = Write(QByteArray("[S]\nOther=x\nPort=") + value + "\n");
        try {
            TIniFile(path).IntValue("S", "Port", 1);
            ADD_FAILURE() << "no error";
        } catch (const EIniFileError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("The settings file %1, line 3:").arg(path))) << e.what();
            EXPECT_TRUE(e.Message().contains(QLatin1String("Port"))) << e.what();
            if (qstrlen(value) > 2)  // "-" is in the message's range
                EXPECT_FALSE(e.Message().contains(QString::fromUtf8(value).trimmed().remove('"'))) << e.what();
        }
    }
    // Each is a valid integer but lies outside 1..65535: 0 and -1 below it, 65536 above it.
    for (const char* value : {"0", "65536", "-1"}) {
        SCOPED_TRACE(value);
        // FromText is outside EXPECT_THROW, so these texts parse; only the range check in IntValue
        // throws.
        const TIniFile ini = TIniFile::FromText(QByteArray("[S]\nPort=") + value + "\n", "mem");
        EXPECT_THROW(ini.IntValue("S", "Port", 5432, 1, 65535), EIniFileError);
    }
}

TEST_F(IniFileTest, AMissingFileHoldsNoValues)
{
    // A missing file is not an error: it reads as empty, keeps its name, and is not created by
    // being read.
    const QString path = dir_.filePath(QStringLiteral("absent.ini"));
    const TIniFile ini(path);
    EXPECT_EQ(ini.FileName(), path);
    EXPECT_FALSE(ini.Contains("Account", "Password"));
    EXPECT_EQ(ini.Value("Account", "Password", "def"), "def");
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(IniFileTest, AFileThatCannotBeReadIsAnError)
{
    // A folder at the path exists but cannot be read as a file, unlike a missing one, so
    // construction throws with the path in the message.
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
    // Encodes the same two CRLF lines as UTF-16 in either byte order, with or without a byte-order
    // mark, and returns the raw bytes to write.
    auto utf16 = [](QStringConverter::Encoding e, bool bom) {
        QStringEncoder enc(e, bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        return QByteArray(enc(QStringLiteral("[Account]\r\nPassword=secret\r\n")));
    };
    const char* const utf16Reason = "is UTF-16 text (what a Windows editor calls \"Unicode\"): save it as UTF-8";
    // Each refused value contains "secret", so the check at the end shows that no message quotes
    // the value. A repeated section counts as the same section, so a key given under both copies
    // is a duplicate.
    struct Case {
        const char* name;
        QByteArray text;
        int line;  // 0: the file as a whole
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
        // A value, key or section name that ends in a byte that is not UTF-8
        // (Windows-1250 "parolă", Latin-1 "café") or in a character cut short.
        {"Windows-1250 at a value's end", "[Account]\nPassword=secretparol\xE3\n", 2, "not UTF-8"},
        {"Latin-1 at a value's end", "[Account]\nPassword=secretcaf\xE9\r\n", 2, "not UTF-8"},
        {"cut-short character at the file's end", "[Account]\nPassword=secret\xC8", 2, "not UTF-8"},
        {"quoted value ending in Latin-1", "[Account]\nPassword=\"secretcaf\xE9\"\n", 2, "not UTF-8"},
        {"section name ending in Windows-1250", "[Set\xE3]\nK=v\n", 1, "not UTF-8"},
        {"key ending in Latin-1", "[Account]\nParol\xE9=v\n", 2, "not UTF-8"},
        {"NUL byte", QByteArray("[Account]\nPassword=sec") + '\0' + "ret\n", 2, "NUL"},
        // Saved as UTF-16 (a Windows editor's "Unicode"): named as such, not
        // as a line holding NUL bytes.
        {"UTF-16 little-endian with BOM", utf16(QStringConverter::Utf16LE, true), 0, utf16Reason},
        {"UTF-16 big-endian with BOM", utf16(QStringConverter::Utf16BE, true), 0, utf16Reason},
        {"UTF-16 little-endian without BOM", utf16(QStringConverter::Utf16LE, false), 0, utf16Reason},
        {"UTF-16 big-endian without BOM", utf16(QStringConverter::Utf16BE, false), 0, utf16Reason},
        {"a UTF-16 BOM alone", QByteArray("\xFF\xFE"), 0, utf16Reason},
    };
    // The refusal must come when the file is constructed; ADD_FAILURE marks a file that was read
    // without an error.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(c.text);
        try {
            TIniFile ini(path);
            ADD_FAILURE() << "no error";
        } catch (const EIniFileError& e) {
            const QString m = e.Message();
            EXPECT_TRUE(m.contains(path)) << e.what();
            if (c.line > 0)
                EXPECT_TRUE(m.contains(QStringLiteral("line %1:").arg(c.line))) << e.what();
            EXPECT_TRUE(m.contains(QLatin1String(c.reason))) << e.what();
            EXPECT_FALSE(m.contains(QLatin1String("secret"))) << e.what();
            // ClassName must give the exception's own class name.
            EXPECT_EQ(e.ClassName(), "EIniFileError");
        }
    }
}

// A NUL byte in a UTF-8 file is that, not UTF-16.
TEST_F(IniFileTest, ANulByteIsNamed)
{
    try {
        TIniFile::FromText(QByteArray("[A]\nK=a") + '\0' + "b\n", "mem");
        ADD_FAILURE() << "no error";
    } catch (const EIniFileError& e) {
        // The message names the line and the NUL byte, not UTF-16.
        EXPECT_TRUE(e.Message().contains(QLatin1String("line 2: the line holds a NUL byte"))) << e.what();
    }
}

// With the sections and keys a program reads, any other is refused at its
// line, naming it and what its section takes. Names are case-sensitive.
TEST_F(IniFileTest, UnknownSectionsAndKeysAreRefused)
{
    // Each TIniSection pairs a section name with the keys it takes; messages list sections and
    // keys in this list's order.
    const QList<TIniSection> known = {{"Account", {"UserName", "Password"}}, {"Sounds", {"Host"}}};
    struct Case {
        const char* name;
        QByteArray text;
        int line;  // 0: accepted
        const char* mentions;
    } cases[] = {
        {"known only", "[Account]\nUserName=u\nPassword=secret\n[Sounds]\nHost=h\n", 0, ""},
        {"a known section without keys", "[Sounds]\n", 0, ""},
        {"lower-case key", "[Account]\nUserName=u\npassword=secret\n", 3,
         "no key password in [Account]; that section takes UserName, Password"},
        {"a key of another section", "[Sounds]\nHost=h\nPassword=secret\n", 3, "no key Password in [Sounds]; that section takes Host"},
        {"a misspelt key", "[Account]\nPasword=secret\n", 2, "Pasword"},
        {"unknown section", "[Account]\nUserName=u\n[Acount]\nPassword=secret\n", 3,
         "no section [Acount]; its sections are [Account], [Sounds]"},
        {"lower-case section", "[account]\n", 1, "[account]"},
        {"the first offence in the file", "[Account]\nUserName=u\n[Account]\nUSERNAME=secret\n[Other]\n", 4, "USERNAME"},
        {"the first offence, a section", "[Other]\n[Account]\nuser=secret\n", 1, "[Other]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // FromText accepts all these texts, so it is outside the try; only CheckKnown refuses. The
        // given file name takes the place of a path in the message. When a file has several
        // offences, the one on the earliest line is reported, whether a key or a section.
        const TIniFile ini = TIniFile::FromText(c.text, "known.ini");
        if (c.line == 0) {
            EXPECT_NO_THROW(ini.CheckKnown(known));
            continue;
        }
        try {
            ini.CheckKnown(known);
            ADD_FAILURE() << "no error";
        } catch (const EIniFileError& e) {
            // The message must begin with the name given to FromText and the offending line.
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("The settings file known.ini, line %1:").arg(c.line)))
                << e.what();
            EXPECT_TRUE(e.Message().contains(QLatin1String(c.mentions))) << e.what();
            EXPECT_FALSE(e.Message().contains(QLatin1String("secret"))) << e.what();
        }
    }
}

// Where a settings file is looked for, in order, and which one is taken. The
// test's own variable stands for the program's; "T" in a variable's value is
// the test's folder.
TEST_F(IniFileTest, SettingsFileLookupOrder)
{
    const QString t = dir_.path();
    // /proc/self/exe resolves to the running test binary, so beside is a file named like the
    // settings file next to it.
    const QString exeDir = QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
    // The process id in the file name keeps separate runs from sharing files beside the binary.
    const QString file = QStringLiteral("vdz-lookup-%1.ini").arg(QCoreApplication::applicationPid());
    const QString rel = QStringLiteral("vdz-lookup-app/") + file;
    const QString named = t + QStringLiteral("/named.ini"), home = t + QStringLiteral("/home/.config/") + rel,
                  cfg = t + QStringLiteral("/cfg/") + rel, d1 = t + QStringLiteral("/d1/") + rel,
                  d2 = t + QStringLiteral("/d2/") + rel, etc = QStringLiteral("/etc/xdg/") + rel,
                  beside = exeDir + QLatin1Char('/') + file;
    // The test cannot create files under /etc/xdg, so it needs this file to be absent; the cases
    // that look there expect it not found.
    ASSERT_FALSE(QFileInfo::exists(etc));
    // looked lists every path tried, in order, up to and including the one found; found is empty
    // when none exists. A named file that is missing stops the search. An empty or relative
    // XDG_CONFIG_HOME falls back to ~/.config, and empty or relative entries of XDG_CONFIG_DIRS
    // are skipped; a trailing slash gives no doubled separator.
    struct Case {
        const char* name;
        const char* variable;  // the settings variable; nullptr: unset
        const char* configHome;
        const char* configDirs;
        QStringList present;  // files that exist
        QStringList looked;
        QString found;
    } cases[] = {
        {"the named file, before all others", "T/named.ini", "T/cfg", "T/d1", {named, cfg, d1, beside}, {named}, named},
        {"a named file that is missing: nowhere else", "T/named.ini", "T/cfg", "T/d1", {cfg, d1, beside}, {named}, {}},
        {"an empty variable counts as unset", "", "T/cfg", "T/d1", {cfg, d1, beside}, {cfg}, cfg},
        {"XDG_CONFIG_HOME before XDG_CONFIG_DIRS", nullptr, "T/cfg", "T/d1", {cfg, d1, beside}, {cfg}, cfg},
        {"XDG_CONFIG_HOME unset: ~/.config", nullptr, nullptr, "T/d1", {home, d1}, {home}, home},
        {"XDG_CONFIG_HOME empty: ~/.config", nullptr, "", "T/d1", {home, d1}, {home}, home},
        {"XDG_CONFIG_HOME relative: ~/.config", nullptr, "cfg", "T/d1", {home}, {home}, home},
        {"each folder of XDG_CONFIG_DIRS in order", nullptr, "T/cfg", "T/d1:T/d2", {d1, d2, beside}, {cfg, d1}, d1},
        {"the second folder; empty and relative ones skipped", nullptr, "T/cfg", "T/d1::d1:T/d2/", {d2, beside},
         {cfg, d1, d2}, d2},
        {"XDG_CONFIG_DIRS unset: /etc/xdg, then beside the executable", nullptr, "T/cfg", nullptr, {beside},
         {cfg, etc, beside}, beside},
        {"XDG_CONFIG_DIRS empty: /etc/xdg", nullptr, "T/cfg", "", {beside}, {cfg, etc, beside}, beside},
        {"nothing anywhere", nullptr, "T/cfg", "T/d1:T/d2", {}, {cfg, d1, d2, beside}, {}},
    };
    // nullptr leaves the variable unset; otherwise each "T/" becomes the test folder, and the
    // result is in the file-name encoding.
    auto expand = [&](const char* v) -> std::optional<QByteArray> {
        if (!v)
            return std::nullopt;
        return QFile::encodeName(QString::fromUtf8(v).replace(QStringLiteral("T/"), t + QLatin1Char('/')));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Only this case's present files exist during the lookup; they are removed after it, so
        // cases do not see each other's files.
        for (const QString& p : c.present) {
            ASSERT_TRUE(QDir().mkpath(QFileInfo(p).absolutePath()));
            QFile f(p);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        {
            const auto v = expand(c.variable), h = expand(c.configHome), d = expand(c.configDirs);
            testdb::ScopedEnv e1("VDZ_TEST_SETTINGS_FILE", v ? v->constData() : nullptr);
            testdb::ScopedEnv e2("XDG_CONFIG_HOME", h ? h->constData() : nullptr);
            testdb::ScopedEnv e3("XDG_CONFIG_DIRS", d ? d->constData() : nullptr);
            // HOME points into the test folder, so ~/.config resolves to T/home/.config.
            testdb::ScopedEnv e4("HOME", QFile::encodeName(t + QStringLiteral("/home")));
            // The arguments are the settings variable's name, the folder name under each config
            // folder, and the file name.
            const TSettingsLookup r = FindSettingsFile("VDZ_TEST_SETTINGS_FILE", "vdz-lookup-app", file);
            EXPECT_EQ(r.Looked, c.looked);
            EXPECT_EQ(r.Found, c.found);
        }
        for (const QString& p : c.present)
            QFile::remove(p);
    }
}

}  // namespace
