// Helpers of the benchmark programs.
#pragma once

#include <QFile>
#include <cstring>

// A figure of /proc/self/status in KiB (VmRSS:, VmHWM: ...), -1 when unknown.
inline long StatusKb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(strlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}
