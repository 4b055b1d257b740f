// The extended memory video output on real playback of generated clips, driven through libVLC's
// own calls and the shim, as the wrapper drives it, with a client of the tests' own.
#include "engine-shim/shim_extensions.h"
#include "engine-shim/shim_media.h"
#include "tests/support/TestSupport.h"

#include <vlc/vlc.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using zivo::test::mediaPath;
using zivo::test::waitUntil;

// The engine's messages, kept for the tests to look for.
class EngineLog {
public:
    bool contains(const std::string& text) const
    {
        std::lock_guard lock(m_mutex);
        return std::ranges::any_of(m_lines, [&](const std::string& line) { return line.find(text) != std::string::npos; });
    }

    static void collect(void* data, int, const libvlc_log_t*, const char* format, va_list arguments)
    {
        char line[512];
        std::vsnprintf(line, sizeof line, format, arguments);
        auto* log = static_cast<EngineLog*>(data);
        std::lock_guard lock(log->m_mutex);
        log->m_lines.emplace_back(line);
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

EngineLog& engineLog()
{
    static EngineLog* const log = new EngineLog;
    return *log;
}

// One engine for the program, never released (its plug-ins stay loaded for the leak checker). A
// picture decoded late on a busy machine is still shown.
libvlc_instance_t* engine()
{
    static libvlc_instance_t* const instance = [] {
        const char* arguments[] = {"--aout=adummy", "--no-audio", "--no-drop-late-frames", "--no-skip-frames"};
        libvlc_instance_t* made = libvlc_new(4, arguments);
        libvlc_log_set(made, &EngineLog::collect, &engineLog());
        return made;
    }();
    return instance;
}

using Geometry = libvlc_video_source_geometry_t;

// How the client answers the setup and the locks.
enum class Answer {
    exactAspect,
    wrongAspect,
    refusal,
    planesLeftEmpty,
    shortRows,
};

struct Pixel {
    std::uint8_t blue, green, red, alpha;
};

// A memory-video client: BGRA pictures of the size the setup answered, in one buffer.
class Client {
public:
    explicit Client(Answer answer)
        : m_answer(answer)
    {
    }

    struct Record {
        std::vector<Geometry> setups;
        std::vector<std::array<unsigned, 2>> sizes;
        int cleanups = 0;
        int locks = 0;
        int unlocks = 0;
        int displays = 0;
        int classicSetups = 0;
        // The four corners of the last picture shown, clockwise from the top left.
        std::array<Pixel, 4> corners{};
    };

    Record record() const
    {
        std::lock_guard lock(m_mutex);
        return m_record;
    }

    static unsigned setupEx(void** opaque, char* chroma, const Geometry* geometry, unsigned* width, unsigned* height,
                            unsigned* pitches, unsigned* lines)
    {
        auto* client = static_cast<Client*>(*opaque);
        std::lock_guard lock(client->m_mutex);
        client->m_record.setups.push_back(*geometry);
        if (client->m_answer == Answer::refusal)
            return 0;
        // Square samples: the wide ones widen the picture, the tall ones heighten it.
        const std::uint64_t n = geometry->sar_num;
        const std::uint64_t d = geometry->sar_den;
        *width = unsigned(n >= d ? geometry->visible_width * n / d : geometry->visible_width);
        *height = unsigned(n >= d ? geometry->visible_height : geometry->visible_height * d / n);
        if (client->m_answer == Answer::wrongAspect)
            *width += 256;
        return client->configure(chroma, *width, *height, pitches, lines);
    }

    static unsigned setupClassic(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches,
                                 unsigned* lines)
    {
        auto* client = static_cast<Client*>(*opaque);
        std::lock_guard lock(client->m_mutex);
        ++client->m_record.classicSetups;
        return client->configure(chroma, *width, *height, pitches, lines);
    }

    static void cleanup(void* opaque)
    {
        auto* client = static_cast<Client*>(opaque);
        std::lock_guard lock(client->m_mutex);
        ++client->m_record.cleanups;
    }

    static void* lock(void* opaque, void** planes)
    {
        auto* client = static_cast<Client*>(opaque);
        std::lock_guard lock(client->m_mutex);
        ++client->m_record.locks;
        if (client->m_answer != Answer::planesLeftEmpty)
            planes[0] = client->m_pixels.data();
        return client;
    }

    static void unlock(void* opaque, void*, void* const*)
    {
        auto* client = static_cast<Client*>(opaque);
        std::lock_guard lock(client->m_mutex);
        ++client->m_record.unlocks;
    }

    static void display(void* opaque, void*)
    {
        auto* client = static_cast<Client*>(opaque);
        std::lock_guard lock(client->m_mutex);
        ++client->m_record.displays;
        const auto [width, height] = client->m_record.sizes.back();
        const auto at = [&](unsigned x, unsigned y) {
            Pixel pixel;
            std::memcpy(&pixel, client->m_pixels.data() + std::size_t(y) * width * 4 + std::size_t(x) * 4, sizeof pixel);
            return pixel;
        };
        // A few pixels in from the edges, clear of the colour bleeding at the quadrants' borders.
        client->m_record.corners = {at(8, 8), at(width - 9, 8), at(width - 9, height - 9), at(8, height - 9)};
    }

private:
    unsigned configure(char* chroma, unsigned width, unsigned height, unsigned* pitches, unsigned* lines)
    {
        std::memcpy(chroma, "BGRA", 4);
        pitches[0] = m_answer == Answer::shortRows ? width * 2 : width * 4;
        lines[0] = height;
        m_pixels.assign(std::size_t(width) * 4 * height, 0);
        m_record.sizes.push_back({width, height});
        return 1;
    }

    const Answer m_answer;
    mutable std::mutex m_mutex;
    Record m_record;
    std::vector<std::uint8_t> m_pixels;
};

enum class Setup {
    extended,
    classic,
    extendedAfterClassic,
    classicAfterExtended,
};

// A native player on `fixture` whose video goes to `client` through the extended output.
class Playback {
public:
    Playback(const std::string& fixture, Client& client, Setup setup = Setup::extended)
    {
        libvlc_media_t* media = libvlc_media_new_path(engine(), mediaPath(fixture).c_str());
        m_player = libvlc_media_player_new_from_media(media);
        libvlc_media_release(media);
        libvlc_video_set_callbacks(m_player, &Client::lock, &Client::unlock, &Client::display, &client);
        const auto extended = [&] { shim_set_video_format_callbacks_ex(m_player, &Client::setupEx, &Client::cleanup); };
        const auto classic = [&] { shim_video_set_format_callbacks(m_player, &Client::setupClassic, &Client::cleanup); };
        switch (setup) {
        case Setup::extended:
            extended();
            break;
        case Setup::classic:
            classic();
            break;
        case Setup::extendedAfterClassic:
            classic();
            extended();
            break;
        case Setup::classicAfterExtended:
            extended();
            classic();
            break;
        }
        libvlc_media_player_play(m_player);
    }

    ~Playback()
    {
        libvlc_media_player_stop(m_player);
        libvlc_media_player_release(m_player);
    }

    libvlc_media_player_t* player() const { return m_player; }

private:
    libvlc_media_player_t* m_player = nullptr;
};

TEST(VmemxTests, TheProgramCarriesTheExtension)
{
    ASSERT_NE(engine(), nullptr);
    EXPECT_EQ(libvlc_extensions_available(), 1);
    EXPECT_TRUE(shim_has_extensions());
}

struct Colour {
    int red, green, blue;
};

constexpr Colour redColour{255, 0, 0};
constexpr Colour greenColour{0, 255, 0};
constexpr Colour blueColour{0, 0, 255};
constexpr Colour whiteColour{255, 255, 255};

// The colours of the four corners of a picture, clockwise from the top left.
using Corners = std::array<Colour, 4>;
constexpr Corners quadrants{redColour, greenColour, whiteColour, blueColour};
constexpr Corners quadrantsTurnedLeft{greenColour, whiteColour, blueColour, redColour};

struct ClipCase {
    const char* fixture;
    // The geometry of the last setup: the one the pictures were shown with.
    unsigned visibleWidth, visibleHeight, sarNum, sarDen;
    unsigned outputWidth, outputHeight;
    // The padded height the decoder allocates; at least the visible one.
    unsigned minimumCodedHeight;
    // The source's own orientation, in the engine's numbering.
    unsigned orientation;
    std::optional<Corners> corners;
};

void PrintTo(const ClipCase& clip, std::ostream* out)
{
    *out << clip.fixture;
}

class VmemxClips : public testing::TestWithParam<ClipCase> { };

// Each setup is answered with a size of square pixels; the pictures arrive at that size, upright and
// uncropped, and every accepted setup is cleaned up once.
TEST_P(VmemxClips, DeliverSquarePixelsOfTheSourceGeometry)
{
    const ClipCase& clip = GetParam();
    Client client(Answer::exactAspect);
    {
        Playback playback(clip.fixture, client);
        ASSERT_TRUE(waitUntil([&] { return client.record().displays >= 3; }));
    }
    const Client::Record record = client.record();
    ASSERT_FALSE(record.setups.empty());
    const Geometry& last = record.setups.back();
    EXPECT_EQ(last.visible_width, clip.visibleWidth);
    EXPECT_EQ(last.visible_height, clip.visibleHeight);
    EXPECT_EQ(last.sar_num, clip.sarNum);
    EXPECT_EQ(last.sar_den, clip.sarDen);
    EXPECT_EQ(last.x_offset, 0u);
    EXPECT_EQ(last.y_offset, 0u);
    EXPECT_EQ(last.orientation, clip.orientation);
    EXPECT_GE(last.height, clip.minimumCodedHeight);
    EXPECT_GE(last.width, last.visible_width);
    EXPECT_EQ(record.sizes.back()[0], clip.outputWidth);
    EXPECT_EQ(record.sizes.back()[1], clip.outputHeight);
    EXPECT_EQ(record.cleanups, int(record.setups.size()));
    if (clip.corners) {
        const auto near = [](Pixel pixel, Colour colour) {
            return std::abs(pixel.red - colour.red) < 40 && std::abs(pixel.green - colour.green) < 40
                && std::abs(pixel.blue - colour.blue) < 40;
        };
        const char* names[] = {"top left", "top right", "bottom right", "bottom left"};
        for (std::size_t corner = 0; corner < 4; ++corner)
            EXPECT_TRUE(near(record.corners[corner], (*clip.corners)[corner])) << names[corner];
    }
}

INSTANTIATE_TEST_SUITE_P(Engine, VmemxClips,
    testing::Values(ClipCase {"quadrants-720p.mp4", 1280, 720, 1, 1, 1280, 720, 720, 0, quadrants},
        // The decoder states the sample aspect after the output opened: the client is set up again.
        ClipCase {"pal-16x15.mp4", 720, 576, 16, 15, 768, 576, 576, 0, quadrants},
        ClipCase {"quadrants-1080p.mp4", 1920, 1080, 1, 1, 1920, 1080, 1088, 0, quadrants},
        // The decoder applies the stream's crop itself: the offsets stay 0.
        ClipCase {"cropped.mp4", 1248, 704, 1, 1, 1248, 704, 704, 0, std::nullopt},
        ClipCase {"equirectangular.mp4", 1024, 512, 1, 1, 1024, 512, 512, 0, std::nullopt},
        // The sizes come turned, the orientation as the source has it, the pictures upright.
        ClipCase {"quadrants-rotated.mp4", 240, 320, 1, 1, 240, 320, 320, 5, quadrantsTurnedLeft}),
    [](const testing::TestParamInfo<ClipCase>& info) {
        std::string name = info.param.fixture;
        name = name.substr(0, name.find('.'));
        std::ranges::replace(name, '-', '_');
        return name;
    });

TEST(VmemxTests, TheSourceProjectionAndViewpointReachTheOutput)
{
    Client client(Answer::exactAspect);
    Playback playback("equirectangular.mp4", client);
    ASSERT_TRUE(waitUntil([&] { return client.record().displays > 0; }));
    EXPECT_TRUE(engineLog().contains("visible 1024x512 offset 0,0 sar 1:1 orientation 0 projection 1"));

    libvlc_video_viewpoint_t* viewpoint = libvlc_video_new_viewpoint();
    viewpoint->f_yaw = 30;
    viewpoint->f_field_of_view = 90;
    EXPECT_EQ(libvlc_video_update_viewpoint(playback.player(), viewpoint, true), 0);
    libvlc_free(viewpoint);
    EXPECT_TRUE(waitUntil([] { return engineLog().contains("viewpoint yaw 30.0"); }));
}

// The engine's own memory output crashes on this; here the picture is neither copied nor shown, and
// every lock still gets its unlock.
TEST(VmemxTests, ALockThatLeavesThePlanesEmptyShowsNothing)
{
    Client client(Answer::planesLeftEmpty);
    {
        Playback playback("quadrants-720p.mp4", client);
        ASSERT_TRUE(waitUntil([&] { return client.record().locks >= 20; }));
    }
    const Client::Record record = client.record();
    EXPECT_EQ(record.displays, 0);
    EXPECT_EQ(record.unlocks, record.locks);
    EXPECT_EQ(record.cleanups, int(record.setups.size()));
}

struct RefusalCase {
    const char* name;
    Answer answer;
    const char* message;
    // Whether the client accepted, so that it is cleaned up after the output's refusal.
    bool cleanedUp;
};

void PrintTo(const RefusalCase& refusal, std::ostream* out)
{
    *out << refusal.name;
}

class VmemxRefusals : public testing::TestWithParam<RefusalCase> { };

TEST_P(VmemxRefusals, OpenNoOutputAndCleanUpWhatWasAccepted)
{
    const RefusalCase& refusal = GetParam();
    Client client(refusal.answer);
    {
        Playback playback("pal-16x15.mp4", client);
        ASSERT_TRUE(waitUntil([&] { return !client.record().setups.empty(); }));
        EXPECT_TRUE(waitUntil([&] { return engineLog().contains(refusal.message); }));
    }
    const Client::Record record = client.record();
    EXPECT_EQ(record.displays, 0);
    EXPECT_EQ(record.locks, 0);
    EXPECT_EQ(record.cleanups, refusal.cleanedUp ? int(record.setups.size()) : 0);
}

INSTANTIATE_TEST_SUITE_P(Engine, VmemxRefusals,
    testing::Values(RefusalCase {"WrongAspect", Answer::wrongAspect, "extended vmem output does not preserve exact aspect", true},
        RefusalCase {"Refused", Answer::refusal, "extended video format setup failure", false},
        RefusalCase {"RowsShorterThanThePicture", Answer::shortRows, "vmem planes are smaller than the picture", true}),
    [](const testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

struct OrderCase {
    const char* name;
    Setup setup;
    bool extended;
};

void PrintTo(const OrderCase& order, std::ostream* out)
{
    *out << order.name;
}

class VmemxSetupOrder : public testing::TestWithParam<OrderCase> { };

TEST_P(VmemxSetupOrder, TheLastFormatCallbacksSetAreUsed)
{
    const OrderCase& order = GetParam();
    Client client(Answer::exactAspect);
    {
        Playback playback("quadrants-720p.mp4", client, order.setup);
        ASSERT_TRUE(waitUntil([&] { return client.record().displays > 0; }));
    }
    const Client::Record record = client.record();
    EXPECT_EQ(record.setups.empty(), !order.extended);
    EXPECT_EQ(record.classicSetups == 0, order.extended);
    EXPECT_EQ(record.cleanups, int(record.setups.size()) + record.classicSetups);
}

INSTANTIATE_TEST_SUITE_P(Engine, VmemxSetupOrder,
    testing::Values(OrderCase {"Extended", Setup::extended, true}, OrderCase {"Classic", Setup::classic, false},
        OrderCase {"ExtendedAfterClassic", Setup::extendedAfterClassic, true},
        OrderCase {"ClassicAfterExtended", Setup::classicAfterExtended, false}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(VmemxTests, MediaAndLengthComeTogether)
{
    libvlc_media_player_t* empty = libvlc_media_player_new(engine());
    libvlc_media_and_length_t record{reinterpret_cast<libvlc_media_t*>(&record), 1234};
    EXPECT_FALSE(shim_player_get_media_and_length(empty, nullptr));
    EXPECT_FALSE(shim_player_get_media_and_length(empty, &record));
    EXPECT_EQ(record.media, nullptr);
    EXPECT_EQ(record.length, -1);
    libvlc_media_player_release(empty);

    Client client(Answer::exactAspect);
    Playback playback("quadrants-720p.mp4", client);
    ASSERT_TRUE(waitUntil([&] { return libvlc_media_player_get_length(playback.player()) > 0; }));
    ASSERT_TRUE(shim_player_get_media_and_length(playback.player(), &record));
    ASSERT_NE(record.media, nullptr);
    EXPECT_NEAR(double(record.length), 2000.0, 50.0);
    char* location = libvlc_media_get_mrl(record.media);
    EXPECT_NE(std::string(location).find("quadrants-720p.mp4"), std::string::npos);
    libvlc_free(location);
    shim_media_release(record.media);
}

} // namespace
