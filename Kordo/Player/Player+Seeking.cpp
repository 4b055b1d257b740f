/*
 * Moves playback and keeps the stored time and position in step with each request. The seek
 * functions check seekability and return errors, while setPosition and jump ask
 * acceptsPositionRequests and answer with a bool. Each writes the expected time or position right
 * after asking the engine, so listeners need not wait for its next event, which then overwrites
 * the estimate. Frame stepping, snapshots and recording are here too.
 */
#include "Kordo/Player/Player.h"

#include "Kordo/Base/ArgumentChecks.h"
#include "Kordo/Base/EngineValues.h"

#include "engine-shim/shim_core.h"

#include <vlc/vlc.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

namespace kordo {

namespace {

// The engine counts time in microseconds.
constexpr std::int64_t engineMillisecondLimit = std::numeric_limits<std::int64_t>::max() / 1000;

} // namespace

// Signals even when the value is unchanged and stores it as given; limiting it to 0 to 1 is up to
// the caller.
void Player::storePosition(double position)
{
    m_position = position;
    emit positionChanged();
}

// Has three outcomes: an empty optional when no duration is known, an error when the duration
// fails validation, and otherwise the milliseconds. Callers therefore unwrap it twice.
std::expected<std::optional<std::int64_t>, VLCError> Player::checkedDurationMilliseconds() const
{
    if (!m_duration)
        return std::nullopt;
    const auto milliseconds = validatedNonNegativeMilliseconds(*m_duration, "duration");
    if (!milliseconds)
        return std::unexpected(milliseconds.error());
    return *milliseconds;
}

// Folds an unknown and an invalid duration into one empty result, for callers that can only skip
// the step.
std::optional<std::int64_t> Player::durationMilliseconds() const
{
    return checkedDurationMilliseconds().value_or(std::nullopt);
}

// At 30000 ms of 120000 the position becomes 0.25, and times past the end are held at 1. A zero or
// unknown duration leaves the position alone, which also avoids dividing by zero.
void Player::updatePositionForTime(std::int64_t milliseconds)
{
    if (const auto duration = durationMilliseconds(); duration && *duration > 0)
        storePosition(std::clamp(double(milliseconds) / double(*duration), 0.0, 1.0));
}

std::expected<void, VLCError> Player::seek(Duration time, bool fast)
{
    assertOnGuiThread();
    if (m_isShutdown)
        return std::unexpected(shutDownError());
    if (!m_isSeekable)
        return std::unexpected(VLCError::invalidState("current media is not seekable"));
    const auto milliseconds = validatedNonNegativeMilliseconds(time, "time");
    if (!milliseconds)
        return std::unexpected(milliseconds.error());
    const auto duration = checkedDurationMilliseconds();
    if (!duration)
        return std::unexpected(duration.error());
    // A time equal to the duration is allowed. One past it is refused here, whereas seekBy
    // shortens it to the end.
    if (*duration && *milliseconds > **duration)
        return std::unexpected(VLCError::invalidInput("time must not exceed current media duration"));
    (void)fast;
    libvlc_media_player_set_time(m_pointer, *milliseconds);
    assign(m_currentTime, engineMilliseconds(*milliseconds), &Player::currentTimeChanged);
    updatePositionForTime(*milliseconds);
    return {};
}

std::expected<void, VLCError> Player::seekToFraction(double fraction)
{
    assertOnGuiThread();
    // This check is also what lets the duration be unwrapped twice below. Shutdown and seekability
    // are left to seek().
    if (!m_duration)
        return std::unexpected(VLCError::invalidState("duration is not known"));
    const auto duration = checkedDurationMilliseconds();
    if (!duration)
        return std::unexpected(duration.error());
    return seek(engineMilliseconds(millisecondsAtFraction(fraction, **duration)), false);
}

std::expected<void, VLCError> Player::seekBy(Duration offset, bool fast)
{
    assertOnGuiThread();
    if (m_isShutdown)
        return std::unexpected(shutDownError());
    if (!m_isSeekable)
        return std::unexpected(VLCError::invalidState("current media is not seekable"));
    const auto current = validatedMilliseconds(m_currentTime, "currentTime");
    if (!current)
        return std::unexpected(current.error());
    const auto milliseconds = validatedMilliseconds(offset, "offset");
    if (!milliseconds)
        return std::unexpected(milliseconds.error());
    // Both lie within the engine's range, so their sum fits 64 bits; it need not fit that range.
    std::int64_t target = *current + *milliseconds;
    if (target > engineMillisecondLimit)
        return std::unexpected(VLCError::invalidInput("offset is outside the supported millisecond range"));
    // The target is held between 0 and the duration. With 120000 ms of media, going back 15000
    // from 10000 gives 0, and going forward 20000 from 110000 gives 120000. With no known duration
    // only the lower end is held.
    target = std::max<std::int64_t>(target, 0);
    const auto duration = checkedDurationMilliseconds();
    if (!duration)
        return std::unexpected(duration.error());
    if (*duration)
        target = std::min(target, **duration);
    (void)fast;
    libvlc_media_player_set_time(m_pointer, target);
    assign(m_currentTime, engineMilliseconds(target), &Player::currentTimeChanged);
    updatePositionForTime(target);
    return {};
}

bool Player::acceptsPositionRequests() const
{
    if (m_isShutdown)
        return false;
    if (!m_isPlaybackRequestedActive && !hasRunningInput())
        return false;
    // This engine drops a request it has no input for, without a word.
    return shim_media_player_has_input(m_pointer);
}

bool Player::setPosition(double fraction, bool fast)
{
    assertOnGuiThread();
    // NaN and infinity are turned away before they can reach the engine or the stored position.
    if (!std::isfinite(fraction) || !acceptsPositionRequests())
        return false;
    (void)fast;
    libvlc_media_player_set_position(m_pointer, float(fraction));
    storePosition(fraction);
    if (const auto duration = durationMilliseconds())
        assign(m_currentTime, engineMilliseconds(millisecondsAtFraction(fraction, *duration)), &Player::currentTimeChanged);
    return true;
}

// Works from two starting points: the engine's own time for the real move, and m_currentTime for
// the stored estimate. The two can differ slightly until the next time event.
bool Player::jump(Duration offset)
{
    assertOnGuiThread();
    if (!acceptsPositionRequests())
        return false;
    const auto milliseconds = validatedMilliseconds(offset, "offset");
    if (!milliseconds)
        return false;
    // This engine has no jump of its own: it goes from its own time, kept within its range.
    const libvlc_time_t engineTime = libvlc_media_player_get_time(m_pointer);
    // A negative time means the engine has none to start from.
    if (engineTime < 0)
        return false;
    libvlc_media_player_set_time(m_pointer, std::clamp<std::int64_t>(engineTime + *milliseconds, 0, engineMillisecondLimit));

    const auto current = validatedMilliseconds(m_currentTime, "currentTime");
    // The engine already has its request, so the call still counts as accepted; only the estimate
    // is skipped.
    if (!current || *current + *milliseconds > engineMillisecondLimit)
        return true;
    std::int64_t target = std::max<std::int64_t>(*current + *milliseconds, 0);
    if (const auto duration = durationMilliseconds())
        target = std::min(target, *duration);
    assign(m_currentTime, engineMilliseconds(target), &Player::currentTimeChanged);
    updatePositionForTime(target);
    return true;
}

void Player::nextFrame()
{
    assertOnGuiThread();
    libvlc_media_player_next_frame(m_pointer);
    // Reads the time back from the engine, as the length of a frame is not known here. The stored
    // position is not touched.
    if (const libvlc_time_t time = libvlc_media_player_get_time(m_pointer); time >= 0)
        assign(m_currentTime, engineMilliseconds(time), &Player::currentTimeChanged);
}

std::expected<void, VLCError> Player::takeSnapshot(const QString& path, std::int64_t width, std::int64_t height)
{
    assertOnGuiThread();
    const auto checkedWidth = validatedUInt32(width, "width");
    if (!checkedWidth)
        return std::unexpected(checkedWidth.error());
    const auto checkedHeight = validatedUInt32(height, "height");
    if (!checkedHeight)
        return std::unexpected(checkedHeight.error());
    // The engine reports success even when no picture came within its half-second wait; it writes the
    // file before it returns, so a file that is not newly written is that failure.
    const auto written = [&path]() -> std::optional<std::filesystem::file_time_type> {
        std::error_code error;
        const auto time = std::filesystem::last_write_time(path.toStdString(), error);
        return error ? std::nullopt : std::optional(time);
    };
    // With a folder as path the engine picks the file name itself, so there is no single file
    // whose time could be compared.
    const bool folder = std::filesystem::is_directory(path.toStdString());
    const auto before = written();
    if (libvlc_video_take_snapshot(m_pointer, 0, path.toUtf8().constData(), *checkedWidth, *checkedHeight) != 0)
        return std::unexpected(VLCError::operationFailed("Take snapshot"));
    if (!folder) {
        const auto after = written();
        // A missing file has no time. No file before and one after passes, an overwritten file
        // passes by its new time, and no file after or an unchanged time is a failure.
        if (!after || after == before)
            return std::unexpected(VLCError::operationFailed("Take snapshot"));
    }
    return {};
}

void Player::startRecording(const std::optional<QString>& directory)
{
    assertOnGuiThread();
    // The UTF-8 bytes are a temporary that lives until the end of this call. Without a directory
    // the engine gets null.
    if (m_currentMedia)
        shim_media_player_record(m_pointer, true, directory ? directory->toUtf8().constData() : nullptr);
}

void Player::stopRecording()
{
    assertOnGuiThread();
    if (m_currentMedia)
        shim_media_player_record(m_pointer, false, nullptr);
}

} // namespace kordo
