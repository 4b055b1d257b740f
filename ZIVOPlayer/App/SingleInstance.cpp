#include "ZIVOPlayer/App/SingleInstance.h"

#include "ZIVOPlayer/App/AppLog.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <memory>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace zivo {

namespace {

// A launch's message: one encoded URL per line, then an empty line. Anything longer is no launch of ours.
constexpr qint64 largestMessage = 1 << 20;
// The answer once the files are taken; a launch that gets none hands them over again, or serves them itself.
constexpr QByteArrayView takenAnswer = "taken\n";
// How long a quitting program waits for the rest of a message that has begun to arrive.
constexpr int lastMessagePatienceMs = 1000;
constexpr int connectTimeoutMs = 2000;
// Between two attempts to reach a program that holds the lock but does not take connections yet.
constexpr std::chrono::milliseconds retryInterval(50);

// Beside the socket; a name without a folder is a socket in the temporary folder.
QString lockFileFor(const QString& serverName)
{
    const QString socket = QDir::isAbsolutePath(serverName) ? serverName : QDir(QDir::tempPath()).filePath(serverName);
    return socket + u".lock"_s;
}

} // namespace

QString SingleInstance::defaultServerName()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(QStringLiteral("zivo-player.socket"));
    return QStringLiteral("zivo-player-%1").arg(getuid());
}

QList<QUrl> SingleInstance::openedFiles(const QStringList& arguments, const QString& workingDirectory)
{
    QList<QUrl> files;
    for (const QString& argument : arguments) {
        const QUrl url = QUrl::fromUserInput(argument, workingDirectory, QUrl::AssumeLocalFile);
        if (url.isLocalFile())
            files.append(QUrl::fromLocalFile(QDir::cleanPath(url.toLocalFile())));
    }
    return files;
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent)
    , m_serverName(std::move(serverName))
    , m_lock(lockFileFor(m_serverName))
{
    // Held for the whole run: only a holder that no longer lives leaves a stale lock.
    m_lock.setStaleLockTime(0);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::receive);
}

SingleInstance::Role SingleInstance::claim(const QList<QUrl>& files, std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (m_lock.tryLock(0))
            return serve(true);
        if (forward(files, deadline)) {
            qCInfo(appLog) << "Handed" << files.size() << (files.size() == 1 ? "file" : "files") << "to the player that runs";
            return Role::forwarded;
        }
        if (m_lock.error() != QLockFile::LockFailedError) {
            // Without the lock nobody can tell whether a socket under the name is left over: none is taken over.
            qCWarning(appLog) << "The lock that decides which launch serves cannot be made:" << m_lock.fileName()
                                   << m_lock.error();
            return serve(false);
        }
        if (deadline.hasExpired()) {
            qCCritical(appLog).noquote()
                << u"The player that runs did not answer within %1 s: the files were not handed to it, and no second player was started."_s
                       .arg(static_cast<double>(patience.count()) / 1000.0);
            return Role::unreachable;
        }
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(retryInterval.count(), deadline.remainingTime())));
    }
}

std::optional<int> SingleInstance::exitStatus(Role role)
{
    switch (role) {
    case Role::primary:
        return std::nullopt;
    case Role::forwarded:
        return 0;
    case Role::unreachable:
        return 1;
    }
    return 1;
}

SingleInstance::Role SingleInstance::serve(bool removeLeftover)
{
    // With the lock held, no program that lives serves the name: a socket under it was left by one that ended.
    if (removeLeftover)
        QLocalServer::removeServer(m_serverName);
    if (!m_server.listen(m_serverName))
        qCWarning(appLog) << "Later launches cannot reach this one:" << m_server.errorString();
    return Role::primary;
}

bool SingleInstance::forward(const QList<QUrl>& files, const QDeadlineTimer& deadline) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    for (const QUrl& file : files)
        socket.write(file.toEncoded() + '\n');
    socket.write("\n");
    // A program that is busy takes the files only once it is free again; one that quits meanwhile closes the
    // connection without an answer.
    QByteArray answer;
    while (answer.size() < takenAnswer.size()) {
        const int waitMs = static_cast<int>(std::max<qint64>(deadline.remainingTime(), connectTimeoutMs));
        if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(waitMs))
            break;
        answer.append(socket.readAll());
    }
    return answer.startsWith(takenAnswer.toByteArray());
}

struct SingleInstance::Arrival {
    QLocalSocket* connection;
    QByteArray message;
};

std::optional<QList<QUrl>> SingleInstance::filesOf(const QByteArray& message)
{
    if (message != "\n" && !message.endsWith("\n\n"))
        return std::nullopt;
    QList<QUrl> files;
    for (const QByteArray& line : message.split('\n')) {
        const QUrl url = QUrl::fromEncoded(line);
        if (url.isLocalFile())
            files.append(url);
    }
    return files;
}

void SingleInstance::receive()
{
    while (QLocalSocket* connection = m_server.nextPendingConnection()) {
        auto arrival = std::make_shared<Arrival>(Arrival{connection, {}});
        m_arrivals.append(arrival);
        connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
        connect(connection, &QObject::destroyed, this, [this, arrival] { m_arrivals.removeOne(arrival); });
        connect(connection, &QLocalSocket::readyRead, this, [this, arrival] {
            arrival->message.append(arrival->connection->readAll());
            if (arrival->message.size() > largestMessage) {
                qCWarning(appLog) << "A message longer than a launch's was refused";
                m_arrivals.removeOne(arrival);
                arrival->connection->abort();
                return;
            }
            const std::optional<QList<QUrl>> files = filesOf(arrival->message);
            if (!files)
                return;
            m_arrivals.removeOne(arrival);
            arrival->connection->disconnect(this);
            qCInfo(appLog) << "A later launch handed over" << files->size() << (files->size() == 1 ? "file" : "files");
            emit filesOpened(*files);
            arrival->connection->write(takenAnswer.data(), takenAnswer.size());
            arrival->connection->disconnectFromServer();
        });
    }
}

QList<QUrl> SingleInstance::stopServing()
{
    // Connections the system has accepted but the event loop has not yet taken are taken now; once the server is
    // closed, its name is gone and a launch finds nobody serving.
    for (bool none = false; m_server.isListening() && !none;)
        m_server.waitForNewConnection(0, &none);
    m_server.close();
    QList<QUrl> taken;
    const QDeadlineTimer patience(lastMessagePatienceMs);
    for (const std::shared_ptr<Arrival>& arrival : std::exchange(m_arrivals, {})) {
        QLocalSocket* connection = arrival->connection;
        connection->disconnect(this);
        std::optional<QList<QUrl>> files = filesOf(arrival->message);
        while (!files && arrival->message.size() <= largestMessage
               && (connection->bytesAvailable() > 0 || connection->waitForReadyRead(static_cast<int>(patience.remainingTime())))) {
            arrival->message.append(connection->readAll());
            files = filesOf(arrival->message);
        }
        if (!files) {
            connection->abort();
            continue;
        }
        taken.append(*files);
        connection->write(takenAnswer.data(), takenAnswer.size());
        connection->disconnectFromServer();
        if (connection->state() != QLocalSocket::UnconnectedState)
            connection->waitForDisconnected(static_cast<int>(std::max<qint64>(patience.remainingTime(), 0)));
    }
    if (!taken.isEmpty())
        qCInfo(appLog) << "Took" << taken.size() << "files handed over as the program quits";
    return taken;
}

} // namespace zivo
