/*
 * Plays the graph's output through a PulseAudio server. The write callback, on libpulse's mainloop
 * thread, renders straight into the memory the server offers. A restart keeps the stream that was
 * playing as the held one, which renders nothing more but plays out what it has, while the new
 * stream opens corked and is started by a timer as the held sound ends. Lost streams, a lost
 * connection and changed sinks are counted under a second mutex and told to the handler on a
 * notifier thread, outside both locks. The mainloop is made on first use and lives until the
 * destructor.
 */
#include "platform/audio-graph/PulseOutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <utility>

namespace zivo::audio {

namespace {

std::string serverError(pa_context* context)
{
    return pa_strerror(pa_context_errno(context));
}

template <typename Duration>
std::size_t bytesOf(Duration duration, const pa_sample_spec& spec)
{
    // Rounds down to whole frames: 20 ms of 48 kHz stereo float is 960 frames of 8 bytes, 7680
    // bytes.
    return pa_usec_to_bytes(static_cast<pa_usec_t>(std::chrono::microseconds(duration).count()), &spec);
}

using Clock = std::chrono::steady_clock;

// The frames up to the last one that is not silent.
std::size_t soundFrames(const float* samples, std::size_t frames, std::size_t channels)
{
    // Searches backwards for the last nonzero sample, then rounds up to a whole frame. In stereo,
    // a last sound at index 4 gives (5 + 1) / 2 = 3 frames; all silence gives (0 + 1) / 2 = 0.
    const auto end = std::make_reverse_iterator(samples + frames * channels);
    const auto lastSound = std::find_if(end, std::make_reverse_iterator(samples), [](float sample) { return sample != 0; });
    return (static_cast<std::size_t>(lastSound.base() - samples) + channels - 1) / channels;
}

} // namespace

// Every libpulse call but those of its own callbacks is made under this lock; the callbacks run under it.
class PulseOutput::MainloopLock {
public:
    explicit MainloopLock(pa_threaded_mainloop* mainloop) : mainloop_(mainloop) { pa_threaded_mainloop_lock(mainloop_); }
    ~MainloopLock() { pa_threaded_mainloop_unlock(mainloop_); }
    MainloopLock(const MainloopLock&) = delete;
    MainloopLock& operator=(const MainloopLock&) = delete;

private:
    pa_threaded_mainloop* const mainloop_;
};

// A stream at the server and what its write callback renders; made, used and let go under the lock.
struct PulseOutput::Stream {
    // Takes over the caller's reference to `stream`; the destructor gives it back.
    Stream(PulseOutput& output, pa_stream* stream, RenderSource source, const pa_sample_spec& spec)
        : output(output), stream(stream), source(source), channels(spec.channels), rate(spec.rate),
          frameBytes(pa_frame_size(&spec))
    {
    }

    ~Stream()
    {
        // The callbacks go first: disconnecting changes the stream's state, which would otherwise
        // call streamState with an object that is being destroyed.
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }

    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    PulseOutput& output;
    pa_stream* const stream;
    const RenderSource source;
    const std::size_t channels;
    const double rate;
    const std::size_t frameBytes;
    // Left at the clock's epoch while no sound has been rendered, so a stream that was silent
    // throughout makes its successor start at once.
    Clock::time_point audibleUntil;  // when the last sound it was given ends
    bool corked = false;             // until the held stream's sound ends
    bool held = false;               // renders nothing more
    // One report is enough for a stream, since several events may tell of the same loss; the
    // stream made by a restart begins with a clear flag.
    bool reported = false;           // a change was reported for it
};

struct PulseOutput::Callbacks {
    static void operationState(pa_operation*, void* output)
    {
        // Wakes waitForLocked, which reads the operation's state again for itself.
        pa_threaded_mainloop_signal(static_cast<PulseOutput*>(output)->mainloop_, 0);
    }

