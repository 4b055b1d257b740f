/*
 * Exercises media discovery against a real engine without output: the mapping of categories, the
 * listing of services, and the life of a discoverer with its media list. The fixture builds a
 * temporary music folder with one sound file and points the user's folder settings at it before it
 * creates the discoverer. The engine scans the folder asynchronously once started, so tests wait
 * for the list to fill before they read it. Lists and their discoverer are held separately, and
 * several tests drop one while still using the other.
 */
#include "Kordo/Media/DiscoveryCategory.h"
#include "Kordo/Media/DiscoveryService.h"
#include "Kordo/Media/Media.h"
#include "Kordo/Media/MediaDiscoverer.h"
#include "Kordo/Media/MediaList.h"

#include "tests/kordo/HeadlessEngine.h"
#include "tests/kordo/KordoPrinters.h"
#include "tests/support/TestSupport.h"

#include <vlc/vlc.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

using namespace kordo;

namespace {

TEST(MediaDiscoveryTests, EngineCategoriesMapInOrderAndUnknownOnesReadAsDevices)
{
    const struct {
        int engine;
        DiscoveryCategory category;
    } cases[] = {
        {0, DiscoveryCategory::devices},
        {1, DiscoveryCategory::lan},
        {2, DiscoveryCategory::podcasts},
        {3, DiscoveryCategory::localDirectories},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(discoveryCategoryFromLibVLCValue(c.engine), c.category);
        EXPECT_EQ(libVLCValue(c.category), c.engine);
    }
    // 4 is the first number past the known categories. Unknown ones fall back to devices instead
    // of failing.
    for (const int unknown : {7, 4, -1})
        EXPECT_EQ(discoveryCategoryFromLibVLCValue(unknown), DiscoveryCategory::devices) << unknown;
}

TEST(MediaDiscoveryTests, ServicesAreEqualOnlyWhenAllThreeFieldsAre)
{
    const DiscoveryService music{"audio_dir", "My Music", DiscoveryCategory::localDirectories};
    const DiscoveryService same = music;
    const DiscoveryService otherCategory{"audio_dir", "My Music", DiscoveryCategory::devices};
    const DiscoveryService otherLongName{"audio_dir", "Music", DiscoveryCategory::localDirectories};
    EXPECT_EQ(music, same);
    // Equal values must have equal hashes to work as keys in hashed containers. Unequal values may
    // collide, so their hashes are not compared.
    EXPECT_EQ(std::hash<DiscoveryService>{}(music), std::hash<DiscoveryService>{}(same));
    EXPECT_NE(music, otherCategory);
    EXPECT_NE(music, otherLongName);
}

TEST(MediaDiscoveryTests, EachCategoryListsItsOwnServices)
{
    const auto instance = test::headlessInstance();
    ASSERT_NE(instance, nullptr);
    for (const auto category : {DiscoveryCategory::devices, DiscoveryCategory::lan, DiscoveryCategory::podcasts,
                                DiscoveryCategory::localDirectories}) {
        // A category without services on the machine at hand passes, as there is nothing to check.
        for (const auto& service : MediaDiscoverer::services(category, *instance)) {
            EXPECT_EQ(service.category, category) << service.name.toStdString();
            EXPECT_FALSE(service.name.isEmpty());
            EXPECT_FALSE(service.longName.isEmpty());
        }
    }
    // These are checked by name as well, since the fixture below depends on audio_dir.
    const auto local = MediaDiscoverer::services(DiscoveryCategory::localDirectories, *instance);
    const auto names = [&] {
        QStringList listed;
        for (const auto& service : local)
            listed << service.name;
        return listed;
    }();
    EXPECT_TRUE(names.contains("audio_dir")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("video_dir")) << names.join(", ").toStdString();
}

// The engine would make a discoverer for any name and refuse it only when it starts.
TEST(MediaDiscoveryTests, AServiceTheEngineLacksIsRefusedAtCreation)
{
    const auto discoverer = MediaDiscoverer::create("zivo-no-such-service", test::headlessInstance());
    ASSERT_FALSE(discoverer.has_value());
    EXPECT_EQ(discoverer.error(), VLCError::instanceCreationFailed());
}

// The music-folder service, pointed at a folder of its own through the user's folder settings: it
// lists the one sound file inside.
class MusicFolderDiscoveryTests : public ::testing::Test {
protected:
    // The order matters: the folder, its file and the settings have to be in place before the
    // discoverer is created. A failed assertion here keeps the test body from running, so the
    // tests can use `discoverer` without checking it.
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("music"));
        ASSERT_TRUE(QFile::copy(QString::fromStdString(zivo::test::mediaPath("tone.wav").string()), musicPath() + "/tone.wav"));
        QFile settings(root.filePath("user-dirs.dirs"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("XDG_MUSIC_DIR=\"" + musicPath().toUtf8() + "\"\n");
        // Closing flushes the text to disk, where the engine will read it.
        settings.close();
        // The variable belongs to the whole process. The final 1 replaces the value left by an
        // earlier test, whose temporary folder no longer exists.
        ASSERT_EQ(setenv("XDG_CONFIG_HOME", root.path().toUtf8().constData(), 1), 0);
        auto made = MediaDiscoverer::create("audio_dir", test::headlessInstance());
        ASSERT_TRUE(made.has_value());
        discoverer = *made;
    }

    QString musicPath() const { return root.filePath("music"); }
    // The engine names media by URL, so the path is turned into a file URL for comparison.
    QString soundURL() const { return QUrl::fromLocalFile(musicPath() + "/tone.wav").toString(); }

    // Declared before the discoverer, so the folder is deleted only after the fixture's reference
    // to the discoverer is gone.
    QTemporaryDir root;
    std::shared_ptr<MediaDiscoverer> discoverer;
};

TEST_F(MusicFolderDiscoveryTests, StartsAndStopsRepeatedly)
{
    EXPECT_FALSE(discoverer->isRunning());
    // The second round shows that a stopped discoverer can be started again.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(discoverer->start().has_value());
        EXPECT_TRUE(discoverer->isRunning());
        discoverer->stop();
        EXPECT_FALSE(discoverer->isRunning());
    }
}

