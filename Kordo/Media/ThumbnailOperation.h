// One engine thumbnail request carried to its single outcome. Whichever comes first of the engine's
// picture, a refusal and a cancellation decides the result, exactly once; the engine request is
// then ended and its callback context let go, exactly once, in the background.
#pragma once

#include "Kordo/Base/Mutex.h"
#include "Kordo/Base/VLCError.h"

#include <QByteArray>

#include <cstdint>
#include <expected>
#include <future>
#include <memory>
#include <optional>
#include <stop_token>

#include "engine-shim/shim_thumbnail.h"

namespace kordo {

class ThumbnailOperation : public std::enable_shared_from_this<ThumbnailOperation> {
public:
    using Result = std::expected<QByteArray, VLCError>;

    struct Request {
        std::int64_t timeMilliseconds = 0;
        shim_thumbnail_seek_speed_t speed = shim_thumbnail_seek_precise;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        bool crop = false;
        std::int64_t timeoutMilliseconds = 0;
    };

    // Blocks until the request has its outcome; the engine request then ends in the background. A
    // stop requested through `stop` ends a running request at once with the cancellation.
    static Result run(libvlc_media_t* media, const Request& request, std::stop_token stop);

    ThumbnailOperation(libvlc_media_t* media, const Request& request, std::promise<Result> continuation);
    ~ThumbnailOperation();

    ThumbnailOperation(const ThumbnailOperation&) = delete;
    ThumbnailOperation& operator=(const ThumbnailOperation&) = delete;

private:
    // What the engine's callback gets as context: one reference that keeps the operation alive
    // until the engine request has been destroyed.
    using CallbackBox = std::shared_ptr<ThumbnailOperation>;

    struct State {
        std::optional<std::promise<Result>> continuation;
        shim_thumbnail_request_t* request = nullptr;
        CallbackBox* callbackBox = nullptr;
        bool requestCreationInFlight = false;
        std::optional<Result> pendingLibVLCResult;
        bool isCancellationRequested = false;
        bool isUserFinished = false;
        bool isCleanedUp = false;
    };

    // A resumption decided under the lock and carried out after it.
    struct Resume {
        std::promise<Result> continuation;
        Result result;
    };

    static void handleEngineResult(void* opaque, const shim_thumbnail_picture_t* picture);

    void start();
    void deliverEngineResult(Result result);
    void requestReturned(shim_thumbnail_request_t* request);
    void cancel();
    void cleanUp();

    static std::optional<Resume> finishLocked(State& state, Result result);
    static void resume(std::optional<Resume> resumption);

    libvlc_media_t* const m_media;
    const Request m_request;
    Mutex<State> m_state;
};

} // namespace kordo