    static void contextState(pa_context* context, void* userdata)
    {
        auto& output = *static_cast<PulseOutput*>(userdata);
        pa_threaded_mainloop_signal(output.mainloop_, 0);
        // While connectLocked waits there is no playing stream, so a failure to connect is not
        // reported as a change; it comes back as the error of that call.
        if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
            output.changedLocked();
    }

    static void streamState(pa_stream* stream, void* userdata)
    {
        auto& playing = *static_cast<Stream*>(userdata);
        auto& output = playing.output;
        pa_threaded_mainloop_signal(output.mainloop_, 0);
        if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
            return;
        // A stream still being opened by start() is neither of the two, so its failure is left to
        // start(), which the signal above has woken.
        if (&playing == output.playing_.get())
            output.changedLocked();
        else if (&playing == output.held_.get())
            output.closeHeldLocked();
    }

    // The server's request. A stream waiting for the held one renders when it starts, which gives the
    // decoder of a track just scheduled that long to begin.
    static void writable(pa_stream*, std::size_t bytes, void* userdata)
    {
        auto& playing = *static_cast<Stream*>(userdata);
        if (!playing.held && !playing.corked)
            fill(playing, bytes);
    }

    // Exactly what the server asks for, rendered into its own memory.
    static void fill(Stream& playing, std::size_t bytes)
    {
        pa_stream* const stream = playing.stream;
        // The server may offer less memory than was asked for, so this goes on until less than one
        // frame of the request remains.
        while (bytes >= playing.frameBytes) {
            // What is written now is heard after what the server and its device hold.
            pa_usec_t latency = 0;
            int negative = 0;
            // Fails while no timing is known yet; the latency stored before then stays in use.
            // libpulse gives microseconds, latency_ holds nanoseconds.
            if (pa_stream_get_latency(stream, &latency, &negative) == 0)
                playing.output.latency_.store(negative ? 0 : static_cast<std::int64_t>(latency) * 1000);
            const auto heardAt = Clock::now() + playing.output.latency();
            void* data = nullptr;
            std::size_t size = bytes;
            if (pa_stream_begin_write(stream, &data, &size) < 0 || !data)
                return;
            // Only whole frames are rendered: with 8-byte frames, an offer of 4100 bytes is cut to
            // 4096.
            size -= size % playing.frameBytes;
            if (size == 0) {
                // A write that was begun has to be either written or cancelled.
                pa_stream_cancel_write(stream);
                return;
            }
            const auto frames = size / playing.frameBytes;
            auto* samples = static_cast<float*>(data);
            playing.source.render(playing.source.context, samples, static_cast<int>(frames));
            // Silence does not move audibleUntil, so it marks the end of the last real sound and
            // not of the last block. With 480 frames up to the last sound at 48 kHz, it is set to
            // 10 ms after heardAt.
            if (const auto sound = soundFrames(samples, frames, playing.channels))
                playing.audibleUntil = heardAt + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(static_cast<double>(sound) / playing.rate));
            // An offset of 0 relative to the write position appends the block directly after the
            // one before.
            if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0)
                return;
            bytes -= size;
        }
    }

    static void subscribed(pa_context* context, pa_subscription_event_type_t event, std::uint32_t, void* userdata)
    {
        auto& output = *static_cast<PulseOutput*>(userdata);
        const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
        const auto type = event & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
        // A sink's own changes (its volume, its state) leave the set of sinks as it was.
        if (facility == PA_SUBSCRIPTION_EVENT_SINK && type != PA_SUBSCRIPTION_EVENT_CHANGE) {
            output.changedLocked();
        } else if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
            // The answer arrives later in serverInfo; dropping our reference does not cancel the
            // request.
            if (pa_operation* operation = pa_context_get_server_info(context, &serverInfo, &output))
                pa_operation_unref(operation);
        }
    }

    // Another default source changes the server too: only another default sink is a change.
    static void serverInfo(pa_context*, const pa_server_info* info, void* userdata)
    {
        auto& output = *static_cast<PulseOutput*>(userdata);
        pa_threaded_mainloop_signal(output.mainloop_, 0);
        if (!info)
            return;
        const std::string sink = info->default_sink_name ? info->default_sink_name : "";
        // The first answer after connecting has nothing to compare with and is only remembered. So
        // a new connection whose default sink differs from the old one's is no change.
        if (output.defaultSink_ && *output.defaultSink_ != sink)
            output.changedLocked();
        output.defaultSink_ = sink;
    }

    static void streamOperationDone(pa_stream*, int, void* output)
    {
        pa_threaded_mainloop_signal(static_cast<PulseOutput*>(output)->mainloop_, 0);
    }

    static void handOverTime(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* output)
    {
        static_cast<PulseOutput*>(output)->handOverLocked();
    }

    static void drained(pa_stream*, int, void* userdata)
    {
        auto& output = *static_cast<PulseOutput*>(userdata);
        // drain_ is emptied before the held stream goes, as a set drain_ means that a drain is
        // still under way.
        pa_operation_unref(std::exchange(output.drain_, nullptr));
        output.held_.reset();
    }
};

