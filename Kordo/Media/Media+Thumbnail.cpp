#include "Kordo/Media/Media.h"

#include "Kordo/Base/ArgumentChecks.h"
#include "Kordo/Media/ThumbnailCoordinator.h"
#include "Kordo/Media/ThumbnailFailure.h"
#include "Kordo/Media/ThumbnailOperation.h"
#include "Kordo/Media/ThumbnailSeekMode.h"

namespace kordo {

namespace {

shim_thumbnail_seek_speed_t engineSeekSpeed(ThumbnailSeekMode mode)
{
    return mode == ThumbnailSeekMode::fast ? shim_thumbnail_seek_fast : shim_thumbnail_seek_precise;
}

} // namespace

// libVLC 3 has no thumbnailer: the request runs on a hidden player of an engine instance of its own,
// whose memory video output hands over the picture, so `instance` takes no part in it.
std::expected<QByteArray, VLCError> Media::thumbnail(Duration at, std::int64_t width, std::int64_t height, bool crop,
                                                     ThumbnailSeekMode seekMode, Duration timeout, const VLCInstance&,
                                                     std::stop_token stop) const
{
    const auto time = validatedNonNegativeMilliseconds(at, "time");
    if (!time)
        return std::unexpected(time.error());
    const auto timeoutMilliseconds = validatedNonNegativeMilliseconds(timeout, "timeout");
    if (!timeoutMilliseconds)
        return std::unexpected(timeoutMilliseconds.error());
    const auto engineWidth = validatedUInt32(width, "width");
    if (!engineWidth)
        return std::unexpected(engineWidth.error());
    const auto engineHeight = validatedUInt32(height, "height");
    if (!engineHeight)
        return std::unexpected(engineHeight.error());

    ThumbnailCoordinator& coordinator = thumbnailCoordinator();
    if (auto admitted = coordinator.acquire(stop); !admitted)
        return std::unexpected(admitted.error());
    if (stop.stop_requested()) {
        coordinator.release();
        return std::unexpected(thumbnailFailure::cancelled());
    }
    auto result = ThumbnailOperation::run(pointer(),
                                          {.timeMilliseconds = *time,
                                           .speed = engineSeekSpeed(seekMode),
                                           .width = *engineWidth,
                                           .height = *engineHeight,
                                           .crop = crop,
                                           .timeoutMilliseconds = *timeoutMilliseconds},
                                          stop);
    // The engine request is over for this media; its hidden player, a player and media copy of its
    // own, may still be stopping in the background while the next request starts.
    coordinator.release();
    return result;
}

} // namespace kordo
