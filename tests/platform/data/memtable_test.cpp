/*
 * Tests the memory table on its own: opening with declared fields, saving to a JSON file and
 * loading it back, refusing bad or oversized files, surviving failed saves, replacing a symbolic
 * link on save, and Locate. LoginTable builds the two-field table that most tests use. SaveOneRow
 * writes a valid file that other tests load or cut into broken variants. Each test works in its
 * own QTemporaryDir, so files never carry over between tests.
 */
#include "platform/data/memtable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The login memory: two wide strings of 200 characters, with the options of
// a memory table (empty strings kept, nothing required).
struct LoginTable {
    TFDMemTable t;
    TWideStringField* company;
    TWideStringField* user;
    LoginTable()
    {
        t.SetName("dsLogin");
        // Each field is created with the table and then attached with SetDataSet. The raw pointers
        // are kept only so the tests can reach the fields with their type.
        company = new TWideStringField(&t);
        company->FieldName = "company";
        company->Size = 200;
        company->SetDataSet(&t);
        user = new TWideStringField(&t);
        user->FieldName = "userName";
        user->Size = 200;
        user->SetDataSet(&t);
    }
};

// The open result is ignored: a file that cannot be opened reads as an empty array, which then
// fails any comparison with saved content.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Saves a table of one row (company "Firma") to path and returns the file.
QByteArray SaveOneRow(const QString& path)
{
    // Only company is set, so userName stays null. The row is still pending after Append and is
    // posted by the save.
    LoginTable good;
    good.t.Open();
    good.t.Append();
    good.company->SetAsWideString("Firma");
    good.t.SaveToFile(path);
    return ReadAll(path);
}

TEST(MemTable, OpensEmptyWithDeclaredFields)
{
    LoginTable m;
    m.t.Open();
    EXPECT_EQ(m.t.RecordCount(), 0);
    // The count is 2 because the two persistent fields are the only definitions; opening adds
    // none.
    EXPECT_EQ(m.t.FieldDefs().Count(), 2);
    EXPECT_EQ(m.t.FieldDefs().Find("company").Size, 200);
}

TEST(MemTable, RoundTripsThroughItsFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sub/folder/vuxmob.json");  // folder created on save
    struct Case {
        const char* name;
        QString company;
        QString user;
        bool withRow;
    } cases[] = {
        {"plain", "Firma Unu", "ion", true},
        {"empty text kept as empty", "", "maria", true},
        {"non-ASCII", QString::fromUtf8("Ştiinţă Äö 北京 😀"), QString::fromUtf8("Ţ\"q'\\"), true},
        {"a leading U+FEFF is text, not a byte-order mark", QString(QChar(0xFEFF)) + "Firma", QString(QChar(0xFEFF)), true},
        {"no rows", "", "", false},
    };
    // Every case saves to the same path, so all but the first also check that an existing file is
    // overwritten.
    for (const Case& c : cases) {
        LoginTable a;
        a.t.Open();
        if (c.withRow) {
            a.t.Append();
            a.company->SetAsWideString(c.company);
            a.user->SetAsWideString(c.user);
            // The pending edit is posted by the save itself.
        }
        a.t.SaveToFile(path);
        const QByteArray raw = ReadAll(path);
        // The file must begin with the UTF-8 byte-order mark. In the U+FEFF case the text's own
        // U+FEFF follows it, so the loader must strip exactly one.
        EXPECT_TRUE(raw.startsWith("\xEF\xBB\xBF")) << c.name;
        // The order FDBS, then "Version": 15, then "table" is checked by position. FDBS must sit
        // past index 0 because the mark occupies bytes 0 to 2. A missing key gives -1 and fails
        // these comparisons.
        const int fdbs = raw.indexOf("\"FDBS\""), version = raw.indexOf("\"Version\": 15");
        EXPECT_GT(fdbs, 0) << c.name;
        EXPECT_GT(version, fdbs) << c.name;
        EXPECT_LT(version, raw.indexOf("\"table\"")) << c.name;

        LoginTable b;
        b.t.LoadFromFile(path);
        EXPECT_TRUE(b.t.Active()) << c.name;
        // ASSERT rather than EXPECT, so the field reads below never run against a row that is not
        // there.
        ASSERT_EQ(b.t.RecordCount(), c.withRow ? 1 : 0) << c.name;
        if (c.withRow) {
            // The empty-text case must come back as an empty string, not null.
            EXPECT_FALSE(b.company->IsNull()) << c.name;
            EXPECT_EQ(b.company->AsWideString(), c.company) << c.name;
            EXPECT_EQ(b.user->AsWideString(), c.user) << c.name;
        }
    }
}

