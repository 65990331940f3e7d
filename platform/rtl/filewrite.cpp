#include "platform/rtl/filewrite.h"

#include "platform/rtl/sysutils.h"

#include <QFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace {

// Why a write stopped, in the operator's words.
QString ErrorText(int error)
{
    switch (error) {
    case ENOSPC: return QStringLiteral("the disk is full");
    case EDQUOT: return QStringLiteral("the disk quota is used up");
    case EFBIG: return QStringLiteral("the file is too large: it passes the size limit for files");
    default: return QString::fromStdString(std::generic_category().message(error));
    }
}

// Writes all of data; an empty text when it did, else why not.
QString WriteAll(int fd, const QByteArray& data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return ErrorText(n < 0 ? errno : ENOSPC);  // 0 written: nothing more fits
    }
    return QString();
}

}  // namespace

void CreateFileForWriting(const QString& path, QFile& file)
{
    auto fail = [&](int error) {
        return EInOutError(QStringLiteral("Cannot create the file %1: %2").arg(path, ErrorText(error)));
    };
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode) && ::unlink(name.constData()) != 0)
        throw fail(errno);
    // O_NOFOLLOW: a link planted again meanwhile is refused, not followed.
    // O_NONBLOCK: a pipe without a reader is refused at once (below), not
    // waited for.
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        throw fail(errno);
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw EInOutError(
            QStringLiteral("Cannot create the file %1: something other than a file is there").arg(path));
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file.setFileName(path);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        throw EInOutError(QStringLiteral("Cannot create the file %1: %2").arg(path, file.errorString()));
    }
}

QString ReplaceFile(const QString& path, const QByteArray& data)
{
    const QByteArray name = QFile::encodeName(path);
    QTemporaryFile temp(path + QStringLiteral(".XXXXXX"));
    if (!temp.open())
        return temp.errorString();
    const int fd = int(temp.handle());
    struct stat old {};
    if (::lstat(name.constData(), &old) == 0 && S_ISREG(old.st_mode))
        ::fchmod(fd, old.st_mode & 07777);
    QString failed = WriteAll(fd, data);
    if (failed.isEmpty() && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        failed = ErrorText(errno);
    if (!failed.isEmpty())
        return failed;  // the temporary file goes with `temp`
    // rename() replaces the name itself: a link there is not followed.
    if (::rename(QFile::encodeName(temp.fileName()).constData(), name.constData()) != 0)
        return ErrorText(errno);
    temp.setAutoRemove(false);
    return QString();
}
