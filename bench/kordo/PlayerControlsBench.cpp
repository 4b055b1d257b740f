// The Player's controls against a real engine: how far past B the A-B loop plays before it is back
// at A, how soon the next item of a media list plays, and what title and chapter queries cost
// during playback.
#include "Kordo/Media/MediaList.h"
#include "Kordo/Player/MediaListPlayer.h"
#include "Kordo/Player/Player.h"
#include "bench/kordo/PlayerBenchSupport.h"
#include "tests/kordo/TestDrawable.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using namespace std::chrono_literals;
using kordo::Duration;
using kordo::Player;
using kordo::PlayerState;
using kordo::bench::Clock;
using kordo::bench::fixture;
using kordo::bench::headlessInstance;
using kordo::bench::Milliseconds;
using kordo::bench::reportDistribution;
using kordo::bench::runEventLoopUntil;

template <typename Result>
void require(const Result& result, const char* what)
{
    if (!result)
        throw std::runtime_error(std::string(what) + " failed");
}

// The frame-numbers fixture shows 25 pictures a second, each as grey as its number. The loop runs
// from 1 s to 2 s; at every jump back the last picture shown before it says how far past B
// (picture 50, at 2000 ms) playback went: picture n is shown from n x 40 ms to (n + 1) x 40 ms.
void BM_ABLoopOvershoot(benchmark::State& state)
{
    constexpr int jumps = 20;
    std::vector<double> overshoots;
    for (auto _ : state) {
        const auto player = Player::create(headlessInstance());
        auto view = std::make_shared<kordo::test::TestDrawable>();
        const auto record = view->record();
        player->setDrawable(std::move(view));
        require(player->play(fixture("frame-numbers.mkv")), "play");
        runEventLoopUntil([&] { return record->frames > 0; }, "the first picture");
        require(player->setABLoop(Duration(1s), Duration(2s)), "setting the loop");
        const auto lastPicturesBeforeJumps = [&] {
            std::vector<int> last;
            record->shades.withLock([&](const std::vector<int>& shades) {
                for (std::size_t index = 1; index < shades.size(); ++index)
                    if (shades[index] + 10 < shades[index - 1])
                        last.push_back(shades[index - 1]);
            });
            return last;
        };
        runEventLoopUntil([&] { return lastPicturesBeforeJumps().size() >= jumps; }, "the jumps", std::chrono::seconds(jumps * 2));
        for (const int last : lastPicturesBeforeJumps())
            overshoots.push_back(double(last + 1) * 40.0 - 2000.0);
    }
    reportDistribution(state, overshoots);
}
BENCHMARK(BM_ABLoopOvershoot)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// From next() to the Player playing the next item, three local clips in a list.
void BM_ListPlayerNextToPlaying(benchmark::State& state)
{
    const auto list = kordo::MediaList::create();
    for (const char* name : {"item1.mkv", "item2.mkv", "item3.mkv"})
        require(list->append(fixture(name)), "append");
    const auto player = Player::create(headlessInstance());
    const auto listPlayer = kordo::MediaListPlayer::create(headlessInstance());
    listPlayer->setMediaList(list);
    listPlayer->setMediaPlayer(player);
    std::vector<double> spans;
    for (auto _ : state) {
        require(listPlayer->play(0), "playing the first item");
        runEventLoopUntil([&] { return player->state() == PlayerState::playing; }, "the first item");
        std::optional<Clock::time_point> playing;
        bool left = false;
        const auto connection = QObject::connect(player.get(), &Player::stateChanged, [&] {
            left = left || player->state() != PlayerState::playing;
            if (left && !playing && player->state() == PlayerState::playing)
                playing = Clock::now();
        });
        const auto start = Clock::now();
        require(listPlayer->next(), "next");
        runEventLoopUntil([&] { return playing.has_value(); }, "the next item");
        QObject::disconnect(connection);
        const Milliseconds span = *playing - start;
        state.SetIterationTime(span.count() / 1000);
        spans.push_back(span.count());
    }
    reportDistribution(state, spans);
}
BENCHMARK(BM_ListPlayerNextToPlaying)->UseManualTime()->Iterations(30)->Unit(benchmark::kMillisecond);

// One title or chapter query while the chapters fixture plays.
void BM_ChapterAndTitleQueries(benchmark::State& state)
{
    static const std::vector<std::pair<const char*, std::function<std::size_t(const Player&)>>> queries{
        {"chapterCount", [](const Player& p) { return std::size_t(p.chapterCount()); }},
        {"currentChapter", [](const Player& p) { return std::size_t(p.currentChapter()); }},
        {"chapters", [](const Player& p) { return p.chapters(-1).size(); }},
        {"titleCount", [](const Player& p) { return std::size_t(p.titleCount()); }},
        {"currentTitle", [](const Player& p) { return std::size_t(p.currentTitle()); }},
        {"titles", [](const Player& p) { return p.titles().size(); }},
    };
    const auto& [name, query] = queries[std::size_t(state.range(0))];
    state.SetLabel(name);
    const auto player = Player::create(headlessInstance());
    require(player->play(fixture("chapters.mkv")), "play");
    runEventLoopUntil([&] { return player->state() == PlayerState::playing && player->chapterCount() == 3; }, "the chapters");
    for (auto _ : state)
        benchmark::DoNotOptimize(query(*player));
}
BENCHMARK(BM_ChapterAndTitleQueries)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

} // namespace
