#include "Kordo/Media/ThumbnailOperation.h"

#include "Kordo/Base/UtilityQueue.h"
#include "Kordo/Media/ThumbnailFailure.h"
#include "Kordo/Media/ThumbnailPicture.h"

#include "engine-shim/shim_media.h"

#include <utility>

namespace kordo {

ThumbnailOperation::ThumbnailOperation(libvlc_media_t* media, const Request& request, std::promise<Result> continuation)
    : m_media(media)
    , m_request(request)
{
    shim_media_retain(m_media);
    m_state.withLock([&](State& state) { state.continuation = std::move(continuation); });
}

ThumbnailOperation::~ThumbnailOperation()
{
    shim_media_release(m_media);
}

ThumbnailOperation::Result ThumbnailOperation::run(libvlc_media_t* media, const Request& request, std::stop_token stop)
{
    std::promise<Result> continuation;
    std::future<Result> outcome = continuation.get_future();
    auto operation = std::make_shared<ThumbnailOperation>(media, request, std::move(continuation));
    Result result = [&] {
        // Runs at once, before start(), when the stop was already requested.
        std::stop_callback cancelOnStop(stop, [&operation] { operation->cancel(); });
        operation->start();
        return outcome.get();
    }();
    operation->cleanUp();
    return result;
}

void ThumbnailOperation::start()
{
    auto* box = new CallbackBox(shared_from_this());
    const bool proceed = m_state.withLock([&](State& state) {
        if (state.isCleanedUp || state.isUserFinished)
            return false;
        state.callbackBox = box;
        state.requestCreationInFlight = true;
        return true;
    });
    if (!proceed) {
        delete box;
        return;
    }
    requestReturned(shim_media_thumbnail_request_by_time(m_media, m_request.timeMilliseconds, m_request.speed,
                                                         m_request.timeoutMilliseconds, &ThumbnailOperation::handleEngineResult, box));
}

void ThumbnailOperation::handleEngineResult(void* opaque, const shim_thumbnail_picture_t* picture)
{
    if (!opaque)
        return;
    ThumbnailOperation& operation = **static_cast<CallbackBox*>(opaque);
    if (!picture) {
        operation.deliverEngineResult(std::unexpected(thumbnailFailure::noImage()));
        return;
    }
    if (picture->width == 0 || picture->height == 0) {
        operation.deliverEngineResult(std::unexpected(thumbnailFailure::emptyBuffer()));
        return;
    }
    // The engine's pixels, read in place: scaled, cut and encoded once.
    const QImage source(picture->pixels, int(picture->width), int(picture->height), qsizetype(picture->pitch), QImage::Format_RGB32);
    const Request& request = operation.m_request;
    operation.deliverEngineResult(thumbnailPNG(source, request.width, request.height, request.crop));
}

void ThumbnailOperation::deliverEngineResult(Result result)
{
    resume(m_state.withLock([&](State& state) -> std::optional<Resume> {
        if (state.isCleanedUp)
            return std::nullopt;
        // The request call has not returned yet: the result waits for the handle.
        if (state.requestCreationInFlight && !state.request) {
            state.pendingLibVLCResult = std::move(result);
            return std::nullopt;
        }
        return finishLocked(state, std::move(result));
    }));
}

void ThumbnailOperation::requestReturned(shim_thumbnail_request_t* request)
{
    resume(m_state.withLock([&](State& state) -> std::optional<Resume> {
        state.requestCreationInFlight = false;
        if (!request)
            return finishLocked(state, std::unexpected(thumbnailFailure::refused()));
        state.request = request;
        // A cancellation that came while the call was under way ends the request now.
        if (state.isCancellationRequested)
            return finishLocked(state, std::unexpected(thumbnailFailure::cancelled()));
        std::optional<Result> parked = std::exchange(state.pendingLibVLCResult, std::nullopt);
        if (!parked || state.isUserFinished)
            return std::nullopt;
        return finishLocked(state, std::move(*parked));
    }));
}

void ThumbnailOperation::cancel()
{
    resume(m_state.withLock([](State& state) -> std::optional<Resume> {
        if (state.isUserFinished)
            return std::nullopt;
        state.isCancellationRequested = true;
        // The request call is under way: requestReturned() ends the request once its handle is kept.
        if (state.requestCreationInFlight && !state.request)
            return std::nullopt;
        // A running request is not waited for: clean-up stops its hidden player.
        return finishLocked(state, std::unexpected(thumbnailFailure::cancelled()));
    }));
}

void ThumbnailOperation::cleanUp()
{
    const auto [request, box] = m_state.withLock([](State& state) -> std::pair<shim_thumbnail_request_t*, CallbackBox*> {
        if (state.isCleanedUp)
            return {nullptr, nullptr};
        state.isCleanedUp = true;
        state.requestCreationInFlight = false;
        return {std::exchange(state.request, nullptr), std::exchange(state.callbackBox, nullptr)};
    });
    if (!request) {
        delete box;
        return;
    }
    // Destroying a request waits for its hidden player to stop, which may take seconds: the caller
    // has its outcome and goes on. A late engine result finds the operation cleaned up; after the
    // destruction the engine never calls back, so the context may go.
    UtilityQueue::async([request, box] {
        shim_media_thumbnail_request_destroy(request);
        delete box;
    });
}

std::optional<ThumbnailOperation::Resume> ThumbnailOperation::finishLocked(State& state, Result result)
{
    if (state.isUserFinished || !state.continuation)
        return std::nullopt;
    state.isUserFinished = true;
    Resume resumption{std::move(*state.continuation), std::move(result)};
    state.continuation.reset();
    if (state.isCancellationRequested)
        resumption.result = std::unexpected(thumbnailFailure::cancelled());
    return resumption;
}

void ThumbnailOperation::resume(std::optional<Resume> resumption)
{
    if (resumption)
        resumption->continuation.set_value(std::move(resumption->result));
}

} // namespace kordo