TEST(MemTable, UnchangedPendingEditIsDroppedBySave)
{
    QTemporaryDir dir;
    LoginTable a;
    a.t.Open();
    // Edit on an empty table starts an insert. Since no field is set, the save must drop it rather
    // than write an empty row.
    a.t.Edit();  // empty table: inserts, but nothing typed
    a.t.SaveToFile(dir.filePath("m.json"));
    LoginTable b;
    b.t.LoadFromFile(dir.filePath("m.json"));
    EXPECT_EQ(b.t.RecordCount(), 0);
}

TEST(MemTable, BadFilesRaiseNamingTheFileAndLeaveTheTableAlone)
{
    QTemporaryDir dir;
    const QByteArray valid = SaveOneRow(dir.filePath("good.json"));

    // Each entry is derived from the valid file or written by hand: half of it, nothing, foreign
    // JSON, no Version, a number where text belongs, and a renamed field.
    const std::pair<const char*, QByteArray> bad[] = {
        {"truncated", valid.left(valid.size() / 2)},
        {"empty", QByteArray()},
        {"foreign", "{\"name\": \"something else\"}"},
        {"no version", "\xEF\xBB\xBF{\"FDBS\": {\"table\": {\"fields\": [], \"rows\": []}}}"},
        {"wrong value type", QByteArray(valid).replace("\"Firma\"", "12")},
        {"missing field", QByteArray(valid).replace("\"company\"", "\"other\"")},
        {"not json", "\x00\x01\x02"},
    };
    for (const auto& [name, content] : bad) {
        const QString path = dir.filePath(QString::fromLatin1(name) + ".json");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        LoginTable m;
        // The good file is loaded first so that a failed load can be seen to leave the previous
        // content alone: the table stays active, with one row and "Firma".
        m.t.LoadFromFile(dir.filePath("good.json"));
        try {
            m.t.LoadFromFile(path);
            // ADD_FAILURE instead of FAIL, so the loop goes on and the table checks still run for
            // this case.
            ADD_FAILURE() << name << " loaded";
        } catch (const EDatabaseError& e) {
            EXPECT_TRUE(e.Message().contains(path)) << name << ": " << e.Message().toStdString();
        }
        EXPECT_TRUE(m.t.Active()) << name;
        EXPECT_EQ(m.t.RecordCount(), 1) << name;
        EXPECT_EQ(m.company->AsWideString(), "Firma") << name;
    }
}

TEST(MemTable, FailedSaveRaisesAndLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("vuxmob.json");
    LoginTable a;
    a.t.Open();
    a.t.Append();
    a.company->SetAsWideString("Firma veche");
    a.t.SaveToFile(path);
    const QByteArray before = ReadAll(path);

    // The row is put into edit and given 5000 characters, so the second save cannot fit under the
    // 64-byte limit set below.
    a.t.Edit();
    a.company->SetAsWideString(QString(5000, QChar('x')));
    // A disk that fills up mid-write: the file size limit stops the writer.
    struct rlimit old {};
    getrlimit(RLIMIT_FSIZE, &old);
    // With SIGXFSZ ignored, a write past the limit fails with an error instead of ending the test
    // process.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    tiny.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &tiny);
    EXPECT_THROW(a.t.SaveToFile(path), EDatabaseError);
    // The limit and the handler are restored right after the save, so later writes in this process
    // are not cut short.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(ReadAll(path), before);
    // The directory must hold only the original file, with no partial or temporary file left
    // beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"vuxmob.json"}));

    // A folder that cannot be written.
    if (geteuid() != 0) {
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
        EXPECT_THROW(a.t.SaveToFile(path), EDatabaseError);
        // Write permission is restored so the old file can be read and QTemporaryDir can remove
        // the folder.
        QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(ReadAll(path), before);
    }
    // A folder that cannot be created (its parent is a file).
    EXPECT_THROW(a.t.SaveToFile(path + "/below/x.json"), EDatabaseError);
    EXPECT_EQ(ReadAll(path), before);
}

