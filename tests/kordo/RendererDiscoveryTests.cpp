/*
 * Checks renderer items, services and events, and the discoverer that publishes them, with engine
 * items made by the tests instead of devices found on a network. The discoverer is created but not
 * started: announce() builds an engine event and gives it to the static handler together with the
 * discoverer's opaque pointer. What comes out is read from the streams that events() returns. A
 * stream must be taken before an announcement to receive it.
 */
#include "Kordo/Media/RendererDiscoverer.h"
#include "Kordo/Media/RendererEvent.h"
#include "Kordo/Media/RendererItem.h"
#include "Kordo/Media/RendererService.h"

#include "tests/kordo/EngineRendererItem.h"
#include "tests/kordo/HeadlessEngine.h"
#include "tests/kordo/KordoPrinters.h"
#include "tests/support/TestSupport.h"

#include <vlc/vlc.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

using namespace kordo;
using kordo::test::EngineItem;

namespace {

using namespace std::chrono_literals;

// The item is written through the union's "added" member whatever the type. That also serves
// deletions, because the "deleted" member likewise holds a single item pointer at the same place.
libvlc_event_t rendererEvent(int type, libvlc_renderer_item_t* item)
{
    libvlc_event_t event{};
    event.type = type;
    event.u.renderer_discoverer_item_added.item = item;
    return event;
}

TEST(RendererItemTests, PropertiesComeFromTheEngineItem)
{
    // Bit 0 of the flags stands for audio and bit 1 for video, so 3 is both, 2 video alone, 1
    // audio alone and 0 neither.
    const struct {
        const char* icon;
        int flags;
        bool audio;
        bool video;
    } cases[] = {
        {"http://192.0.2.7/icon.png", 3, true, true},
        {nullptr, 2, false, true},
        {nullptr, 1, true, false},
        {nullptr, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const EngineItem engine("Living Room", c.icon, c.flags);
        ASSERT_NE(engine.pointer, nullptr);
        const auto item = RendererItem::holding(engine.pointer);
        EXPECT_EQ(item->name(), "Living Room");
        EXPECT_EQ(item->type(), "chromecast");
        // A null icon must arrive as no value at all, not as an empty string.
        EXPECT_EQ(item->iconURI(), c.icon ? std::optional<QString>(c.icon) : std::nullopt);
        EXPECT_EQ(item->canRenderAudio(), c.audio);
        EXPECT_EQ(item->canRenderVideo(), c.video);
        // The id is the engine item's address in decimal, which is why two wrappers over one
        // engine item share it.
        EXPECT_EQ(item->id(), "renderer:" + QString::number(reinterpret_cast<std::uintptr_t>(engine.pointer)));
    }
}

TEST(RendererItemTests, ItemsOverOneEngineItemAreEqualAndKeepItAlive)
{
    // Declared outside the block so that the wrappers outlive both EngineItem objects; from then
    // on the names can be read only through the wrappers' own references.
    std::shared_ptr<RendererItem> first, second, other;
    {
        const EngineItem engine("Kitchen", nullptr, 1);
        const EngineItem otherEngine("Kitchen", nullptr, 1);
        ASSERT_NE(engine.pointer, nullptr);
        first = RendererItem::holding(engine.pointer);
        second = RendererItem::holding(engine.pointer);
        other = RendererItem::holding(otherEngine.pointer);
    }
    // Compares the pointers, to show two separate objects; the next check compares what they stand
    // for.
    EXPECT_NE(first, second);
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(std::hash<RendererItem>{}(*first), std::hash<RendererItem>{}(*second));
    EXPECT_EQ(first->id(), second->id());
    EXPECT_FALSE(*first == *other) << "same name, another engine item";
    first.reset();
    EXPECT_EQ(second->name(), "Kitchen") << "each object holds its own engine reference";
}

TEST(RendererItemTests, ServicesAreEqualByBothNames)
{
    const RendererService avahi{"avahi_renderer", "Avahi Zeroconf renderer Discovery"};
    const RendererService same = avahi;
    EXPECT_EQ(avahi, same);
    EXPECT_EQ(std::hash<RendererService>{}(avahi), std::hash<RendererService>{}(same));
    EXPECT_NE(avahi, (RendererService{"avahi_renderer", "Zeroconf"}));
}

TEST(RendererItemTests, EventsGiveTheirItemThroughTheirOwnAccessorOnly)
{
    const EngineItem engine("Den", nullptr, 2);
    const auto added = RendererEvent::itemAdded(RendererItem::holding(engine.pointer));
    const auto deleted = RendererEvent::itemDeleted(RendererItem::holding(engine.pointer));
    EXPECT_EQ(added.kind(), RendererEvent::Kind::itemAdded);
    EXPECT_NE(added.addedItem(), nullptr);
    // The accessor of the other kind answers null, so a caller may test the pointer instead of
    // asking for kind() first.
    EXPECT_EQ(added.deletedItem(), nullptr);
    EXPECT_EQ(deleted.kind(), RendererEvent::Kind::itemDeleted);
    EXPECT_EQ(deleted.addedItem(), nullptr);
    EXPECT_NE(deleted.deletedItem(), nullptr);
}

class RendererDiscovererTests : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This function belongs to the engine's core library and not to the public libVLC
        // interface, so its presence is checked at run time before a test depends on it.
        ASSERT_NE(dlsym(RTLD_DEFAULT, "vlc_renderer_item_new"), nullptr);
        // Made for a service the engine has, never started: the items come from announce().
        auto made = RendererDiscoverer::create("avahi_renderer", test::headlessInstance());
        // A fatal failure in SetUp() keeps the test body from running, so the tests use the
        // discoverer without checking it again.
        ASSERT_TRUE(made.has_value());
        discoverer = *made;
    }

