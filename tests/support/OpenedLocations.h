// Catches the local files and folders the program hands to the desktop to open, for as long as it lives.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace zivo::test {

class OpenedLocations : public QObject {
    Q_OBJECT
public:
    OpenedLocations() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~OpenedLocations() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

} // namespace zivo::test
