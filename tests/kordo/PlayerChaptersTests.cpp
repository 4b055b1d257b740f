/*
 * Checks how titles and chapters are built from the engine's arrays, compared and hashed, and how
 * a Player lists and changes them. The value tests make engine structs by hand and need no player.
 * The playback tests start on a file with three chapters, at 0, 3 and 6 seconds, so a chapter
 * change can be confirmed by the playback time. Changes reach the tests on two paths, Qt signals
 * and the event stream, which repeat the engine's reports differently.
 */
#include "Kordo/Player/Chapter.h"
#include "Kordo/Player/NavigationAction.h"
#include "Kordo/Player/Title.h"
#include "tests/kordo/PlayerTestSupport.h"
#include "tests/kordo/KordoPrinters.h"
#include "tests/kordo/StreamReading.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <vlc/vlc.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

using namespace kordo;
using namespace std::chrono_literals;
using kordo::test::fixtureMedia;
using kordo::test::PlayerTest;
using zivo::test::waitUntil;

namespace {

TEST(ChapterValueTests, EngineDescriptionsSkipEmptySlotsKeepTheirPositionAndReadFlagsAndNames)
{
    char opening[] = " Opening";
    char empty[] = "";
    // Flags are bits: 3 sets both menu and interactive, 2 only interactive. The null slot at
    // position 1 is skipped without closing the gap, so the entry after it keeps index 2. The
    // space before "Opening" is trimmed, and an empty name becomes no name.
    libvlc_title_description_t menu{.i_duration = 1500, .psz_name = opening, .i_flags = 3};
    libvlc_title_description_t interactive{.i_duration = 20, .psz_name = empty, .i_flags = 2};
    const libvlc_title_description_t* titles[] = {&menu, nullptr, &interactive};
    EXPECT_EQ(Title::fromEngine(titles, 3),
              (std::vector<Title>{{0, Duration(1500ms), QString("Opening"), true, true}, {2, Duration(20ms), std::nullopt, false, true}}));
    // With a count of 0 the array's entries must not be used, although it holds some.
    EXPECT_TRUE(Title::fromEngine(titles, 0).empty());

    libvlc_chapter_description_t first{.i_time_offset = 0, .i_duration = 3000, .psz_name = opening};
    libvlc_chapter_description_t unnamed{.i_time_offset = 3000, .i_duration = 4000, .psz_name = nullptr};
    // Here the null slot comes first, so the chapters start at index 1. A null name gives no name,
    // just as an empty one does for titles.
    const libvlc_chapter_description_t* chapters[] = {nullptr, &first, &unnamed};
    EXPECT_EQ(Chapter::fromEngine(chapters, 3), (std::vector<Chapter>{{1, Duration(), Duration(3000ms), QString("Opening")},
                                                                      {2, Duration(3000ms), Duration(4000ms), std::nullopt}}));
}

TEST(ChapterValueTests, RecordsAreIdentifiedByIndexAndHashedOverEveryField)
{
    const Chapter named{1, Duration(), Duration(3000ms), QString("A")};
    Chapter unnamed = named;
    unnamed.name = std::nullopt;
    Chapter emptyName = named;
    // A name that is present but empty differs from no name at all, in both comparison and the set
    // below. Four entries go in, named twice, and three remain.
    emptyName.name = QString();
    EXPECT_EQ(named.id(), 1);
    EXPECT_NE(named, unnamed);
    EXPECT_NE(unnamed, emptyName);
    const std::unordered_set<Chapter> chapters{named, unnamed, emptyName, named};
    EXPECT_EQ(chapters.size(), 3u);

    const Title title{4, Duration(10s), QString("Main"), false, false};
    Title menu = title;
    menu.isMenu = true;
    EXPECT_EQ(title.id(), 4);
    EXPECT_EQ((std::unordered_set<Title>{title, menu, title}).size(), 2u);
}

TEST(ChapterValueTests, NavigationActionsAreTheEnginesNumbersInOrder)
{
    const std::vector<std::pair<NavigationAction, const char*>> actions{
        {NavigationAction::activate, "activate"}, {NavigationAction::up, "up"},       {NavigationAction::down, "down"},
        {NavigationAction::left, "left"},         {NavigationAction::right, "right"}, {NavigationAction::popup, "popup"}};
    // The position in the list is the engine number expected, so the order of the entries matters:
    // activate is 0 and popup is 5.
    for (int value = 0; value < int(actions.size()); ++value) {
        EXPECT_EQ(libVLCValue(actions[value].first), value);
        EXPECT_EQ(description(actions[value].first), actions[value].second);
    }
    EXPECT_EQ(libvlc_navigate_popup, 5);
}

TEST_F(PlayerTest, WithoutAMediaThereAreNoTitlesOrChapters)
{
    // Without a media both counts are -1, not 0, while the lists are simply empty.
    EXPECT_EQ(player->titleCount(), -1);
    EXPECT_EQ(player->chapterCount(), -1);
    EXPECT_TRUE(player->titles().empty());
    EXPECT_TRUE(player->chapters(-1).empty());
    // Nothing is checked afterwards; the call only has to return when there is no input to
    // navigate.
    player->navigate(NavigationAction::popup);
}

class ChapterPlayback : public PlayerTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(player->play(fixtureMedia("chapters.mkv")));
        // Waits for the chapters as well as for playing, because the tests read them at once.
        ASSERT_TRUE(waitUntil([&] { return player->state() == PlayerState::playing && player->chapterCount() == 3; }));
    }
};