TEST_F(MusicFolderDiscoveryTests, TheFoundMediaAreReadFromAReadOnlyList)
{
    ASSERT_TRUE(discoverer->start().has_value());
    const auto list = discoverer->mediaList();
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->isReadOnly());
    ASSERT_TRUE(zivo::test::waitUntil([&] { return !list->isEmpty(); }));
    EXPECT_EQ(list->count(), 1);

    const auto found = list->item(0);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->mrl(), soundURL());
    // One before the start, one past the end, and 2 to the power of 40. Cut to 32 bits, that last
    // index would become 0 and wrongly find the first item.
    for (const qsizetype outside : {qsizetype(-1), qsizetype(1), qsizetype(1) << 40})
        EXPECT_EQ(list->item(outside), nullptr) << outside;

    // The view reads while the list is locked, so its count and items belong to the same state.
    list->withLocked([&](const MediaList::LockedView& view) {
        EXPECT_EQ(view.count(), 1);
        EXPECT_FALSE(view.isEmpty());
        ASSERT_NE(view.item(0), nullptr);
        // The wrappers may differ, but both have to refer to the same engine media.
        EXPECT_EQ(view.item(0)->pointer(), found->pointer());
        EXPECT_EQ(view.item(view.count()), nullptr);
    });
    // The lock was given back: the engine's discovery thread and another reader can take it.
    discoverer->stop();
    // Stopping leaves what was found in the list.
    EXPECT_EQ(list->count(), 1);
}

TEST_F(MusicFolderDiscoveryTests, EveryReadOfTheListIsANewObjectWithItsOwnReference)
{
    auto first = discoverer->mediaList();
    const auto second = discoverer->mediaList();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two wrapper objects around one engine list.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->pointer(), second->pointer());

    // Giving back the first wrapper's reference must leave the second usable. That one was read
    // before the start and still sees the file arrive.
    first.reset();
    ASSERT_TRUE(discoverer->start().has_value());
    ASSERT_TRUE(zivo::test::waitUntil([&] { return second->count() == 1; }));
    discoverer.reset();
    EXPECT_EQ(second->item(0)->mrl(), soundURL()) << "the list outlives its discoverer";
}

// Stopping the discovery ends its list, which the engine announces on the list's event manager:
// that shows when and on which thread the engine discoverer was given back.
TEST_F(MusicFolderDiscoveryTests, DroppingARunningDiscovererReleasesItOffTheDroppingThread)
{
    ASSERT_TRUE(discoverer->start().has_value());
    const auto list = discoverer->mediaList();
    ASSERT_NE(list, nullptr);
    // The engine's end event comes before its release finishes: a scan of the folder still under way
    // then would outlive the test's folder, and the engine's probe of a vanished folder leaks.
    ASSERT_TRUE(zivo::test::waitUntil([&] { return list->count() == 1; }));
    ASSERT_TRUE(discoverer->isRunning());

    // The thread id is taken where the object is built, on the test's own thread, which is also
    // the one that drops the discoverer.
    struct Ending {
        std::atomic<bool> ended = false;
        std::atomic<bool> onDroppingThread = false;
        std::thread::id droppingThread = std::this_thread::get_id();
    } ending;
    const auto onEnd = [](const libvlc_event_t*, void* opaque) {
        auto* seen = static_cast<Ending*>(opaque);
        // Stored before `ended`, so that once the test sees `ended` it also reads the right answer
        // about the thread.
        seen->onDroppingThread = std::this_thread::get_id() == seen->droppingThread;
        seen->ended = true;
    };
    libvlc_event_manager_t* events = libvlc_media_list_event_manager(list->pointer());
    // Attached before the discoverer is dropped, so the end cannot be missed. The event manager
    // belongs to the list, which the test still holds.
    ASSERT_EQ(libvlc_event_attach(events, libvlc_MediaListEndReached, onEnd, &ending), 0);

    discoverer.reset();
    EXPECT_TRUE(zivo::test::waitUntil([&] { return ending.ended.load(); }));
    EXPECT_FALSE(ending.onDroppingThread);
    // The callback points at the local `ending`, so it is detached before that goes out of scope.
    // The engine needs the same function and pointer to find the registration.
    libvlc_event_detach(events, libvlc_MediaListEndReached, onEnd, &ending);
}

} // namespace
