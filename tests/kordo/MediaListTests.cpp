/*
 * Checks the media list wrapper together with the engine list behind it. Media put in by append
 * and insert come back as the same objects, while the engine list keeps copies. A write at a bad
 * index is refused with the allowed range, and a read there answers null. Grouped reads go through
 * a view that exists only while the list is locked.
 */
#include "Kordo/Media/Media.h"
#include "Kordo/Media/MediaList.h"
#include "tests/kordo/KordoPrinters.h"
#include "tests/kordo/PlayerTestSupport.h"

#include <gtest/gtest.h>

#include <vlc/vlc.h>

#include <stdexcept>
#include <type_traits>

using namespace kordo;
using kordo::test::fixtureMedia;

namespace {

using Result = std::expected<void, VLCError>;

TEST(MediaListTests, ANewListIsEmptyAndWritable)
{
    const auto list = MediaList::create();
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(list->isEmpty());
    EXPECT_FALSE(list->isReadOnly());
    EXPECT_EQ(list->item(0), nullptr);
}

TEST(MediaListTests, ItemsComeBackAsTheMediaPutIn)
{
    const auto list = MediaList::create();
    const auto first = fixtureMedia("item1.mkv");
    const auto second = fixtureMedia("item2.mkv");
    const auto third = fixtureMedia("item3.mkv");
    // Built out of order: [second], then [second, third], then first goes in at 0 and moves both
    // up, giving [first, second, third].
    ASSERT_EQ(list->append(second), Result());
    ASSERT_EQ(list->insert(third, 1), Result()) << "at the count, inserting appends";
    ASSERT_EQ(list->insert(first, 0), Result());
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->item(0), first);
    EXPECT_EQ((*list)[1], second);
    EXPECT_EQ(list->item(2), third);
    EXPECT_EQ(list->item(-1), nullptr);
    EXPECT_EQ(list->item(3), nullptr);

    // The engine list holds copies of its own of the same files.
    libvlc_media_t* engineItem = libvlc_media_list_item_at_index(list->pointer(), 0);
    // The calls below need a real item, so the test ends here on null. The item carries a
    // reference of its own and both locations are heap strings, hence the release and the two
    // frees.
    ASSERT_NE(engineItem, nullptr);
    EXPECT_NE(engineItem, first->pointer());
    char* engineLocation = libvlc_media_get_mrl(engineItem);
    char* location = libvlc_media_get_mrl(first->pointer());
    EXPECT_STREQ(engineLocation, location);
    libvlc_free(engineLocation);
    libvlc_free(location);
    libvlc_media_release(engineItem);

    ASSERT_EQ(list->remove(1), Result());
    EXPECT_EQ(list->count(), 2);
    // Removing index 1 closes the gap: third moves from 2 to 1.
    EXPECT_EQ(list->item(1), third);
}

TEST(MediaListTests, BadIndexesAreRefusedWithTheirRangeAndChangeNothing)
{
    const auto list = MediaList::create();
    EXPECT_EQ(list->remove(0), std::unexpected(VLCError::invalidInput("index must be in 0..<0")));
    ASSERT_EQ(list->append(fixtureMedia("item1.mkv")), Result());
    ASSERT_EQ(list->append(fixtureMedia("item2.mkv")), Result());
    // Inserting allows one index more than removing: with two items, insert takes 0 to 2, while
    // remove takes only 0 and 1.
    EXPECT_EQ(list->insert(fixtureMedia("item3.mkv"), 3), std::unexpected(VLCError::invalidInput("index must be in 0...2")));
    EXPECT_EQ(list->insert(fixtureMedia("item3.mkv"), -1), std::unexpected(VLCError::invalidInput("index must be in 0...2")));
    EXPECT_EQ(list->remove(2), std::unexpected(VLCError::invalidInput("index must be in 0..<2")));
    EXPECT_EQ(list->count(), 2);
}

TEST(MediaListTests, ALockedViewReadsOneConsistentListAndAThrowingBodyUnlocksIt)
{
    const auto list = MediaList::create();
    const auto media = fixtureMedia("item1.mkv");
    ASSERT_EQ(list->append(media), Result());
    list->withLocked([&](const MediaList::LockedView& view) {
        EXPECT_EQ(view.count(), 1);
        EXPECT_FALSE(view.isEmpty());
        EXPECT_EQ(view.item(0), media);
        EXPECT_EQ(view.item(1), nullptr);
        EXPECT_EQ(view.indexOf(*media), 0);
        EXPECT_EQ(view.indexOf(*fixtureMedia("item1.mkv")), std::nullopt) << "another media of the same file";
    });
    // The body declares an int result because a lambda that only throws would otherwise return
    // void.
    EXPECT_THROW(list->withLocked([](const MediaList::LockedView&) -> int { throw std::runtime_error("body"); }), std::runtime_error);
    EXPECT_EQ(list->count(), 1) << "unlocked again";
}

// A view kept past withLocked would read the list without its lock.
static_assert(!std::is_copy_constructible_v<MediaList::LockedView> && !std::is_move_constructible_v<MediaList::LockedView>);
static_assert(!std::is_copy_assignable_v<MediaList::LockedView> && !std::is_move_assignable_v<MediaList::LockedView>);

} // namespace
