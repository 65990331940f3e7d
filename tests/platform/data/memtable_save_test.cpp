// Saving a memory table where the file cannot be written whole: the error
// says why (a full disk, a file size limit) and the old file stays. Each case
// runs in a child process, so its limit or its mounts end with it.
#include "platform/data/memtable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Saves a table of one row with a value of `chars` characters to `path`.
void Save(const QString& path, int chars)
{
    TFDMemTable t;
    auto* f = new TWideStringField(&t);
    f->FieldName = "company";
    f->Size = 200;
    f->SetDataSet(&t);
    t.Open();
    t.Append();
    f->SetAsWideString(QString(chars, QLatin1Char('x')));
    t.SaveToFile(path, sfJSON);
}

struct ChildResult {
    QString message;  // what the save raised, empty when it did not
    bool oldKept = false;
    QString skipped;  // why the case could not be set up
};

// In a child process: prepare (returns an empty text, or why it could not),
// save a small table to `path`, limit with `limit`, save a large one, and
// report what the second save raised and whether the first file stayed.
ChildResult InChild(const QString& path, const std::function<QString()>& prepare, const std::function<void()>& limit)
{
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        QByteArray out;
        const QString why = prepare();
        if (!why.isEmpty()) {
            out = "S" + why.toUtf8();
        } else {
            Save(path, 10);
            const QByteArray before = ReadAll(path);
            limit();
            try {
                Save(path, 50000);
                out = "N";
            } catch (const EDatabaseError& e) {
                out = (ReadAll(path) == before ? "K" : "L") + e.Message().toUtf8();
            }
        }
        (void)!write(fds[1], out.constData(), size_t(out.size()));
        _exit(0);
    }
    close(fds[1]);
    QByteArray got;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;)
        got.append(buf, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended badly: " << status;
    ChildResult r;
    if (got.startsWith('S'))
        r.skipped = QString::fromUtf8(got.mid(1));
    else if (got.startsWith('K') || got.startsWith('L')) {
        r.oldKept = got.startsWith('K');
        r.message = QString::fromUtf8(got.mid(1));
    }
    return r;
}

bool WriteText(const char* path, const QByteArray& text)
{
    const int fd = open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = write(fd, text.constData(), size_t(text.size())) == text.size();
    close(fd);
    return ok;
}

TEST(MemTableSave, AFileSizeLimitIsNamedAndTheOldFileStays)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("vuxmob.json");
    const ChildResult r = InChild(
        path, [] { return QString(); },
        [] {
            // Past the limit the kernel stops the write; ignored, the signal
            // would otherwise end the process.
            std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit lim {};
            getrlimit(RLIMIT_FSIZE, &lim);
            lim.rlim_cur = 4096;
            setrlimit(RLIMIT_FSIZE, &lim);
        });
    EXPECT_EQ(r.message, "Cannot write file '" + path + "': the file is too large: it passes the size limit for files");
    EXPECT_TRUE(r.oldKept);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"vuxmob.json"})) << "no temporary file is left";
}

TEST(MemTableSave, AFullDiskIsNamedAndTheOldFileStays)
{
    // A small disk of its own: a 16 KiB memory file system, mounted in a
    // mount namespace of the child (and a user namespace when not root).
    QTemporaryDir dir;
    const QString path = dir.filePath("vuxmob.json");
    const QByteArray mountPoint = dir.path().toUtf8();
    const ChildResult r = InChild(
        path,
        [&]() -> QString {
            const uid_t uid = geteuid();
            const gid_t gid = getegid();
            if (uid != 0) {
                if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                    return QStringLiteral("no user namespace: %1").arg(QString::fromLocal8Bit(strerror(errno)));
                WriteText("/proc/self/setgroups", "deny");
                if (!WriteText("/proc/self/uid_map", QByteArray::number(uid) + " " + QByteArray::number(uid) + " 1") ||
                    !WriteText("/proc/self/gid_map", QByteArray::number(gid) + " " + QByteArray::number(gid) + " 1"))
                    return QStringLiteral("cannot map the user in its namespace");
            } else if (unshare(CLONE_NEWNS) != 0) {
                return QStringLiteral("no mount namespace: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            }
            // Nothing mounted here reaches the parent.
            if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
                return QStringLiteral("cannot make the mounts private: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            if (mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=16k") != 0)
                return QStringLiteral("cannot mount a small file system: %1").arg(QString::fromLocal8Bit(strerror(errno)));
            return QString();
        },
        [] {});
    if (!r.skipped.isEmpty())
        GTEST_SKIP() << r.skipped.toStdString();
    EXPECT_EQ(r.message, "Cannot write file '" + path + "': the disk is full");
    EXPECT_TRUE(r.oldKept);
    EXPECT_FALSE(QFile::exists(path)) << "the small file system went with the child";
}

}  // namespace
