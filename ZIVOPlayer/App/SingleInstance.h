// One running program per user: a later launch hands the files it was given to the program that runs
// and ends, so that each window stays the only one of its kind. They meet on a local socket in the
// user's runtime folder, which only the user can reach.
#pragma once

#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace zivo {

class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Role { primary, forwarded };

    // The socket for this user: in $XDG_RUNTIME_DIR, else a name of the user's own in the temporary folder.
    static QString defaultServerName();

    // Files and folders given on a command line, as local file URLs; relative paths are taken from
    // `workingDirectory`, "file:" URLs are accepted, other URLs are left out.
    static QList<QUrl> openedFiles(const QStringList& arguments, const QString& workingDirectory);

    explicit SingleInstance(QString serverName, QObject* parent = nullptr);

    // Hands `files` (an empty list only brings the running program forward) to the program that runs
    // and answers `forwarded`; where none runs, this one listens from now on and answers `primary`.
    Role claim(const QList<QUrl>& files);

signals:
    // A later launch was given these files (possibly none).
    void filesOpened(const QList<QUrl>& files);

private:
    bool forward(const QList<QUrl>& files) const;
    void receive();

    QString m_serverName;
    QLocalServer m_server;
};

} // namespace zivo
