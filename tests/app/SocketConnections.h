// How many connections to the local sockets in a folder the system holds, whether the program listening has taken
// them yet or not: each is a line of /proc/net/unix under the path the socket was bound to, beside the listening
// socket's own. Qt binds a server's socket in a private folder inside the wanted one and then moves it, and the
// system keeps the first path.
#pragma once

#include <QDeadlineTimer>
#include <QFile>
#include <QString>
#include <QThread>

#include <chrono>

namespace zivo::test {

inline int connectionsUnder(const QString& folder)
{
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    // Num RefCount Protocol Flags Type St Inode Path; a listening socket has the flag __SO_ACCEPTCON.
    constexpr QByteArrayView listening = "00010000";
    int count = 0;
    // A file of /proc reports no size: read until a read gives nothing.
    for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine()) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() == 8 && fields[7].startsWith(QFile::encodeName(folder) + '/') && fields[3] != listening)
            ++count;
    }
    return count;
}

// Waits for `count` connections without running this thread's event loop, so that a server of this thread takes
// none of them meanwhile.
inline bool awaitConnections(const QString& folder, int count, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    while (connectionsUnder(folder) != count) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(5);
    }
    return true;
}

} // namespace zivo::test
