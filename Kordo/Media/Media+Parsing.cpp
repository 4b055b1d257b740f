// The one-shot parse: bridges the engine's parse request and its parsed-status event into one call
// that answers exactly once, whichever of the engine's report, the caller's stop and the wrapper's
// own failures comes first, and leaves no callback attached and no engine reference behind.
#include "Kordo/Media/Media.h"

#include "Kordo/Base/ArgumentChecks.h"
#include "Kordo/Media/Metadata.h"
#include "Kordo/Base/Mutex.h"
#include "Kordo/Base/VLCInstance.h"

#include "engine-shim/shim_media.h"
#include <vlc/vlc.h>

#include <algorithm>
#include <future>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace kordo {

namespace {

using ParseResult = std::expected<Metadata, VLCError>;

// The statuses callers see. This engine numbers its statuses differently (skipped 1, failed 2,
// timeout 3, done 4) and has no pending or cancelled status.
enum class ParseStatus { none = 0, pending = 1, skipped = 2, failed = 3, timeout = 4, cancelled = 5, done = 6 };

ParseStatus statusFromEngine(int engineStatus)
{
    switch (engineStatus) {
    case libvlc_media_parsed_status_skipped:
        return ParseStatus::skipped;
    case libvlc_media_parsed_status_failed:
        return ParseStatus::failed;
    case libvlc_media_parsed_status_timeout:
        return ParseStatus::timeout;
    case libvlc_media_parsed_status_done:
        return ParseStatus::done;
    default:
        return ParseStatus::none;
    }
}

// This engine calls a parse done even when nothing in the input could be read (random bytes, an
// empty folder) and for a folder, which holds no stream of its own: without an elementary stream
// the parse failed.
bool engineFoundStreams(libvlc_media_t* media)
{
    libvlc_media_track_t** tracks = nullptr;
    const unsigned int trackCount = libvlc_media_tracks_get(media, &tracks);
    if (tracks)
        libvlc_media_tracks_release(tracks, trackCount);
    return trackCount > 0;
}

ParseResult resultOf(ParseStatus status)
{
    if (status == ParseStatus::timeout)
        return std::unexpected(VLCError::parseTimeout());
    return std::unexpected(VLCError::parseFailed("status: " + std::to_string(static_cast<int>(status))));
}

// This engine counts a parse's time-out in microseconds within 32 bits: anything longer than this
// overflows into an immediate time-out, so longer time-outs are held to it (about 35 minutes).
constexpr int longestEngineTimeoutMilliseconds = std::numeric_limits<int>::max() / 1000;

VLCError cancelled()
{
    return VLCError::parseFailed("cancelled");
}

class ParseOperation;
using OperationBox = std::shared_ptr<ParseOperation>;

class ParseOperation {
public:
    enum class Attempt { finished, refused };

    ParseOperation(std::promise<ParseResult> continuation, libvlc_media_t* media, bool isFreshMedia)
        : m_state(std::move(continuation), media, isFreshMedia)
    {
    }

    ParseOperation(const ParseOperation&) = delete;
    ParseOperation& operator=(const ParseOperation&) = delete;

    ~ParseOperation()
    {
        const auto [media, owned] =
            m_state.withLock([](const State& state) { return std::pair(state.media, state.isFreshMedia); });
        if (owned)
            shim_media_release(media);
    }

    // Attaches the callback to the media in hand and sends the request. `refused` means the engine
    // turned the request down and nothing else has answered the caller yet.
    Attempt attachAndRequest(const OperationBox& self, int timeoutMilliseconds, const std::stop_token& stop)
    {
        libvlc_event_manager_t* eventManager = m_state.withLock([](State& state) { return state.eventManager; });
        auto* box = new OperationBox(self);
        if (libvlc_event_attach(eventManager, libvlc_MediaParsedChanged, &onParsedChanged, box) != 0) {
            delete box;
            finish(std::unexpected(VLCError::parseFailed("attach parsed callback")));
            return Attempt::finished;
        }
        const bool overtaken = m_state.withLock([box](State& state) {
            if (state.isCleanedUp || state.isUserFinished)
                return true;
            state.callbackBox = box;
            state.eventAttached = true;
            return false;
        });
        if (overtaken) {
            libvlc_event_detach(eventManager, libvlc_MediaParsedChanged, &onParsedChanged, box);
            delete box;
            return Attempt::finished;
        }
        if (stop.stop_requested()) {
            cancel();
            return Attempt::finished;
        }
        libvlc_media_t* media = m_state.withLock([](State& state) -> libvlc_media_t* {
            if (state.isCleanedUp || state.isUserFinished)
                return nullptr;
            state.requestStarted = true;
            return state.media;
        });
        if (!media)
            return Attempt::finished;
        const auto flags =
            static_cast<libvlc_media_parse_flag_t>(libvlc_media_parse_local | libvlc_media_parse_network);
        const int engineTimeout = std::min(timeoutMilliseconds, longestEngineTimeoutMilliseconds);
        if (libvlc_media_parse_with_options(media, flags, engineTimeout) != 0) {
            // What the engine reported meanwhile ended somebody else's parse of this media.
            const bool finished = m_state.withLock([](State& state) {
                state.requestStarted = false;
                state.pendingResult.reset();
                return state.isUserFinished;
            });
            return finished ? Attempt::finished : Attempt::refused;
        }
        std::optional<ParseResult> pending;
        // A stop that came while the request was on its way was held back until now: only a request
        // this operation owns may be stopped, since stopping the media's parse ends anybody's.
        const bool stopNow = m_state.withLock([&pending](State& state) {
            state.requestAccepted = true;
            pending = std::exchange(state.pendingResult, std::nullopt);
            return state.isCancellationRequested;
        });
        if (pending)
            finish(std::move(*pending));
        else if (stopNow)
            cancel();
        return Attempt::finished;
    }

