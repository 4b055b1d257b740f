// The sound server through libpulse's asynchronous API (PulseAudio, or PipeWire's server, which speaks its
// protocol): the server asks for sound as its buffer empties, and the graph renders on libpulse's thread.
#pragma once

#include "platform/audio-graph/AudioOutput.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct pa_context;
struct pa_operation;
struct pa_threaded_mainloop;
struct pa_time_event;

namespace zivo::audio {

class PulseOutput final : public AudioOutput {
public:
    // The buffer asked of the server, in all, and the least it asks for at once. It asks when a request's
    // worth has played, and what is rendered then is heard after the rest, 55 ms later: a change in the
    // graph (volume, equaliser, pause) reaches the ear within 80 ms, and a render may come 55 ms late on a
    // loaded machine before the sound breaks up, where SDL's one callback (17.6 ms at the server) left a
    // third of that. The server asks 40 times a second and gives (80 - 2 x 25) / 2 = 15 ms of the buffer to
    // its device. Other splits woke the program more often on a null sink: 70 and 20 ms, 78 times a second;
    // 75 and 20, 71; 80 and 20, 95; these numbers, 64.
    static constexpr std::chrono::milliseconds targetLatency{80};
    static constexpr std::chrono::milliseconds minimumRequest{25};

    // What the server granted the playing stream.
    struct Buffer {
        std::chrono::microseconds queued;          // the stream's own queue
        std::chrono::microseconds device;          // the device's share
        std::chrono::microseconds minimumRequest;
    };

    PulseOutput();
    ~PulseOutput() override;
    PulseOutput(const PulseOutput&) = delete;
    PulseOutput& operator=(const PulseOutput&) = delete;

    // Connects to the server unless connected (never starting one); fails when none answers.
    std::expected<void, std::string> connect();

    // A stream on the default sink in `format`; the server converts. A stream kept by stopUntilRestart()
    // plays out what it holds, and the new one, filled meanwhile, is heard as the old one's sound ends.
    std::expected<void, std::string> start(AudioFormat format, RenderSource source) override;
    void stop() override;
    void stopUntilRestart() override;
    bool isRunning() const override;
    bool isOffline() const override;
    // As the server last told it when asked for sound: what its buffer and device held then.
    std::chrono::nanoseconds latency() const override;
    // Watched while running: the stream or the connection failing, a sink coming or going, or another
    // default sink (the server moves the stream to it itself) calls `handler` once, on a thread of the
    // output's own that holds no lock of it.
    void setConfigurationChangeHandler(std::function<void()> handler) override;

    // While running.
    std::optional<Buffer> buffer() const;

private:
    struct Stream;
    struct Callbacks;
    friend struct Callbacks;
    class MainloopLock;

    std::expected<void, std::string> connectLocked();
    void dropContextLocked();
    void closeHeldLocked();
    void handOverLocked();
    bool waitForLocked(pa_operation* operation);
    void changedLocked();
    void notify(std::stop_token stop);
    void makeMainloop();
    bool hasMainloop() const;

    // Made by the first connection, so that a program that never plays neither loads the client library nor
    // runs its thread; set once, before hasMainloop_.
    pa_threaded_mainloop* mainloop_ = nullptr;
    std::once_flag mainloopMade_;
    std::atomic<bool> hasMainloop_{false};
    // Under the mainloop's lock.
    pa_context* context_ = nullptr;
    std::optional<std::string> defaultSink_;
    std::unique_ptr<Stream> playing_;
    std::unique_ptr<Stream> held_;
    pa_time_event* handOver_ = nullptr;  // when the playing stream starts, the held one's sound ending
    pa_operation* drain_ = nullptr;      // of the held stream, after which it goes

    std::atomic<std::chrono::nanoseconds::rep> latency_{0};

    std::mutex mutex_;  // the handler and the changes not yet reported; never held while waiting on the server
    std::condition_variable_any changes_;
    int pendingChanges_ = 0;
    std::function<void()> handler_;
    std::jthread notifier_;
};

} // namespace zivo::audio