TEST_F(ChapterPlayback, ListsTheFilesTitleAndChapters)
{
    EXPECT_EQ(player->titleCount(), 1);
    const auto titles = player->titles();
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0].index, 0);
    EXPECT_NEAR(double(titles[0].duration.seconds()), 10.0, 1.0);
    EXPECT_FALSE(titles[0].isMenu);
    EXPECT_FALSE(titles[0].isInteractive);
    EXPECT_EQ(player->currentTitle(), 0);
    EXPECT_EQ(player->currentChapter(), 0);

    // The last chapter lasts to the end of the file, which the last picture makes a little longer.
    const auto chapters = player->chapters(-1);
    ASSERT_EQ(chapters.size(), 3u);
    EXPECT_EQ(chapters[0], (Chapter{0, Duration(), Duration(3000ms), QString("Opening")}));
    EXPECT_EQ(chapters[1], (Chapter{1, Duration(3000ms), Duration(3000ms), QString("Middle")}));
    EXPECT_EQ(chapters[2].timeOffset, Duration(6000ms));
    // From 6 s on, at least 4 s more matches a title of about 10 s.
    EXPECT_GE(chapters[2].duration, Duration(4000ms));
    EXPECT_EQ(chapters[2].name, std::nullopt);
    // -1 asks for the current title, which is 0 here, so both calls give the same list.
    EXPECT_EQ(player->chapters(0), chapters);
    EXPECT_TRUE(player->chapters(5).empty());
    // 1 << 31 is one more than a signed 32-bit number can hold. It must find no title instead of
    // being cut to a negative number with a meaning of its own.
    EXPECT_TRUE(player->chapters(std::int64_t{1} << 31).empty());
}

// The engine reports each chapter change twice: subscribers hear of it once.
TEST_F(ChapterPlayback, ChoosingAChapterMovesPlaybackAndTellsObserversAndSubscribersOnce)
{
    // Subscribed before the first change and without a buffer limit, so no chapter event is
    // dropped while the test waits elsewhere.
    auto events = player->events(EventBufferingPolicy::unbounded());
    QSignalSpy chapterChanges(player.get(), &Player::currentChapterChanged);
    player->setCurrentChapter(2);
    // The setter announces the change itself, before the engine has reported anything.
    EXPECT_EQ(chapterChanges.count(), 1);
    ASSERT_TRUE(waitUntil([&] { return player->currentChapter() == 2 && player->currentTime() >= Duration(6s); }));
    ASSERT_TRUE(waitUntil([&] { return chapterChanges.count() > 1; })) << "the engine's report tells observers again";
    player->setCurrentChapter(1);
    ASSERT_TRUE(waitUntil([&] {
        const auto time = libvlc_media_player_get_time(player->pointer());
        // The second chapter covers 3000 up to 6000 ms. Asking the engine for its time shows that
        // playback really moved back there.
        return time >= 3000 && time < 6000;
    }));
    std::vector<std::int64_t> heard;
    ASSERT_TRUE(waitUntil([&] {
        // A deadline of now takes the events already buffered and does not hold up the surrounding
        // wait.
        while (const auto event = events.nextBefore(std::chrono::steady_clock::now()))
            if (const auto chapter = event->chapter())
                heard.push_back(*chapter);
        return !heard.empty() && heard.back() == 1;
    }));
    player->stop();
    ASSERT_TRUE(waitForState(PlayerState::stopped));
    // The player is dropped before the rest is read, since readToEnd needs a stream that comes to
    // its end.
    player.reset();

    for (const auto& event : kordo::test::readToEnd(events))
        if (const auto chapter = event.chapter())
            heard.push_back(*chapter);
    ASSERT_GE(heard.size(), 2u);
    // Only the last two are fixed, because a report of the starting chapter may come before them.
    EXPECT_EQ(std::vector<std::int64_t>(heard.end() - 2, heard.end()), (std::vector<std::int64_t>{2, 1}));
    // No two neighbours may be equal. The list runs on from the first read to the second, so a
    // repeat split between the two reads is found too.
    EXPECT_EQ(std::ranges::adjacent_find(heard), heard.end());
}

TEST_F(ChapterPlayback, NextChapterFromTheStartGoesToTheSecond)
{
    ASSERT_EQ(player->currentChapter(), 0);
    player->nextChapter();
    // The lower and upper bounds together place playback in the second chapter, so skipping two
    // chapters would fail.
    ASSERT_TRUE(waitUntil([&] { return libvlc_media_player_get_time(player->pointer()) >= 3000; }));
    EXPECT_LT(libvlc_media_player_get_time(player->pointer()), 6000);
}

TEST_F(ChapterPlayback, NumbersBeyond32BitsAreIgnored)
{
    QSignalSpy chapterChanges(player.get(), &Player::currentChapterChanged);
    QSignalSpy titleChanges(player.get(), &Player::currentTitleChanged);
    // Cut to 32 bits, 1 << 32 would be 0, which is a valid number and already the current chapter.
    // Reading the chapter alone could not show the mistake, so the signals are counted as well.
    player->setCurrentChapter(std::int64_t{1} << 32);
    player->setCurrentTitle(std::int64_t{1} << 32);
    EXPECT_EQ(chapterChanges.count(), 0);
    EXPECT_EQ(titleChanges.count(), 0);
    EXPECT_EQ(player->currentChapter(), 0);
}

} // namespace