    // After a refusal: this engine refuses every request on a media that was asked to parse before,
    // so a parse after a failed or stopped one goes to a fresh engine media of the same location.
    // The answer then carries what the engine found; the caller's media itself learns nothing.
    // False when that is not possible or no longer needed.
    bool moveToFreshMedia(libvlc_media_t* original, libvlc_instance_t* instance)
    {
        struct Released {
            OperationBox* box = nullptr;
            bool wasAttached = false;
            libvlc_event_manager_t* eventManager = nullptr;
        };
        std::optional<Released> released = m_state.withLock([](State& state) -> std::optional<Released> {
            if (state.isFreshMedia || state.isUserFinished || state.isCleanedUp)
                return std::nullopt;
            Released taken{state.callbackBox, state.eventAttached, state.eventManager};
            state.callbackBox = nullptr;
            state.eventAttached = false;
            state.requestStarted = false;
            return taken;
        });
        if (!released)
            return false;
        if (released->box) {
            if (released->wasAttached)
                libvlc_event_detach(released->eventManager, libvlc_MediaParsedChanged, &onParsedChanged, released->box);
            delete released->box;
        }
        if (libvlc_media_get_parsed_status(original) == libvlc_media_parsed_status_done)
            return false;
        libvlc_media_t* fresh = shim_media_new_like(original, instance);
        if (!fresh)
            return false;
        m_state.withLock([fresh](State& state) {
            state.media = fresh;
            state.eventManager = libvlc_media_event_manager(fresh);
            state.isFreshMedia = true;
        });
        return true;
    }

    void cancel()
    {
        std::optional<Resume> resume;
        libvlc_media_t* stopMedia = m_state.withLock([&resume](State& state) -> libvlc_media_t* {
            if (state.isUserFinished)
                return nullptr;
            state.isCancellationRequested = true;
            if (state.requestAccepted) {
                if (state.stopSent)
                    return nullptr;
                state.stopSent = true;
                return state.media;
            }
            // A request on its way is stopped once the engine has accepted it (attachAndRequest).
            if (!state.requestStarted)
                resume = takeResume(state, std::unexpected(cancelled()));
            return nullptr;
        });
        if (stopMedia) {
            libvlc_media_parse_stop(stopMedia);
            // This engine may end a stopped parse without a report.
            finish(std::unexpected(cancelled()));
        }
        if (resume)
            resume->carryOut();
    }

    void finish(ParseResult result)
    {
        std::optional<Resume> resume =
            m_state.withLock([&result](State& state) { return takeResume(state, std::move(result)); });
        if (resume)
            resume->carryOut();
    }

    // Runs once the caller has its answer.
    void cleanup()
    {
        struct Taken {
            OperationBox* box;
            bool wasAttached;
            libvlc_event_manager_t* eventManager;
        };
        const Taken taken = m_state.withLock([](State& state) {
            if (state.isCleanedUp)
                return Taken{nullptr, false, nullptr};
            state.isCleanedUp = true;
            Taken result{state.callbackBox, state.eventAttached, state.eventManager};
            state.callbackBox = nullptr;
            state.eventAttached = false;
            state.requestStarted = false;
            return result;
        });
        if (!taken.box)
            return;
        // Once detached, the engine neither runs nor will run the callback, so the box may go.
        if (taken.wasAttached)
            libvlc_event_detach(taken.eventManager, libvlc_MediaParsedChanged, &onParsedChanged, taken.box);
        delete taken.box;
    }

private:
    struct Resume {
        std::promise<ParseResult> continuation;
        ParseResult result;

        void carryOut() { continuation.set_value(std::move(result)); }
    };

    struct State {
        State(std::promise<ParseResult> promise, libvlc_media_t* parsedMedia, bool fresh)
            : media(parsedMedia)
            , eventManager(libvlc_media_event_manager(parsedMedia))
            , continuation(std::move(promise))
            , isFreshMedia(fresh)
        {
        }

        // The engine media being parsed. The caller's media needs no reference of the operation's
        // own: the call holds that media until it returns, and no callback runs after the call has
        // detached its own.
        libvlc_media_t* media;
        libvlc_event_manager_t* eventManager;
        std::optional<std::promise<ParseResult>> continuation;
        // An end reported while the request call had not yet returned.
        std::optional<ParseResult> pendingResult;
        OperationBox* callbackBox = nullptr;
        // The operation made `media` and owns its one reference.
        bool isFreshMedia;
        bool eventAttached = false;
        bool requestStarted = false;
        bool requestAccepted = false;
        bool stopSent = false;
        bool isCancellationRequested = false;
        bool isUserFinished = false;
        bool isCleanedUp = false;
    };

