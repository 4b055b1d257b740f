/*
 * Checks bookmarks, which are byte strings that lead back to a file, and the count of open access
 * scopes per location. The bookmark tests make a real file in a temporary folder, create a
 * bookmark, then change the file or the bytes and look at what resolving gives. The scope test
 * needs no files, since it only counts starts and stops by path.
 */
#include "platform/bookmarks/Bookmark.h"
#include "platform/bookmarks/SecurityScope.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace zivo::bookmarks {
namespace {

class BookmarkTest : public ::testing::Test {
protected:
    // Calling it again with the same name replaces the content, which is how a test changes a file
    // that already has a bookmark.
    QString makeFile(const QString& name, QByteArrayView content = "abc")
    {
        const QString path = m_folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content.data(), content.size());
        return path;
    }

    QTemporaryDir m_folder;
};

TEST_F(BookmarkTest, ResolvesToTheCleanedAbsolutePathOfAnUnchangedFile)
{
    const QString path = makeFile(QStringLiteral("song ü.mp3"));
    // The folder "sub" does not exist, so the system could not follow "sub/.." itself; the path
    // has to be cleaned as text first.
    const auto bookmark = createBookmark(m_folder.path() + QStringLiteral("/./sub/../song ü.mp3"));
    ASSERT_TRUE(bookmark);
    const auto resolution = resolveBookmark(*bookmark);
    ASSERT_TRUE(resolution);
    EXPECT_EQ(resolution->path, QDir::cleanPath(path));
    EXPECT_FALSE(resolution->isStale);
}

TEST_F(BookmarkTest, AChangedFileResolvesAsStaleAndAGoneFileNotAtAll)
{
    const QString path = makeFile(QStringLiteral("a.wav"));
    const auto bookmark = createBookmark(path).value();
    // The file keeps its path but grows from 3 to 14 bytes, so it differs in more than its time
    // stamp.
    makeFile(QStringLiteral("a.wav"), "longer content");
    const auto changed = resolveBookmark(bookmark);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->path, path);
    EXPECT_TRUE(changed->isStale);

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(resolveBookmark(bookmark));
}

TEST_F(BookmarkTest, NoBookmarkOfAMissingFile)
{
    EXPECT_FALSE(createBookmark(m_folder.filePath(QStringLiteral("missing.mp3"))));
    EXPECT_FALSE(createBookmark(QString()));
}

TEST_F(BookmarkTest, DamagedBytesResolveToNothing)
{
    const QString path = makeFile(QStringLiteral("b.flac"));
    const QByteArray good = createBookmark(path).value();
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    QByteArray wrongVersion = good;
    wrongVersion[4] = 9;
    QByteArray relativePath = good;
    // The encoded path is the last field, so size minus path length is the index of its first
    // byte. Overwriting that "/" makes the path relative while every length stays right.
    relativePath[good.size() - QFile::encodeName(path).size()] = 'x';
    // Besides the altered fields: no bytes at all, a cut after 10 bytes, one byte too few and one
    // too many. The length has to fit exactly.
    const QByteArray cases[] = {QByteArray(), good.first(10), good.chopped(1), good + "x", wrongMagic, wrongVersion,
                                relativePath};
    for (const QByteArray& bytes : cases)
        EXPECT_FALSE(resolveBookmark(bytes)) << bytes.toHex().toStdString();
}

TEST(SecurityScopeTest, CountsOpenScopesPerLocation)
{
    const QString a = QStringLiteral("/music/a.mp3");
    const QString b = QStringLiteral("/music/b.mp3");
    EXPECT_TRUE(startAccessingSecurityScopedResource(a));
    // Counts for the same location as the plain path, because locations are compared after
    // cleaning. That makes two for a and, with b, three in total.
    EXPECT_TRUE(startAccessingSecurityScopedResource(QStringLiteral("/music/./a.mp3")));
    EXPECT_TRUE(startAccessingSecurityScopedResource(b));
    EXPECT_EQ(openSecurityScopeCount(a), 2);
    EXPECT_EQ(openSecurityScopeCount(), 3);
    stopAccessingSecurityScopedResource(a);
    stopAccessingSecurityScopedResource(a);
    stopAccessingSecurityScopedResource(b);
    EXPECT_EQ(openSecurityScopeCount(a), 0);
    EXPECT_EQ(openSecurityScopeCount(), 0);
    // A stop without a start takes the count to -1 instead of being ignored. The start after it
    // brings the total back to 0, so the count shared by callers ends balanced.
    stopAccessingSecurityScopedResource(b);
    EXPECT_EQ(openSecurityScopeCount(b), -1);
    startAccessingSecurityScopedResource(b);
    EXPECT_EQ(openSecurityScopeCount(), 0);
}

} // namespace
} // namespace zivo::bookmarks
