// Writing the program's own files. A name in the program's folders may be a
// symbolic link that someone planted there: a write never goes through it to
// the link's target. The link itself is replaced by the new file, and its
// target stays as it was.
#pragma once

#include <QByteArray>
#include <QString>

class QFile;

// Opens `file` for writing (unbuffered) on an empty file at `path`, as a
// create mode does: a regular file there is emptied, a symbolic link there is
// replaced by a new file, anything else (a folder, a pipe) is refused. Raises
// EInOutError naming the path and the reason.
void CreateFileForWriting(const QString& path, QFile& file);

// Replaces the file at `path` whole with `data`: the data goes into a new
// file beside it, which is then renamed over the name, so the name always
// holds the old file or the whole new one; a symbolic link at `path` is
// replaced. A regular file keeps its permissions; a new one is readable by
// its owner only. Returns an empty text when it worked, else why not ("the
// disk is full", ...); the old file then stays and nothing is left behind.
QString ReplaceFile(const QString& path, const QByteArray& data);