    // What the engine does when its discovery module finds or loses `item`.
    void announce(int type, libvlc_renderer_item_t* item)
    {
        // The event lives in this stack frame and is valid only until the handler returns.
        const libvlc_event_t event = rendererEvent(type, item);
        RendererDiscoverer::handleEngineEvent(&event, discoverer->opaque());
    }

    // A deadline of now takes what is buffered and stops at the first empty answer. This is enough
    // because announce() runs the handler on the calling thread, and the tests count on its events
    // being in the stream when it returns.
    static std::vector<RendererEvent> drain(EventStream<RendererEvent>& stream)
    {
        std::vector<RendererEvent> events;
        while (auto event = stream.nextBefore(std::chrono::steady_clock::now()))
            events.push_back(*event);
        return events;
    }

    std::shared_ptr<RendererDiscoverer> discoverer;
};

TEST_F(RendererDiscovererTests, ServicesListTheEnginesRendererModules)
{
    const auto services = RendererDiscoverer::services(*discoverer->instance());
    // Looks for one known module only, since the rest of the list depends on the engine's
    // installation.
    EXPECT_TRUE(std::ranges::any_of(services, [](const RendererService& service) {
        return service.name == "avahi_renderer" && !service.longName.isEmpty();
    }));
}

// The engine would make a discoverer for any name and refuse it only when it starts.
TEST(RendererDiscoveryTests, AServiceTheEngineLacksIsRefusedAtCreation)
{
    const auto discoverer = RendererDiscoverer::create("zivo-no-such-renderers", test::headlessInstance());
    ASSERT_FALSE(discoverer.has_value());
    EXPECT_EQ(discoverer.error(), VLCError::instanceCreationFailed());
}