PulseOutput::PulseOutput() : notifier_([this](std::stop_token stop) { notify(stop); }) {}

void PulseOutput::makeMainloop()
{
    std::call_once(mainloopMade_, [this] {
        mainloop_ = pa_threaded_mainloop_new();
        pa_threaded_mainloop_set_name(mainloop_, "zivo.audio-out");
        pa_threaded_mainloop_start(mainloop_);
        // Stored last with release order: a thread that reads true through hasMainloop() also sees
        // the finished mainloop_ pointer.
        hasMainloop_.store(true, std::memory_order_release);
    });
}

bool PulseOutput::hasMainloop() const
{
    return hasMainloop_.load(std::memory_order_acquire);
}

PulseOutput::~PulseOutput()
{
    // A handler under way may still call this output.
    notifier_.request_stop();
    notifier_.join();
    if (!hasMainloop())
        return;
    {
        const MainloopLock lock(mainloop_);
        dropContextLocked();
    }
    // The lock is released by now: stopping joins the mainloop thread, which may need the lock to
    // finish.
    pa_threaded_mainloop_stop(mainloop_);
    pa_threaded_mainloop_free(mainloop_);
}

std::expected<void, std::string> PulseOutput::connect()
{
    makeMainloop();
    const MainloopLock lock(mainloop_);
    return connectLocked();
}

std::expected<void, std::string> PulseOutput::connectLocked()
{
    // A ready connection is kept from one start to the next; the held stream belongs to it and
    // could not play on without it.
    if (context_ && pa_context_get_state(context_) == PA_CONTEXT_READY)
        return {};
    dropContextLocked();
    context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), program_invocation_short_name);
    if (!context_)
        return std::unexpected(std::string("no connection to the sound server could be made"));
    pa_context_set_state_callback(context_, &Callbacks::contextState, this);
    // Without autospawn, a missing server makes the connection fail instead of starting one.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) == 0) {
        // Waiting releases the lock, so that the mainloop thread can run contextState, whose
        // signal ends the wait. Several states pass before ready, hence the loop.
        while (PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) && pa_context_get_state(context_) != PA_CONTEXT_READY)
            pa_threaded_mainloop_wait(mainloop_);
    }
    if (pa_context_get_state(context_) != PA_CONTEXT_READY) {
        // The message is read from the context, so it has to be made before the context is
        // dropped.
        std::string error = "the sound server does not answer: " + serverError(context_);
        dropContextLocked();
        return std::unexpected(std::move(error));
    }
    pa_context_set_subscribe_callback(context_, &Callbacks::subscribed, this);
    const auto events = static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK | PA_SUBSCRIPTION_MASK_SERVER);
    waitForLocked(pa_context_subscribe(context_, events, nullptr, nullptr));
    // Waited for, so that when the request succeeds the present default sink is known before a
    // stream opens, and a later switch can be told from it.
    waitForLocked(pa_context_get_server_info(context_, &Callbacks::serverInfo, this));
    return {};
}

