/*
 * Keeps cached track lists in step with the engine and passes selections and external tracks on to
 * it. Reads of the selection come from the cached lists, while writes go straight to the engine,
 * so a new selection becomes readable only after refreshTracks() has run again. Video size has two
 * sources: the engine for the size at this moment, and the media's own track records for the
 * display size.
 */
#include "Kordo/Player/Player.h"

#include "engine-shim/shim_tracks.h"

#include <vlc/vlc.h>

#include <algorithm>

namespace kordo {

namespace {

std::optional<Track> firstSelected(const std::vector<Track>& tracks)
{
    const auto found = std::ranges::find_if(tracks, &Track::isSelected);
    return found == tracks.end() ? std::nullopt : std::optional<Track>(*found);
}

} // namespace

std::vector<Track> Player::trackList(TrackType type) const
{
    return Track::takeAll(shim_media_player_get_tracklist(m_pointer, m_currentMedia ? m_currentMedia->pointer() : nullptr,
                                                          libvlc_track_type_t(libVLCValue(type))));
}

void Player::refreshTracks()
{
    assign(m_audioTracks, trackList(TrackType::audio), &Player::audioTracksChanged);
    assign(m_videoTracks, trackList(TrackType::video), &Player::videoTracksChanged);
    assign(m_subtitleTracks, trackList(TrackType::subtitle), &Player::subtitleTracksChanged);
    // A refresh that changed only the selection stores the lists silently.
    emit selectedAudioTrackChanged();
    emit selectedSubtitleTrackChanged();
}

std::optional<Track> Player::selectedAudioTrack() const
{
    return firstSelected(m_audioTracks);
}

void Player::setSelectedAudioTrack(const std::optional<Track>& track)
{
    assertOnGuiThread();
    selectTrack(track, TrackType::audio);
    // Sent even when the engine did not know the track; a listener that reads the selection now
    // still gets the one from the last refresh.
    emit selectedAudioTrackChanged();
}

std::optional<Track> Player::selectedSubtitleTrack() const
{
    return firstSelected(m_subtitleTracks);
}

void Player::setSelectedSubtitleTrack(const std::optional<Track>& track)
{
    assertOnGuiThread();
    selectTrack(track, TrackType::subtitle);
    emit selectedSubtitleTrackChanged();
}

// The engine's track is looked up by id at each call, so a Track kept from an older list still
// works while its id is known. The lookup's reference is released once the selection is made.
void Player::selectTrack(const std::optional<Track>& track, TrackType type)
{
    if (!track) {
        shim_media_player_unselect_track_type(m_pointer, libvlc_track_type_t(libVLCValue(type)));
        return;
    }
    // A track of another media is unknown here, and ignored.
    shim_media_track_t* engineTrack = shim_media_player_get_track_from_id(m_pointer, m_currentMedia ? m_currentMedia->pointer() : nullptr,
                                                                           track->id.toUtf8().constData());
    if (!engineTrack)
        return;
    shim_media_player_select_track(m_pointer, engineTrack);
    shim_media_track_release(engineTrack);
}

std::expected<void, VLCError> Player::addExternalTrack(const QUrl& url, MediaSlaveType type, bool select)
{
    assertOnGuiThread();
    // Without a scheme the engine would try the text on its network inputs, and an empty one
    // crashes it when the input ends.
    const QByteArray location = url.isValid() && !url.isRelative() ? url.toString(QUrl::FullyEncoded).toUtf8() : QByteArray();
    if (location.isEmpty()
        || libvlc_media_player_add_slave(m_pointer, libvlc_media_slave_type_t(libVLCValue(type)), location.constData(), select) != 0) {
        const char* kind = type == MediaSlaveType::audio ? "audio" : "subtitle";
        return std::unexpected(VLCError::operationFailed(std::string("Add external ") + kind + " track"));
    }
    return {};
}

std::optional<QSize> Player::videoSize() const
{
    unsigned width = 0;
    unsigned height = 0;
    // A zero side counts as no size, which also makes hasVideo() false.
    if (libvlc_video_get_size(m_pointer, 0, &width, &height) != 0 || width == 0 || height == 0)
        return std::nullopt;
    return QSize(int(width), int(height));
}

std::optional<QSize> Player::videoDisplaySize() const
{
    if (!m_currentMedia)
        return std::nullopt;
    // The media's records, unlike the player's list, outlast the end and a stop.
    const std::optional<Track> selected = firstSelected(m_videoTracks);
    std::optional<QSize> first;
    for (const Track& track : m_currentMedia->tracks()) {
        if (track.type != TrackType::video)
            continue;
        const std::optional<QSize> size = track.displaySize();
        if (size && selected && track.id == selected->id)
            return size;
        // An unknown size leaves this empty, so a later track can still fill it. With sizes none,
        // 1280x720 and 1920x1080, the result is 1920x1080 when the third track is selected, and
        // 1280x720 when none is or when the first is.
        if (!first)
            first = size;
    }
    return first;
}

} // namespace kordo