TEST_F(RendererDiscovererTests, FoundAndLostRenderersReachEverySubscriber)
{
    // Both streams exist before the first announcement, so each must receive its own copy of the
    // pair.
    auto first = discoverer->events();
    auto second = discoverer->events();
    std::shared_ptr<RendererItem> added;
    {
        const EngineItem engine("Bedroom", nullptr, 3);
        announce(libvlc_RendererDiscovererItemAdded, engine.pointer);
        announce(libvlc_RendererDiscovererItemDeleted, engine.pointer);
    }
    for (auto* stream : {&first, &second}) {
        const auto events = drain(*stream);
        ASSERT_EQ(events.size(), 2u);
        ASSERT_NE(events[0].addedItem(), nullptr);
        ASSERT_NE(events[1].deletedItem(), nullptr);
        EXPECT_NE(events[0].item(), events[1].item()) << "each event carries an object of its own";
        EXPECT_EQ(*events[0].item(), *events[1].item());
        EXPECT_EQ(events[1].item()->name(), "Bedroom") << "the event's item outlives the engine's reference";
    }
}

TEST_F(RendererDiscovererTests, IncompleteOrForeignEngineEventsAreIgnored)
{
    auto stream = discoverer->events();
    const EngineItem engine("Hall", nullptr, 1);
    announce(libvlc_RendererDiscovererItemAdded, nullptr);
    announce(libvlc_RendererDiscovererItemDeleted, nullptr);
    // The item is valid here, so the event type alone must cause it to be dropped.
    announce(libvlc_MediaDiscovererStarted, engine.pointer);
    // A valid event, so that each of the next two calls has just one thing missing: first the
    // event, then the discoverer.
    const libvlc_event_t event = rendererEvent(libvlc_RendererDiscovererItemAdded, engine.pointer);
    RendererDiscoverer::handleEngineEvent(nullptr, discoverer->opaque());
    RendererDiscoverer::handleEngineEvent(&event, nullptr);
    EXPECT_TRUE(drain(stream).empty());
}

TEST_F(RendererDiscovererTests, LateSubscribersGetNoReplayAndLaggingOnesKeepTheNewestSixteen)
{
    auto lagging = discoverer->events();
    // Held through pointers, so the items stay where they are while the vector grows.
    std::vector<std::unique_ptr<EngineItem>> engines;
    for (int index = 0; index < 20; ++index) {
        engines.push_back(std::make_unique<EngineItem>(QByteArray::number(index).constData(), nullptr, 1));
        announce(libvlc_RendererDiscovererItemAdded, engines.back()->pointer);
    }
    // Taken after all 20 announcements, while the other stream still has unread events that a
    // replay could have copied.
    auto late = discoverer->events();

    const auto kept = drain(lagging);
    ASSERT_EQ(kept.size(), 16u);
    // 20 events into room for 16 push out the oldest four, 0 to 3: index 0 holds "4" and index 15
    // holds "19".
    for (std::size_t index = 0; index < kept.size(); ++index)
        EXPECT_EQ(kept[index].item()->name(), QString::number(index + 4));
    EXPECT_TRUE(drain(late).empty());
}

TEST_F(RendererDiscovererTests, DroppingTheDiscovererEndsEveryStreamAndKeepsBufferedEvents)
{
    auto stream = discoverer->events();
    {
        const EngineItem engine("Attic", nullptr, 2);
        announce(libvlc_RendererDiscovererItemAdded, engine.pointer);
    }
    // The stream must not keep the discoverer alive, or letting go of it here would never bring
    // the stream's end.
    discoverer.reset();
    const auto buffered = stream.nextBefore(std::chrono::steady_clock::now() + zivo::test::timeBound(10s));
    ASSERT_TRUE(buffered.has_value());
    EXPECT_EQ(buffered->item()->name(), "Attic");
    EXPECT_FALSE(stream.nextBefore(std::chrono::steady_clock::now() + zivo::test::timeBound(10s)).has_value());
    // An empty answer from nextBefore() can also mean that the deadline passed; isDrained() tells
    // a real end from a time-out.
    EXPECT_TRUE(stream.isDrained());
}

} // namespace