    static std::optional<Resume> takeResume(State& state, ParseResult result)
    {
        if (state.isUserFinished || !state.continuation)
            return std::nullopt;
        Resume resume{std::move(*state.continuation),
                      state.isCancellationRequested ? std::unexpected(cancelled()) : std::move(result)};
        state.continuation.reset();
        state.isUserFinished = true;
        return resume;
    }

    // The event names no request: a report that comes before this operation's request was sent
    // ends an earlier parse of the media, and one that comes while the request is on its way is
    // held until the engine has said whether it took the request.
    void finishFromCallback(int engineStatus)
    {
        libvlc_media_t* media = m_state.withLock([](const State& state) {
            return state.isCleanedUp || !state.requestStarted ? nullptr : state.media;
        });
        if (!media)
            return;
        ParseStatus status = statusFromEngine(engineStatus);
        if (status == ParseStatus::done && !engineFoundStreams(media))
            status = ParseStatus::failed;
        ParseResult result =
            status == ParseStatus::done ? ParseResult(Metadata::fromEngineMedia(media)) : resultOf(status);
        std::optional<Resume> resume = m_state.withLock([&result](State& state) -> std::optional<Resume> {
            if (state.isCleanedUp || !state.requestStarted)
                return std::nullopt;
            if (!state.requestAccepted) {
                if (!state.pendingResult)
                    state.pendingResult = std::move(result);
                return std::nullopt;
            }
            return takeResume(state, std::move(result));
        });
        if (resume)
            resume->carryOut();
    }

    static void onParsedChanged(const libvlc_event_t* event, void* userData)
    {
        if (!event || !userData)
            return;
        const OperationBox operation = *static_cast<OperationBox*>(userData);
        operation->finishFromCallback(event->u.media_parsed_changed.new_status);
    }

    Mutex<State> m_state;
};

// Makes the operation and sends the request, resolving `continuation` on every path.
void start(std::promise<ParseResult> continuation, libvlc_media_t* original, libvlc_instance_t* instance,
           Mutex<OperationBox>& storage, int timeoutMilliseconds, const std::stop_token& stop)
{
    // After a skipped, failed or timed-out parse this engine refuses the media, or (once skipped)
    // accepts it and never reports: go to a fresh engine media at once.
    const libvlc_media_parsed_status_t previous = libvlc_media_get_parsed_status(original);
    const bool needsFreshMedia = previous == libvlc_media_parsed_status_skipped
        || previous == libvlc_media_parsed_status_failed || previous == libvlc_media_parsed_status_timeout;
    libvlc_media_t* media = needsFreshMedia ? shim_media_new_like(original, instance) : original;
    if (!media) {
        continuation.set_value(std::unexpected(VLCError::parseFailed("parse request rejected")));
        return;
    }

    auto operation = std::make_shared<ParseOperation>(std::move(continuation), media, needsFreshMedia);
    storage.withLock([&operation](OperationBox& stored) { stored = operation; });
    if (stop.stop_requested()) {
        operation->cancel();
        return;
    }
    ParseOperation::Attempt attempt = operation->attachAndRequest(operation, timeoutMilliseconds, stop);
    if (attempt == ParseOperation::Attempt::refused && operation->moveToFreshMedia(original, instance))
        attempt = operation->attachAndRequest(operation, timeoutMilliseconds, stop);
    if (attempt == ParseOperation::Attempt::refused)
        operation->finish(std::unexpected(VLCError::parseFailed("parse request rejected")));
}

} // namespace

std::expected<Metadata, VLCError> Media::parse(Duration timeout, const VLCInstance& instance,
                                               std::stop_token stop) const
{
    // This engine parses a media with the instance it was made on; `instance` makes the fresh media
    // of a repeated parse.
    const auto timeoutMilliseconds = validatedInt32Milliseconds(timeout, "timeout");
    if (!timeoutMilliseconds)
        return std::unexpected(timeoutMilliseconds.error());

    Mutex<OperationBox> storage;
    std::promise<ParseResult> continuation;
    std::future<ParseResult> answer = continuation.get_future();
    std::optional<ParseResult> result;
    {
        // Runs at once when a stop was requested before the call. Before the operation exists there
        // is nothing to stop: the operation sees the stop itself.
        const std::stop_callback onStop(stop, [&storage] {
            if (const OperationBox operation = storage.withLock([](const OperationBox& stored) { return stored; }))
                operation->cancel();
        });
        start(std::move(continuation), m_pointer, instance.pointer(), storage, *timeoutMilliseconds, stop);
        result = answer.get();
    }
    if (const OperationBox operation = storage.withLock([](const OperationBox& stored) { return stored; }))
        operation->cleanup();
    return std::move(*result);
}

} // namespace kordo