// A file larger than the limit is refused before any of it is read: an
// 8 GiB file (sparse, so it costs no disk) is refused at once.
TEST(MemTable, AFileLargerThanTheLimitIsNotRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("m.json");
    const QByteArray valid = SaveOneRow(path);

    LoginTable m;
    // The file's own size is used as the limit: a file exactly at the limit still loads.
    m.t.LoadFromFile(path, sfJSON, valid.size());
    EXPECT_EQ(m.company->AsWideString(), "Firma") << "at the limit";

    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // qint64(8) << 30 is 8589934592 bytes, far past the 1048576-byte limit used below.
    ASSERT_TRUE(f.resize(qint64(8) << 30));
    f.close();
    LoginTable big;
    try {
        big.t.LoadFromFile(path, sfJSON, 1024 * 1024);
        ADD_FAILURE() << "a file of 8 GiB loaded";
    } catch (const EDatabaseError& e) {
        EXPECT_TRUE(e.Message().contains(path)) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains("larger than 1048576 bytes")) << e.Message().toStdString();
    }
    // big was never opened, and the refused load must not open it.
    EXPECT_FALSE(big.t.Active());
}

// A symbolic link at the file's name is replaced by the saved file; its
// target is never written.
TEST(MemTable, SavingReplacesALinkAndLeavesItsTarget)
{
    // The link target lives in a second directory, so the entry check on dir sees only the saved
    // file.
    QTemporaryDir dir, outside;
    const QString target = outside.filePath("target.json");
    const QString path = dir.filePath("vuxmob.json");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not to be touched");
    }
    LoginTable a;
    a.t.Open();
    a.t.Append();
    a.company->SetAsWideString("Firma");
    // The link is tested twice: once to an existing file, once to a file that does not exist.
    for (const QString& linkTo : {target, outside.filePath("absent.json")}) {
        SCOPED_TRACE(linkTo.toStdString());
        // The previous round left a real file at path. It is removed because QFile::link does not
        // replace an existing name.
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(linkTo, path));
        a.t.SaveToFile(path);
        EXPECT_FALSE(QFileInfo(path).isSymLink());
        LoginTable b;
        b.t.LoadFromFile(path);
        EXPECT_EQ(b.company->AsWideString(), "Firma");
        EXPECT_EQ(ReadAll(target), "not to be touched");
        EXPECT_FALSE(QFile::exists(outside.filePath("absent.json")));
        // Hidden is included so that a leftover dot-named temporary file would also show up.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"vuxmob.json"}));
    }
}

TEST(MemTable, LocateFindsOneFieldExactly)
{
    TFDMemTable t;
    auto* lant = new TWideStringField(&t);
    lant->FieldName = "lant";
    lant->Size = 1000;
    lant->SetDataSet(&t);
    auto* idx = new TIntegerField(&t);
    idx->FieldName = "index_camp";
    idx->SetDataSet(&t);
    t.Open();
    // The two keys differ only in case, so exact matching must tell them apart. RecNo counts from
    // 1.
    for (const char* k : {"ButtonFilterLayout1wLogCron", "buttonfilterlayout1wlogcron"}) {
        t.Append();
        lant->SetAsWideString(k);
        idx->SetAsInteger(int(strlen(k)));
        t.Post();
    }
    EXPECT_TRUE(t.Locate("lant", "buttonfilterlayout1wlogcron"));
    EXPECT_EQ(t.RecNo(), 2);
    EXPECT_TRUE(t.Locate("lant", "ButtonFilterLayout1wLogCron"));
    EXPECT_EQ(t.RecNo(), 1);
    // A prefix is not a match without loPartialKey.
    EXPECT_FALSE(t.Locate("lant", "ButtonFilter"));
    // Without regard to case, a leading U+FEFF is compared like any other character.
    t.Append();
    lant->SetAsWideString(QString(QChar(0xFEFF)) + "Bom");
    t.Post();
    EXPECT_TRUE(t.Locate("lant", QString(QChar(0xFEFF)) + "bom", loCaseInsensitive));
    EXPECT_EQ(t.RecNo(), 3);
    EXPECT_FALSE(t.Locate("lant", "bom", loCaseInsensitive));
    // After deleting the third row, the edit below lands on whichever row is then current.
    t.Delete();
    t.Edit();
    idx->SetAsInteger(3);
    t.Post();
    EXPECT_EQ(idx->AsInteger(), 3);
    // RecordCount stays 2 after Refresh: the deleted row is gone and the edited one is kept.
    t.Refresh();  // a refresh keeps the rows of a memory table
    EXPECT_EQ(t.RecordCount(), 2);
}

}  // namespace
