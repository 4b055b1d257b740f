/*
 * Gives each library test a temporary root with data, documents and user folders, and fills them
 * with files and encoded records. SetUp passes the first two folders on through environment
 * variables, so a test has to construct its library after SetUp has run. Stored records are
 * encoded first and then go through writeDataFile to one common writer, while readDataFile and the
 * marker functions look at what is on disk afterwards. The two helper objects at the end undo in
 * their destructors what they set up: a translator installed in the application, and a file that
 * cannot be addressed by an ordinary path.
 */
#include "tests/library/LibraryTestSupport.h"

#include "platform/bookmarks/Bookmark.h"
#include "ZIVOPlayer/Store/LibraryCoding.h"
#include "platform/bookmarks/SecurityScope.h"
#include "ZIVOPlayer/App/InterfaceLanguage.h"

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

namespace zivo::test {

namespace {

constexpr QByteArrayView marker = "not written by the library";

// Makes missing parent folders and replaces earlier content. The assertions end only this
// function: the test is marked as failed, but its caller goes on.
void writeFile(const QString& path, QByteArrayView bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes.data(), bytes.size()), bytes.size());
}

} // namespace

void LibraryTest::SetUp()
{
    ASSERT_TRUE(m_root.isValid());
    qputenv("ZIVO_DATA_DIR", QFile::encodeName(m_root.filePath(QStringLiteral("data"))));
    qputenv("ZIVO_DOCUMENTS_DIR", QFile::encodeName(m_root.filePath(QStringLiteral("documents"))));
    QDir().mkpath(m_root.filePath(QStringLiteral("documents")));
}

void LibraryTest::TearDown()
{
    // Every start of a security scope was matched by a stop.
    EXPECT_EQ(bookmarks::openSecurityScopeCount(), 0);
    // Both variables belong to the whole process and would otherwise go on naming a folder that is
    // removed with m_root.
    qunsetenv("ZIVO_DATA_DIR");
    qunsetenv("ZIVO_DOCUMENTS_DIR");
}

QString LibraryTest::dataPath(const QString& name) const
{
    return m_root.filePath(QStringLiteral("data/") + name);
}

QString LibraryTest::documentsPath(const QString& name) const
{
    return m_root.filePath(QStringLiteral("documents/") + name);
}

QString LibraryTest::userPath(const QString& relativePath) const
{
    return m_root.filePath(QStringLiteral("user/") + relativePath);
}

QUrl LibraryTest::makeUserFile(const QString& relativePath, const QByteArray& content) const
{
    writeFile(userPath(relativePath), content);
    return QUrl::fromLocalFile(userPath(relativePath));
}

QUrl LibraryTest::makeDocumentsFile(const QString& name) const
{
    writeFile(documentsPath(name), "copy");
    return QUrl::fromLocalFile(documentsPath(name));
}

void LibraryTest::writeStoredItems(const QList<MediaItem>& items) const
{
    writeDataFile(QStringLiteral("library.json"), encodeItems(items).value());
}

void LibraryTest::writeStoredPlaylists(const QList<Playlist>& playlists) const
{
    writeDataFile(QStringLiteral("playlists.json"), encodePlaylists(playlists).value());
}

void LibraryTest::writeDataFile(const QString& name, const QByteArray& bytes) const
{
    writeFile(dataPath(name), bytes);
}

QByteArray LibraryTest::readDataFile(const QString& name) const
{
    QFile file(dataPath(name));
    // A file that cannot be opened reads as empty bytes, so callers cannot tell a missing file
    // from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void LibraryTest::markDataFile(const QString& name) const
{
    writeFile(dataPath(name), marker);
}

bool LibraryTest::isMarked(const QString& name) const
{
    return readDataFile(name) == marker;
}

MediaItem LibraryTest::bookmarkedItem(const QUrl& file, MediaKind kind) const
{
    // The file has to exist by now: value() needs a bookmark to have been made from it.
    return MediaItem{QUuid::createUuid(), file.fileName(), kind, bookmarks::createBookmark(file.toLocalFile()).value(),
                     std::nullopt, 800'000'000.0};
}

MediaItem LibraryTest::localItem(const QString& localName, MediaKind kind)
{
    return MediaItem{QUuid::createUuid(), localName, kind, std::nullopt, localName, 800'000'000.0};
}

QList<QString> displayNames(const QList<MediaItem>& items)
{
    QList<QString> names;
    for (const MediaItem& item : items)
        names.append(item.displayName);
    return names;
}

// The initializer uses m_translator, which is ready because the class declares it before
// m_installed. Installation is tried only once the texts have loaded.
InterfaceTexts::InterfaceTexts(AppLanguage language)
    : m_installed(loadInterfaceTranslation(m_translator, language, {}) && QCoreApplication::installTranslator(&m_translator))
{
}

InterfaceTexts::~InterfaceTexts()
{
    // Removing a translator that was not installed does nothing, so a failed load needs no case of
    // its own.
    QCoreApplication::removeTranslator(&m_translator);
}

FileOutOfReach::FileOutOfReach(const QString& folder, Reason reason, int number)
{
    QByteArray path = QFile::encodeName(folder);
    if (reason == Reason::undecodableName) {
        // The bytes FF and FE occur in no UTF-8 text. The number keeps several such files in one
        // folder apart.
        m_name = "\xff\xfe song " + QByteArray::number(number) + ".mp3";
    } else {
        // Deep enough that a name shorter than the system's longest goes past the limit.
        constexpr qsizetype longestName = 240;
        // With a PATH_MAX of 4096, each round adds 201 bytes until the folder's path has at least
        // 3855, and at most 4055, so the folder itself stays within the limit.
        while (path.size() + 1 + longestName < PATH_MAX)
            path += '/' + QByteArray(200, 'd');
        // The name gets PATH_MAX minus the folder's length in bytes: for a folder of 3900 that is
        // 196, and the whole path, with its slash, comes to 4097.
        m_name = QByteArray(PATH_MAX - path.size() - 4, 's') + ".mp3";
    }
    if (!QDir().mkpath(QFile::decodeName(path)))
        return;
    // The file is created relative to this descriptor, so only its short name is passed to the
    // system and the path limit does not apply.
    m_folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int file = m_folder < 0 ? -1 : ::openat(m_folder, m_name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    m_made = file >= 0;
    if (m_made)
        ::close(file);
}

FileOutOfReach::~FileOutOfReach()
{
    // The descriptor kept since construction is the way back to the file, so it is closed only
    // after the unlink.
    if (m_made)
        ::unlinkat(m_folder, m_name.constData(), 0);
    if (m_folder >= 0)
        ::close(m_folder);
}

} // namespace zivo::test
