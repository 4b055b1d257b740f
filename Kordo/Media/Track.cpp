/*
 * Copies the engine's track records into Track values that own their text, and derives a codec
 * code and a display size from the copied numbers. takeAll() constructs a Track from each record
 * before it deletes the list, so the tracks outlive the engine's memory. codecFourCC() and
 * displaySize() read only the copy and return nothing when its numbers cannot be used.
 */
#include "Kordo/Media/Track.h"

#include "engine-shim/shim_tracks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kordo {

namespace {

std::optional<QString> text(const char* engineText)
{
    // Null means the engine gave no text; an empty string is kept as a present but empty value.
    if (!engineText)
        return std::nullopt;
    return QString::fromUtf8(engineText);
}

} // namespace

Track::Track(const shim_media_track_t* libVLCTrack)
    : id(libVLCTrack->psz_id ? QString::fromUtf8(libVLCTrack->psz_id) : QString::number(libVLCTrack->i_id))
    , type(trackTypeFromLibVLCValue(libVLCTrack->i_type))
    , codec(libVLCTrack->i_codec)
    , language(text(libVLCTrack->psz_language))
    , trackDescription(text(libVLCTrack->psz_description))
    , isSelected(libVLCTrack->selected)
    , bitrate(libVLCTrack->i_bitrate)
{
    if (libVLCTrack->psz_name)
        name = QString::fromUtf8(libVLCTrack->psz_name);
    else if (trackDescription)
        name = *trackDescription;
    else
        name = QStringLiteral("Track ") + QString::number(libVLCTrack->i_id);

    switch (libVLCTrack->i_type) {
    case libvlc_track_audio:
        if (const libvlc_audio_track_t* audio = libVLCTrack->audio) {
            channels = audio->i_channels;
            sampleRate = audio->i_rate;
        }
        break;
    case libvlc_track_video:
        if (const libvlc_video_track_t* video = libVLCTrack->video) {
            width = video->i_width;
            height = video->i_height;
            // 30000 over 1001 gives about 29.97; a zero denominator leaves the rate unset.
            if (video->i_frame_rate_den != 0)
                frameRate = static_cast<double>(video->i_frame_rate_num) / static_cast<double>(video->i_frame_rate_den);
            // Zero or oversized terms leave the aspect unset, so displaySize() can divide by
            // either side and the casts to int keep their value.
            if (video->i_sar_num != 0 && video->i_sar_den != 0 && video->i_sar_num <= unsigned(std::numeric_limits<int>::max())
                && video->i_sar_den <= unsigned(std::numeric_limits<int>::max()))
                sampleAspect = QSize(int(video->i_sar_num), int(video->i_sar_den));
        }
        break;
    case libvlc_track_text:
        if (libVLCTrack->subtitle)
            encoding = text(libVLCTrack->subtitle->psz_encoding);
        break;
    default:
        break;
    }
}

std::vector<Track> Track::takeAll(shim_media_tracklist_t* list)
{
    std::vector<Track> tracks;
    if (!list)
        return tracks;
    const std::size_t count = shim_media_tracklist_count(list);
    tracks.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        // A null record is skipped, so the result may hold fewer tracks than the list counted.
        if (const shim_media_track_t* record = shim_media_tracklist_at(list, index))
            tracks.emplace_back(record);
    }
    shim_media_tracklist_delete(list);
    return tracks;
}

std::optional<QString> Track::codecFourCC() const
{
    // Only the low 32 bits count, lowest byte first: 0x34363268 reads as "h264".
    const auto code = static_cast<std::uint32_t>(codec);
    std::array<char, 4> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((code >> (8 * i)) & 0xFF);

    std::size_t length = 0;
    while (length < bytes.size() && bytes[length] != 0)
        ++length;
    // Zero bytes may only pad the end: 'a', 'b', 0, 0 gives "ab", but 'a', 0, 'b', 0 gives
    // nothing.
    for (std::size_t i = length; i < bytes.size(); ++i) {
        if (bytes[i] != 0)
            return std::nullopt;
    }
    if (length == 0)
        return std::nullopt;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 32 || byte >= 127)
            return std::nullopt;
    }
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(length));
}

std::optional<QSize> Track::displaySize() const
{
    constexpr std::int64_t largest = std::numeric_limits<int>::max();
    // The range is checked on the 64-bit values, before the casts below could cut them short.
    if (!width || !height || *width < 1 || *height < 1 || *width > largest || *height > largest)
        return std::nullopt;
    const QSize size(static_cast<int>(*width), static_cast<int>(*height));
    if (!sampleAspect)
        return size;
    const QSize sample = *sampleAspect;
    const auto stretched = [](int side, int by, int over) {
        // Computed in double because the product of two ints can overflow, and capped before the
        // cast because converting an out-of-range double to int is undefined.
        return int(std::min(std::round(double(side) * by / over), double(largest)));
    };
    // One side only ever grows: 720 by 576 with 16:11 samples shows as 1047 by 576, and 720 by 480
    // with 8:9 samples as 720 by 540.
    if (sample.width() >= sample.height())
        return QSize(stretched(size.width(), sample.width(), sample.height()), size.height());
    return QSize(size.width(), stretched(size.height(), sample.height(), sample.width()));
}

} // namespace kordo
