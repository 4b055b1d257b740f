/*
 * Sends the local files to the file manager over D-Bus without waiting, and opens the first file's
 * folder when there is no bus or the call fails.
 */
#include "platform/workspace/Workspace.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QStringList>

namespace zivo::workspace {

void activateFileViewerSelectingURLs(const QList<QUrl>& urls)
{
    QStringList files;
    for (const QUrl& url : urls) {
        // Other URLs are dropped, and the rest go out percent-encoded, as D-Bus strings.
        if (url.isLocalFile())
            files.append(url.toString(QUrl::FullyEncoded));
    }
    if (files.isEmpty())
        return;
    // Worked out before the call, so the reply handler can keep its own copy.
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(QUrl(files.front()).toLocalFile()).absolutePath());
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage showItems = QDBusMessage::createMethodCall(QLatin1StringView(fileManagerService),
                                                            QLatin1StringView(fileManagerPath),
                                                            QLatin1StringView(fileManagerService),
                                                            QStringLiteral("ShowItems"));
    // No start-up notification id: the file manager raises its window by itself.
    showItems << files << QString();
    // The watcher has no parent; it must outlive this function to receive the reply, and the
    // handler deletes it afterwards.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(showItems));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [folder](QDBusPendingCallWatcher* call) {
        if (call->isError())
            QDesktopServices::openUrl(folder);
        call->deleteLater();
    });
}

} // namespace zivo::workspace
