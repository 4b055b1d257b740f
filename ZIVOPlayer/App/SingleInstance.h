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

    // The status a launch in that role ends with: 0 once it handed its files over, 1 when nobody took
    // them; nothing for the one that serves, which runs on.
    static std::optional<int> exitStatus(Role role);

signals:
    // A later launch was given these files (possibly none).
    void filesOpened(const QList<QUrl>& files);

private:
    Role serve(bool removeLeftover);
    bool forward(const QList<QUrl>& files, const QDeadlineTimer& deadline) const;
    void receive();

    QString m_serverName;
    // Released only after the server below has closed, so that no later launch serves before the socket is gone.
    QLockFile m_lock;
    QLocalServer m_server;
};

} // namespace zivo
