// Revealing files in the desktop's file manager, on a private session bus with a file manager of the
// test's own, and without one.
#include "platform/workspace/Workspace.h"

#include "tests/app/QStringPrinter.h"
#include "tests/support/OpenedLocations.h"
#include "tests/support/PrivateSessionBus.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Answers ShowItems as a file manager does, remembering what it was asked to show.
class FileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QList<QStringList> shown;
public slots:
    void ShowItems(const QStringList& uris, const QString&) { shown.append(uris); }
};

class Workspace : public testing::Test {
protected:
    void SetUp() override
    {
        if (!zivo::test::PrivateSessionBus::available())
            GTEST_SKIP() << "dbus-daemon is not installed (scripts/setup installs it)";
        m_bus = std::make_unique<zivo::test::PrivateSessionBus>();
        ASSERT_FALSE(m_bus->address().empty());
    }

    std::unique_ptr<zivo::test::PrivateSessionBus> m_bus;
    zivo::test::OpenedLocations m_desktop;
};

TEST_F(Workspace, TheFileManagerShowsTheFileSelected)
{
    // The file manager is another program on the bus: a connection of its own.
    QDBusConnection other = QDBusConnection::connectToBus(QString::fromStdString(m_bus->address()), u"file-manager"_s);
    FileManager fileManager;
    ASSERT_TRUE(other.registerObject(QLatin1StringView(zivo::workspace::fileManagerPath), &fileManager, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(other.registerService(QLatin1StringView(zivo::workspace::fileManagerService)));

    zivo::workspace::activateFileViewerSelectingURLs({QUrl::fromLocalFile(u"/music/Road trip/ñ song.mp3"_s)});
    ASSERT_TRUE(zivo::test::waitUntil([&] { return !fileManager.shown.isEmpty(); }));
    EXPECT_EQ(fileManager.shown, QList<QStringList>{{u"file:///music/Road%20trip/%C3%B1%20song.mp3"_s}});
    EXPECT_TRUE(m_desktop.opened.isEmpty());
    QDBusConnection::disconnectFromBus(u"file-manager"_s);
}

TEST_F(Workspace, WithoutAFileManagerTheFilesFolderOpens)
{
    zivo::workspace::activateFileViewerSelectingURLs({QUrl::fromLocalFile(u"/music/Road/song.mp3"_s)});
    ASSERT_TRUE(zivo::test::waitUntil([&] { return !m_desktop.opened.isEmpty(); }));
    EXPECT_EQ(m_desktop.opened, QList<QUrl>{QUrl::fromLocalFile(u"/music/Road"_s)});

    // Nothing that is no local file is revealed.
    zivo::workspace::activateFileViewerSelectingURLs({QUrl(u"https://example.org/song.mp3"_s)});
    QCoreApplication::processEvents();
    EXPECT_EQ(m_desktop.opened.size(), 1);
}

} // namespace

#include "WorkspaceTest.moc"
