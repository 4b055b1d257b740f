#include "ZIVOPlayer/App/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QStandardPaths>

#include <memory>
#include <unistd.h>

namespace zivo {

namespace {

Q_LOGGING_CATEGORY(instanceLog, "zivo.single-instance")

// A launch's message: one encoded URL per line. Anything longer is no launch of ours.
constexpr qint64 largestMessage = 1 << 20;
constexpr int connectTimeoutMs = 2000;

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
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::receive);
}

SingleInstance::Role SingleInstance::claim(const QList<QUrl>& files)
{
    if (forward(files))
        return Role::forwarded;
    if (m_server.listen(m_serverName))
        return Role::primary;
    // Another launch may have started listening meanwhile.
    if (forward(files))
        return Role::forwarded;
    // Nobody answers on the name: a program that ended without removing its socket left it behind.
    QLocalServer::removeServer(m_serverName);
    if (!m_server.listen(m_serverName))
        qCWarning(instanceLog) << "Later launches cannot reach this one:" << m_server.errorString();
    return Role::primary;
}

bool SingleInstance::forward(const QList<QUrl>& files) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    for (const QUrl& file : files)
        socket.write(file.toEncoded() + '\n');
    socket.disconnectFromServer();
    return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(connectTimeoutMs);
}

void SingleInstance::receive()
{
    struct Message {
        QByteArray bytes;
        bool refused = false;
    };
    while (QLocalSocket* connection = m_server.nextPendingConnection()) {
        auto message = std::make_shared<Message>();
        connect(connection, &QLocalSocket::readyRead, connection, [connection, message] {
            message->bytes.append(connection->readAll());
            if (message->bytes.size() > largestMessage && !message->refused) {
                qCWarning(instanceLog) << "A message longer than a launch's was refused";
                message->refused = true;
                connection->abort();
            }
        });
        connect(connection, &QLocalSocket::disconnected, this, [this, connection, message] {
            connection->deleteLater();
            if (message->refused)
                return;
            message->bytes.append(connection->readAll());
            QList<QUrl> files;
            for (const QByteArray& line : message->bytes.split('\n')) {
                const QUrl url = QUrl::fromEncoded(line);
                if (url.isLocalFile())
                    files.append(url);
            }
            emit filesOpened(files);
        });
    }
}

} // namespace zivo
