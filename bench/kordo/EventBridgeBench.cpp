// An engine player event through the event bridge to a subscriber. Setting a media makes the engine
// report a media change on the calling thread, so each iteration is one engine event delivered and
// taken; with no subscriber it measures the engine's own part and the bridge's decoding.
#include "Kordo/Player/EventBridge.h"
#include "Kordo/Media/Media.h"
#include "Kordo/Player/PlaybackEndCoordinator.h"
#include "Kordo/Base/VLCInstance.h"

#include <vlc/vlc.h>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace {

void BM_EngineEventThroughBridge(benchmark::State& state)
{
    const auto instance = kordo::VLCInstance::create({"--aout=adummy", "--vout=vdummy"});
    if (!instance)
        throw std::runtime_error(instance.error().description());
    const auto media = kordo::Media::fromPath(QStringLiteral(ZIVO_TEST_MEDIA "/tone.wav"));
    if (!media)
        throw std::runtime_error(media.error().description());
    libvlc_media_player_t* player = libvlc_media_player_new((*instance)->pointer());
    {
        kordo::EventBridge bridge(libvlc_media_player_event_manager(player), std::make_shared<kordo::PlaybackEndCoordinator>());
        std::optional<kordo::EventStream<kordo::SourcedPlayerEvent>> stream;
        if (state.range(0) != 0)
            stream = bridge.sourcedEvents().subscribe(kordo::EventBufferingPolicy::unbounded());
        for (auto _ : state) {
            libvlc_media_player_set_media(player, (*media)->pointer());
            if (!stream)
                continue;
            const auto taken = stream->next();
            if (!taken)
                throw std::runtime_error("the event stream ended");
            benchmark::DoNotOptimize(taken->source);
        }
    }
    libvlc_media_player_release(player);
}
BENCHMARK(BM_EngineEventThroughBridge)->ArgName("subscribers")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
