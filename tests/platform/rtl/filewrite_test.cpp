// Files written in the program's folders never through a symbolic link: the
// link is replaced, its target stays as it was.
#include "platform/rtl/filewrite.h"
#include "platform/rtl/sysutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Returns the file's bytes, or an empty array when the file cannot be opened, so a missing file
// compares as empty.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class FileWriteTest : public ::testing::Test {
protected:
    // Each test starts with a file in the other folder holding "outside"; links planted at the
    // name point to it.
    void SetUp() override
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("outside");
    }
    // What may be found at the name before the write.
    void Plant(const QString& what)
    {
        // "nothing" matches no branch, so the name stays absent.
        if (what == "link to a file")
            ASSERT_TRUE(QFile::link(target, path));
        else if (what == "dangling link")
            ASSERT_TRUE(QFile::link(absent, path));
        else if (what == "old file") {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("an older and longer content");
        }
    }
    // After any write the outside file keeps its text, a dangling link's target has not been
    // created, and the name itself is no longer a link.
    void ExpectOutsideUntouched()
    {
        EXPECT_EQ(ReadAll(target), "outside");
        EXPECT_FALSE(QFile::exists(absent));
        EXPECT_FALSE(QFileInfo(path).isSymLink());
    }

    // dir stands for the program's folder and outside for any other place; both are removed with
    // the fixture.
    QTemporaryDir dir, outside;
    const QString path = dir.filePath("beepOK.mp3");
    const QString target = outside.filePath("target");
    const QString absent = outside.filePath("absent");
    const QStringList planted{"nothing", "old file", "link to a file", "dangling link"};
};

TEST_F(FileWriteTest, CreatingWritesAnEmptyFileInPlaceOfWhatWasThere)
{
    for (const QString& what : planted) {
        SCOPED_TRACE(what.toStdString());
        QFile::remove(path);
        Plant(what);
        {
            // The inner scope closes f before the file is read back.
            QFile f;
            CreateFileForWriting(path, f);
            EXPECT_EQ(f.write("new"), 3);
        }
        EXPECT_EQ(ReadAll(path), "new");
        ExpectOutsideUntouched();
    }
}

TEST_F(FileWriteTest, CreatingRefusesAFolderOrAPipe)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const QString pipe = dir.filePath("pipe");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A folder, a pipe and a path inside missing folders must each raise EInOutError naming the
    // path, and leave f closed.
    for (const QString& p : {dir.filePath("folder"), pipe, dir.filePath("no/such/folder/f")}) {
        SCOPED_TRACE(p.toStdString());
        QFile f;
        try {
            CreateFileForWriting(p, f);
            ADD_FAILURE() << "created";
        } catch (const EInOutError& e) {
            EXPECT_TRUE(e.Message().contains(p)) << e.Message().toStdString();
        }
        EXPECT_FALSE(f.isOpen());
    }
}

TEST_F(FileWriteTest, ReplacingWritesTheWholeFileInPlaceOfWhatWasThere)
{
    for (const QString& what : planted) {
        SCOPED_TRACE(what.toStdString());
        QFile::remove(path);
        Plant(what);
        EXPECT_EQ(ReplaceFile(path, "new"), QString());
        EXPECT_EQ(ReadAll(path), "new");
        ExpectOutsideUntouched();
        // Only the written file is left in the folder, hidden ones included, so the replace leaves
        // no helper file behind.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"beepOK.mp3"}));
    }
}

}  // namespace