void PulseOutput::dropContextLocked()
{
    // The playing stream goes before the held one: closeHeldLocked would otherwise start it if it
    // was still corked. Both streams go before the context they were made on.
    playing_.reset();
    closeHeldLocked();
    defaultSink_.reset();
    if (!context_)
        return;
    // Disconnecting changes the context's state, which would otherwise call contextState for a
    // loss that is intended.
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);
    pa_context_unref(std::exchange(context_, nullptr));
}

bool PulseOutput::waitForLocked(pa_operation* operation)
{
    // libpulse returns no operation when the request could not even be made.
    if (!operation)
        return false;
    pa_operation_set_state_callback(operation, &Callbacks::operationState, this);
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING)
        pa_threaded_mainloop_wait(mainloop_);
    // An operation that was cancelled, as when the connection is lost, is no longer running but
    // not done either, and gives false.
    const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
    pa_operation_set_state_callback(operation, nullptr, nullptr);
    pa_operation_unref(operation);
    return done;
}

std::expected<void, std::string> PulseOutput::start(AudioFormat format, RenderSource source)
{
    // Takes the lock itself and turns the playing stream into the held one, so the old sound goes
    // on while the new stream opens.
    stopUntilRestart();
    makeMainloop();
    const MainloopLock lock(mainloop_);
    const auto fail = [this](std::string error) {
        // A failed start leaves no old sound playing on: the held stream is cut off.
        closeHeldLocked();
        return std::unexpected(std::move(error));
    };
    if (!source.render)
        return fail("nothing to play");
    // When the connection has to be made anew, the held stream is lost with the old one, and the
    // new stream then starts uncorked.
    if (auto connected = connectLocked(); !connected)
        return fail(std::move(connected.error()));
    const double rate = std::round(format.sampleRate);
    // Rate and channels stay 0, which is no valid specification, unless both are in range. The
    // check comes before the narrowing casts: 300 channels would wrap to 44 in eight bits.
    pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, 0, 0};
    if (rate >= 1 && rate <= PA_RATE_MAX && format.channels >= 1 && format.channels <= static_cast<int>(PA_CHANNELS_MAX)) {
        spec.rate = static_cast<std::uint32_t>(rate);
        spec.channels = static_cast<std::uint8_t>(format.channels);
    }
    if (!pa_sample_spec_valid(&spec))
        return fail("the sound server takes no stream of " + std::to_string(format.channels) + " channels at "
                    + std::to_string(format.sampleRate) + " Hz");
    // The graph's channels come in the order of WAV files.
    pa_channel_map map;
    // Channels beyond those the WAV order names are mapped as auxiliary ones, so a high count
    // still gets a map.
    pa_channel_map_init_extend(&map, spec.channels, PA_CHANNEL_MAP_WAVEEX);
    pa_stream* created = pa_stream_new(context_, "Playback", &spec, &map);
    if (!created)
        return fail(serverError(context_));
    auto stream = std::make_unique<Stream>(*this, created, source, spec);
    pa_stream_set_state_callback(created, &Callbacks::streamState, stream.get());
    pa_stream_set_write_callback(created, &Callbacks::writable, stream.get());
    // A value of -1 leaves the choice to the server. Because of PA_STREAM_ADJUST_LATENCY below,
    // tlength is the goal for the whole latency, the device's buffer included.
    const pa_buffer_attr buffer{.maxlength = static_cast<std::uint32_t>(-1),
                                .tlength = static_cast<std::uint32_t>(bytesOf(targetLatency, spec)),
                                .prebuf = static_cast<std::uint32_t>(-1),
                                .minreq = static_cast<std::uint32_t>(bytesOf(minimumRequest, spec)),
                                .fragsize = static_cast<std::uint32_t>(-1)};
    // Filled while the held stream plays out, it starts as that one's sound ends.
    stream->corked = held_ != nullptr;
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_INTERPOLATE_TIMING
                                                      | PA_STREAM_AUTO_TIMING_UPDATE
                                                      | (stream->corked ? PA_STREAM_START_CORKED : 0));
    if (pa_stream_connect_playback(created, nullptr, &buffer, flags, nullptr, nullptr) == 0) {
        // The wait releases the lock, so callbacks may run before playing_ holds this stream; that
        // is why they are given the Stream itself.
        while (pa_stream_get_state(created) == PA_STREAM_CREATING)
            pa_threaded_mainloop_wait(mainloop_);
    }
    if (pa_stream_get_state(created) != PA_STREAM_READY)
        return fail(serverError(context_));
    // The first request is answered by now, unless the stream waits for the held one: the latency is that
    // of a full buffer, or of the device.
    std::chrono::microseconds startDelay{};
    if (waitForLocked(pa_stream_update_timing_info(created, &Callbacks::streamOperationDone, this))) {
        pa_usec_t latency = 0;
        int negative = 0;
        if (pa_stream_get_latency(created, &latency, &negative) == 0)
            latency_.store(negative ? 0 : static_cast<std::int64_t>(latency) * 1000);
        if (const pa_timing_info* timing = pa_stream_get_timing_info(created))
            startDelay = std::chrono::microseconds(timing->configured_sink_usec);
    }
    playing_ = std::move(stream);
    if (held_) {
        // Once started, the new stream is heard after what the device holds: it starts that much before the
        // held one's sound ends, neither over it nor after a gap. What the held one has after its sound (the
        // silence rendered while this one opened) plays on under it.
        const auto wait = std::chrono::duration_cast<std::chrono::microseconds>(held_->audibleUntil - startDelay - Clock::now());
        // With 300 ms of held sound left and 40 ms in the device, the timer is set for 260 ms from
        // now. When the wait is zero or less, or no timer can be made, the hand-over happens at
        // once.
        if (wait.count() > 0)
            handOver_ = pa_context_rttime_new(context_, pa_rtclock_now() + static_cast<pa_usec_t>(wait.count()),
                                              &Callbacks::handOverTime, this);
        if (!handOver_)
            handOverLocked();
    }
    return {};
}

