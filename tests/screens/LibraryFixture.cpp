#include "tests/screens/LibraryFixture.h"

#include "tests/support/ImageFiles.h"
#include "tests/support/TestOutput.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace zivo::test {

void LibraryFixture::SetUp()
{
    ScreenTest::SetUp();
    ASSERT_TRUE(m_user.isValid());
    if (!wantsSessionBus())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    QDir().mkpath(m_folders.documentsFolder());
    makeApp();
}

void LibraryFixture::TearDown()
{
    // Objects handed over for deletion go only when control returns to an event loop, which a test
    // never does: they go now, while the engine that made them is still there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_libraryScreenModel.reset();
    m_app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The offscreen platform says so each time an open window is brought forward.
    warnings().removeAll(QStringLiteral("This plugin does not support raise()"));
    ScreenTest::TearDown();
}

void LibraryFixture::makeApp()
{
    m_libraryScreenModel.reset();
    m_app.reset();
    // Real time: what plays stays current while the test looks.
    m_app = std::make_unique<ZIVOPlayerApp>(std::make_unique<TestOutput>(1));
    m_libraryScreenModel.emplace();
    m_checkedRows.emplace(m_libraryScreenModel->rows());
    m_checkedPlaylistRows.emplace(m_libraryScreenModel->playlistRows());
    m_libraryScreenModel->setLibrary(&m_app->library());
    m_libraryScreenModel->setEngine(&m_app->audioEngine());
    m_libraryScreenModel->setOpener(&m_app->navigator());
}

QUrl LibraryFixture::userFile(const QString& relativePath, const std::string& fixture) const
{
    const QString path = m_user.filePath(relativePath);
    QDir().mkpath(QFileInfo(path).path());
    if (fixture.empty())
        EXPECT_TRUE(writeFile(path, "data")) << path.toStdString();
    else
        EXPECT_TRUE(QFile::copy(QString::fromStdString(mediaPath(fixture).string()), path)) << path.toStdString();
    return QUrl::fromLocalFile(path);
}

QUrl LibraryFixture::userFolder(const QString& relativePath) const
{
    const QString path = m_user.filePath(relativePath);
    QDir().mkpath(path);
    return QUrl::fromLocalFile(path);
}

QString LibraryFixture::documentsPath(const QString& name) const
{
    return QDir(m_folders.documentsFolder()).filePath(name);
}

MediaItem LibraryFixture::item(const QString& displayName) const
{
    const QList<MediaItem>& items = library().items();
    for (auto item = items.crbegin(); item != items.crend(); ++item) {
        if (item->displayName == displayName)
            return *item;
    }
    ADD_FAILURE() << "no item " << displayName.toStdString();
    return {};
}

QStringList LibraryFixture::visibleNames() const
{
    QStringList names;
    for (const MediaItem& visible : m_libraryScreenModel->visibleItems())
        names.append(visible.displayName);
    return names;
}

} // namespace zivo::test
