// One running program per user: a later launch hands the files it was given to the program that runs
// and ends, so that each window stays the only one of its kind. They meet on a local socket in the
// user's runtime folder, which only the user can reach; a lock file beside it, held for the program's
// whole run, decides which program serves the socket.
#pragma once

#include <QList>
#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <memory>
#include <optional>

class QDeadlineTimer;

namespace zivo {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role { primary, forwarded, unreachable };

    // How long a launch waits for the program that runs to take its files: generous, as a program
    // that is starting or busy takes none until it is free again.
    static constexpr std::chrono::milliseconds handOverPatience = std::chrono::seconds(60);

    // The socket for this user: in $XDG_RUNTIME_DIR, else a name of the user's own in the temporary folder.
    static QString defaultServerName();

    // Files and folders given on a command line, as local file URLs; relative paths are taken from
    // `workingDirectory`, "file:" URLs are accepted, other URLs are left out.
    static QList<QUrl> openedFiles(const QStringList& arguments, const QString& workingDirectory);

    explicit SingleInstance(QString serverName, QObject* parent = nullptr);

    // Hands `files` (an empty list only brings the running program forward) to the program that runs
    // and answers `forwarded`; where none runs, this one serves from now on and answers `primary`.
    // A program that runs but takes nothing within `patience` leaves this launch `unreachable`, said
    // on the standard error: it then must end without serving, as the other one still may.
    Role claim(const QList<QUrl>& files, std::chrono::milliseconds patience = handOverPatience);

    // Ends serving as the program quits: the files of every launch whose message has arrived are returned (and
    // that launch told they were taken), and every later launch is refused, so that it waits for the lock and
    // serves next. No filesOpened() follows.
    QList<QUrl> stopServing();

    // The status a launch in that role ends with: 0 once it handed its files over, 1 when nobody took
    // them; nothing for the one that serves, which runs on.
    static std::optional<int> exitStatus(Role role);

signals:
    // A later launch was given these files (possibly none). That launch is told they were taken once every
    // receiver has returned.
    void filesOpened(const QList<QUrl>& files);

private:
    struct Arrival;

    Role serve(bool removeLeftover);
    bool forward(const QList<QUrl>& files, const QDeadlineTimer& deadline) const;
    void receive();
    // The files of a launch's whole message, or nothing while it is still coming.
    static std::optional<QList<QUrl>> filesOf(const QByteArray& message);

    QString m_serverName;
    // Connections of launches whose message has not arrived whole.
    QList<std::shared_ptr<Arrival>> m_arrivals;
    // Released only after the server below has closed, so that no later launch serves before the socket is gone.
    QLockFile m_lock;
    QLocalServer m_server;
};

} // namespace zivo