void PulseOutput::stop()
{
    if (!hasMainloop())
        return;
    const MainloopLock lock(mainloop_);
    // Released before the held stream, so that closeHeldLocked finds no corked stream to start.
    // The connection stays open for the next start.
    playing_.reset();
    closeHeldLocked();
}

void PulseOutput::stopUntilRestart()
{
    if (!hasMainloop())
        return;
    const MainloopLock lock(mainloop_);
    if (!playing_)
        return;
    // A stream that never played has nothing to play out: the one held before it stays held.
    if (playing_->corked) {
        // The timer was set for the stream that goes now; the next start computes a new one from
        // the held stream's audibleUntil. With A held and B corked, starting C drops B, and C
        // waits for A.
        if (handOver_)
            pa_threaded_mainloop_get_api(mainloop_)->time_free(std::exchange(handOver_, nullptr));
        playing_.reset();
        return;
    }
    // Only one stream is held at a time: an older one still draining is cut off here.
    closeHeldLocked();
    // The write callback runs under the lock: it renders nothing once this is set.
    playing_->held = true;
    // Only the pointer moves; the Stream keeps its address, which its callbacks were given.
    held_ = std::move(playing_);
}

void PulseOutput::closeHeldLocked()
{
    if (drain_) {
        // Cancelled first, so that `drained` does not run later for a stream that is gone.
        pa_operation_cancel(drain_);
        pa_operation_unref(std::exchange(drain_, nullptr));
    }
    held_.reset();
    // A corked stream waiting for the one just closed has nothing left to wait for and starts now.
    handOverLocked();
}

