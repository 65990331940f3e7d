/*
 * Tests the small string, path, folder and exception helpers. Lower-casing touches only ASCII
 * letters, and quoting wraps a text in single quotes and doubles the quotes inside. The substring
 * test is case-sensitive, and the existence check counts only files. Path joining leaves one
 * separator between the parts. The per-user data folder comes from XDG_DATA_HOME or HOME and is
 * created when missing, and an exception's message and what() stay equal.
 */
#include "platform/rtl/sysutils.h"
#include "tests/fixtures/testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(LowerCase, FoldsOnlyAsciiLetters)
{
    // Only A to Z change; letters outside ASCII keep their case, and the characters just before
    // and after A..Z and a..z in ASCII stay as they are.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"vOdoDodizo", "vodododizo"},
        {"\xC3\x84" "B", "\xC3\x84" "b"},                // ÄB -> Äb
        {"\xC5\x9E" "TEFAN", "\xC5\x9E" "tefan"},        // Ş stays
        {"\xC4\xB0I", "\xC4\xB0i"},                      // dotted capital I stays
        {"ABC-xyz 09_@[`{", "abc-xyz 09_@[`{"},          // neighbours of A..Z untouched
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(LowerCase(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(QuotedStr, EnclosesAndDoublesInnerQuotes)
{
    // Each single quote inside is doubled, so the whole input stays one quoted literal; double
    // quotes are left alone, and an empty text gives two quotes.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", "''"},
        {"abc", "'abc'"},
        {"O'Brien", "'O''Brien'"},
        {"'", "''''"},
        {"x' or '1'='1", "'x'' or ''1''=''1'"},
        {"\"double\"", "'\"double\"'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(QuotedStr(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
}

TEST(ContainsStr, IsCaseSensitiveSubstringTest)
{
    EXPECT_TRUE(ContainsStr(QStringLiteral("http://10.0.0.1:8080/jas"), QStringLiteral("8080")));
    EXPECT_FALSE(ContainsStr(QStringLiteral("10.0.0.1:808"), QStringLiteral("8080")));
    EXPECT_FALSE(ContainsStr(QStringLiteral("CONFIG"), QStringLiteral("config")));
    // An empty text contains nothing, not even a non-empty substring.
    EXPECT_FALSE(ContainsStr(QString(), QStringLiteral("8080")));
}

TEST(FileExists, OnlyForFiles)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("beepOK.mp3"));
    EXPECT_FALSE(FileExists(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));  // an empty file counts
    f.close();
    EXPECT_TRUE(FileExists(file));
    // A folder at the path is not a file.
    EXPECT_FALSE(FileExists(dir.path()));
}

TEST(TPathCombine, JoinsWithExactlyOneSeparator)
{
    // Separators where the two parts meet collapse to exactly one, so "/" plus a name gives one
    // slash; an empty part gives the other part unchanged.
    struct Case {
        const char* folder;
        const char* name;
        const char* out;
    } cases[] = {
        {"/home/ana/.local/share", "vuxmob.json", "/home/ana/.local/share/vuxmob.json"},
        {"/home/ana/.local/share/", "vuxmob.json", "/home/ana/.local/share/vuxmob.json"},
        {"/data//", "//beepOK.mp3", "/data/beepOK.mp3"},
        {"/data", "/beepOK.mp3", "/data/beepOK.mp3"},
        {"/", "vuxmob.json", "/vuxmob.json"},
        {"rel", "file", "rel/file"},
        {"", "file", "file"},
        {"/data", "", "/data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        EXPECT_EQ(TPath::Combine(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)), QString::fromUtf8(c.out));
    }
}

TEST(TPathGetHomePath, UsesXdgDataHomeAndCreatesIt)
{
    QTemporaryDir tmp;
    const QString want = tmp.filePath(QStringLiteral("a/b/share"));
    // XDG_DATA_HOME points two levels into missing folders, so GetHomePath must create the whole
    // chain.
    testdb::ScopedEnv xdg("XDG_DATA_HOME", QFile::encodeName(want));
    ASSERT_FALSE(QFileInfo::exists(want));
    EXPECT_EQ(TPath::GetHomePath(), want);
    EXPECT_TRUE(QFileInfo(want).isDir());
    EXPECT_EQ(TPath::GetHomePath(), want);  // an existing folder is fine too
}

TEST(TPathGetHomePath, WithoutXdgDataHomeUsesLocalShareUnderHome)
{
    QTemporaryDir home;
    testdb::ScopedEnv h("HOME", QFile::encodeName(home.path()));
    // With XDG_DATA_HOME unset, the folder is HOME followed by /.local/share, and it is created as
    // well.
    testdb::ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    const QString want = home.path() + QStringLiteral("/.local/share");
    EXPECT_EQ(TPath::GetHomePath(), want);
    EXPECT_TRUE(QFileInfo(want).isDir());
}

TEST(Exception, MessageAndWhatAgree)
{
    Exception e(QStringLiteral("Companie inexistenta"));
    EXPECT_EQ(e.Message(), QStringLiteral("Companie inexistenta"));
    EXPECT_STREQ(e.what(), "Companie inexistenta");
    // After SetMessage, what() must still match Message(), with non-ASCII text passing through
    // UTF-8.
    e.SetMessage(QString::fromUtf8("Rolul \"\xC8\x99\" nu poate"));
    EXPECT_EQ(QString::fromUtf8(e.what()), e.Message());
}

}  // namespace
