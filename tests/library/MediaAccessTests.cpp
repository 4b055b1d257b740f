/*
 * Checks that MediaAccess holds one security scope at most and gives it back in every way an item
 * can be left: another item, a failed open, an item that needs no scope, close and destruction.
 * Each test opens one of two bookmarked files made by the fixture and then compares the returned
 * URL, openURL and the count of open scopes. The count is shared by the whole process, and the
 * base fixture expects it to be zero again after each test.
 */
#include "tests/library/LibraryTestSupport.h"

#include "ZIVOPlayer/Core/MediaAccess.h"
#include "platform/bookmarks/SecurityScope.h"

#include <QFile>

#include <gtest/gtest.h>

namespace zivo::test {
namespace {

using bookmarks::openSecurityScopeCount;

class MediaAccessTest : public LibraryTest {
protected:
    void SetUp() override
    {
        // The base call comes first because it sets up the folders that the user files and
        // bookmarks belong to.
        LibraryTest::SetUp();
        m_a = bookmarkedItem(makeUserFile(QStringLiteral("a.mp3")));
        m_b = bookmarkedItem(makeUserFile(QStringLiteral("b.mp3")));
    }

    MediaItem m_a;
    MediaItem m_b;
};

TEST_F(MediaAccessTest, OpeningAnotherItemClosesTheFirstScope)
{
    MediaAccess access;
    EXPECT_EQ(access.open(m_a), QUrl::fromLocalFile(userPath(QStringLiteral("a.mp3"))));
    EXPECT_EQ(openSecurityScopeCount(userPath(QStringLiteral("a.mp3"))), 1);
    access.open(m_b);
    EXPECT_EQ(openSecurityScopeCount(userPath(QStringLiteral("a.mp3"))), 0);
    EXPECT_EQ(openSecurityScopeCount(userPath(QStringLiteral("b.mp3"))), 1);
    EXPECT_EQ(access.openURL(), QUrl::fromLocalFile(userPath(QStringLiteral("b.mp3"))));
    // Opening the item that is already open must not leave a second scope behind.
    access.open(m_b);
    EXPECT_EQ(openSecurityScopeCount(), 1);
    access.close();
    // A second close must not stop a scope twice.
    access.close();
    EXPECT_EQ(openSecurityScopeCount(), 0);
    EXPECT_FALSE(access.openURL());
}

TEST_F(MediaAccessTest, AnItemWithoutLocationLeavesNoScopeOpen)
{
    MediaAccess access;
    access.open(m_a);
    ASSERT_TRUE(QFile::remove(userPath(QStringLiteral("b.mp3"))));
    EXPECT_FALSE(access.open(m_b));
    EXPECT_FALSE(access.openURL());
    EXPECT_EQ(openSecurityScopeCount(), 0);
}

TEST_F(MediaAccessTest, ADocumentsCopyNeedsNoScope)
{
    MediaAccess access;
    access.open(m_a);
    const MediaItem local = localItem(QStringLiteral("copy.mp3"));
    EXPECT_EQ(access.open(local), QUrl::fromLocalFile(documentsPath(QStringLiteral("copy.mp3"))));
    // openURL stands for a held scope only, so it is empty although open has just returned a
    // location.
    EXPECT_FALSE(access.openURL());
    EXPECT_EQ(openSecurityScopeCount(), 0);
}

TEST_F(MediaAccessTest, DestructionStopsTheOpenScope)
{
    {
        MediaAccess access;
        access.open(m_a);
        EXPECT_EQ(openSecurityScopeCount(), 1);
    }
    EXPECT_EQ(openSecurityScopeCount(), 0);
}

} // namespace
} // namespace zivo::test