void PulseOutput::handOverLocked()
{
    // Frees the timer both when it has fired and when the hand-over comes early.
    if (handOver_)
        pa_threaded_mainloop_get_api(mainloop_)->time_free(std::exchange(handOver_, nullptr));
    if (playing_ && playing_->corked) {
        playing_->corked = false;
        // Requests that came while the stream was corked were passed over by `writable`, so the
        // amount still wanted is asked for and filled before the stream starts. The largest size_t
        // value signals an error.
        const std::size_t requested = pa_stream_writable_size(playing_->stream);
        if (requested != static_cast<std::size_t>(-1))
            Callbacks::fill(*playing_, requested);
        if (pa_operation* operation = pa_stream_cork(playing_->stream, 0, nullptr, nullptr))
            pa_operation_unref(operation);
    }
    // The held stream goes once it has played out.
    if (held_ && !drain_ && !(drain_ = pa_stream_drain(held_->stream, &Callbacks::drained, this)))
        held_.reset();
}

bool PulseOutput::isRunning() const
{
    if (!hasMainloop())
        return false;
    const MainloopLock lock(mainloop_);
    // A stream still corked behind the held one counts as running; the held one alone does not.
    return playing_ && context_ && pa_context_get_state(context_) == PA_CONTEXT_READY
        && pa_stream_get_state(playing_->stream) == PA_STREAM_READY;
}

bool PulseOutput::isOffline() const
{
    return false;
}

std::chrono::nanoseconds PulseOutput::latency() const
{
    // Read without the mainloop lock; the value is the last one measured and stays after a stop.
    return std::chrono::nanoseconds(latency_.load(std::memory_order_relaxed));
}

void PulseOutput::setConfigurationChangeHandler(std::function<void()> handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

std::optional<PulseOutput::Buffer> PulseOutput::buffer() const
{
    if (!hasMainloop())
        return std::nullopt;
    const MainloopLock lock(mainloop_);
    if (!playing_)
        return std::nullopt;
    // What the server granted, which may differ from what start() asked for.
    const pa_buffer_attr* granted = pa_stream_get_buffer_attr(playing_->stream);
    const pa_sample_spec* spec = pa_stream_get_sample_spec(playing_->stream);
    if (!granted || !spec)
        return std::nullopt;
    const pa_timing_info* timing = pa_stream_get_timing_info(playing_->stream);
    return Buffer{.queued = std::chrono::microseconds(pa_bytes_to_usec(granted->tlength, spec)),
                  .device = std::chrono::microseconds(timing ? timing->configured_sink_usec : 0),
                  .minimumRequest = std::chrono::microseconds(pa_bytes_to_usec(granted->minreq, spec))};
}

void PulseOutput::changedLocked()
{
    // With nothing playing there is nothing to restart, so the change is passed over.
    if (!playing_ || playing_->reported)
        return;
    playing_->reported = true;
    {
        // Taken here while the mainloop lock is held. The notifier lets go of this mutex before it
        // calls the handler, so a handler that calls start() or stop() does not deadlock.
        std::lock_guard lock(mutex_);
        ++pendingChanges_;
    }
    changes_.notify_one();
}

void PulseOutput::notify(std::stop_token stop)
{
    std::unique_lock lock(mutex_);
    // Once a stop is requested the wait returns whether changes are pending, so those already
    // counted are still delivered before the loop ends.
    while (changes_.wait(lock, stop, [this] { return pendingChanges_ > 0; })) {
        --pendingChanges_;
        // Copied under the lock, so the handler may be replaced while the old one runs.
        const auto handler = handler_;
        lock.unlock();
        if (handler)
            handler();
        lock.lock();
    }
}

} // namespace zivo::audio
