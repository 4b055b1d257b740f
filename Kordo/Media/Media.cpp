/*
 * Makes engine media from a URL, a path or a file descriptor, and reads and edits their properties
 * through one engine pointer. The three factories obtain the shared engine instance and hand the
 * raw result to one helper, which turns a null into an error and wraps anything else in an owning
 * object. The getters copy what the engine returns into Qt and standard types and give back the
 * engine's strings and arrays, so callers hold no engine memory. The editing calls change the
 * engine media, and metadata reaches the file itself only through the separate save step.
 */
#include "Kordo/Media/Media.h"

#include "Kordo/Base/ArgumentChecks.h"
#include "Kordo/Base/KordoLog.h"
#include "Kordo/Media/MediaSlave.h"
#include "Kordo/Media/MediaStatistics.h"
#include "Kordo/Media/MetadataKey.h"
#include "Kordo/Media/Track.h"
#include "Kordo/Base/VLCInstance.h"

#include "engine-shim/shim_media.h"
#include "engine-shim/shim_tracks.h"
#include <vlc/vlc.h>

#include <QByteArray>
#include <QFileInfo>

namespace kordo {

namespace {

// This engine makes every media on an instance. Media of one instance play, parse and picture on
// any other, so all media are made on the shared instance.
libvlc_instance_t* creationInstance()
{
    // A shared instance that failed to start becomes null here, and the factories report that null
    // as a failed media creation.
    const VLCInstance::Result& shared = VLCInstance::shared();
    return shared ? (*shared)->pointer() : nullptr;
}

// Ends each factory the same way: a null `pointer`, from a refused media or a missing instance, is
// logged and answered as an error that names `source`. Any other pointer carries the one reference
// that the new Media takes over.
Media::Result created(libvlc_media_t* pointer, const QString& source)
{
    if (!pointer) {
        qCWarning(mediaLog) << "The engine could not make a media of" << source;
        return std::unexpected(VLCError::mediaCreationFailed(source.toStdString()));
    }
    return Media::adopting(pointer);
}

} // namespace

Media::Media(libvlc_media_t* pointer)
    : m_pointer(pointer)
{
}

Media::~Media()
{
    // Gives back the single reference taken at construction, so the pointer must not have been
    // released elsewhere.
    shim_media_release(m_pointer);
}

Media::Result Media::fromURL(const QUrl& url)
{
    const QString absolute = url.toString(QUrl::FullyEncoded);
    libvlc_instance_t* instance = creationInstance();
    if (!instance)
        return created(nullptr, absolute);
    if (url.isLocalFile())
        return created(libvlc_media_new_path(instance, url.toLocalFile().toUtf8().constData()), absolute);
    return created(libvlc_media_new_location(instance, absolute.toUtf8().constData()), absolute);
}

Media::Result Media::fromPath(const QString& path)
{
    libvlc_instance_t* instance = creationInstance();
    return created(instance ? libvlc_media_new_path(instance, path.toUtf8().constData()) : nullptr, path);
}

Media::Result Media::fromFileDescriptor(std::int64_t fileDescriptor)
{
    // The engine takes an int, so the 64-bit value is checked before it is narrowed; a refused
    // value returns before any instance is asked for.
    const auto descriptor = validatedInt32(fileDescriptor, "fileDescriptor");
    if (!descriptor)
        return std::unexpected(descriptor.error());
    libvlc_instance_t* instance = creationInstance();
    // A descriptor has no name of its own, so descriptor 7 appears as "fd:7" in the log and the
    // error. The engine does not close the descriptor; that stays with the caller.
    return created(instance ? libvlc_media_new_fd(instance, *descriptor) : nullptr,
                   QStringLiteral("fd:") + QString::number(*descriptor));
}

std::shared_ptr<Media> Media::adopting(libvlc_media_t* pointer)
{
    return std::shared_ptr<Media>(new Media(pointer));
}

std::optional<QString> Media::mrl() const
{
    char* text = libvlc_media_get_mrl(m_pointer);
    if (!text)
        return std::nullopt;
    // The text is engine memory, so it is copied before it is freed, and freed with the engine's
    // own function.
    QString copy = QString::fromUtf8(text);
    libvlc_free(text);
    return copy;
}

std::optional<Duration> Media::duration() const
{
    const libvlc_time_t milliseconds = libvlc_media_get_duration(m_pointer);
    // The engine answers a negative number when it knows no duration. Zero passes through as a
    // real value, so callers can tell the two apart.
    if (milliseconds < 0)
        return std::nullopt;
    return Duration(std::chrono::milliseconds(milliseconds));
}

MediaType Media::mediaType() const
{
    return mediaTypeFromEngine(libvlc_media_get_type(m_pointer));
}

std::vector<Track> Media::tracks() const
{
    std::vector<Track> tracks;
    // The order of this list sets the order of the groups in the answer.
    for (const libvlc_track_type_t type : {libvlc_track_audio, libvlc_track_video, libvlc_track_text}) {
        std::vector<Track> ofType = Track::takeAll(shim_media_get_tracklist(m_pointer, type));
        tracks.insert(tracks.end(), ofType.begin(), ofType.end());
    }
    return tracks;
}

std::vector<MediaSlave> Media::slaves() const
{
    libvlc_media_slave_t** records = nullptr;
    const unsigned int count = libvlc_media_slaves_get(m_pointer, &records);
    if (count == 0 || !records)
        return {};
    std::vector<MediaSlave> slaves;
    slaves.reserve(count);
    for (unsigned int index = 0; index < count; ++index) {
        const libvlc_media_slave_t* record = records[index];
        // Null entries are skipped, so the answer can be shorter than `count`; the release below
        // still needs the engine's own count.
        if (!record)
            continue;
        slaves.push_back({QString::fromUtf8(record->psz_uri), mediaSlaveTypeFromLibVLCValue(record->i_type),
                          static_cast<std::int64_t>(record->i_priority)});
    }
    // Must come after the loop, because the URIs are read out of the records being freed here.
    libvlc_media_slaves_release(records, count);
    return slaves;
}

std::optional<MediaStatistics> Media::statistics() const
{
    libvlc_media_stats_t record{};
    if (!libvlc_media_get_stats(m_pointer, &record))
        return std::nullopt;
    // The engine counts in 32 bits; a counter past 2^31 wraps into the sign, so it is read unsigned.
    const auto counter = [](int value) { return static_cast<std::uint64_t>(static_cast<std::uint32_t>(value)); };
    MediaStatistics statistics;
    // The step through 32 bits in `counter` matters: a stored -2147483648 reads as 2147483648,
    // while a direct cast to 64 bits would extend the sign and give 18446744071562067968.
    statistics.readBytes = counter(record.i_read_bytes);
    statistics.inputBitrate = record.f_input_bitrate;
    statistics.demuxReadBytes = counter(record.i_demux_read_bytes);
    statistics.demuxBitrate = record.f_demux_bitrate;
    statistics.demuxCorrupted = counter(record.i_demux_corrupted);
    statistics.demuxDiscontinuity = counter(record.i_demux_discontinuity);
    statistics.decodedVideo = counter(record.i_decoded_video);
    statistics.decodedAudio = counter(record.i_decoded_audio);
    statistics.displayedPictures = counter(record.i_displayed_pictures);
    // This engine keeps no count of late pictures.
    statistics.latePictures = 0;
    statistics.lostPictures = counter(record.i_lost_pictures);
    statistics.playedAudioBuffers = counter(record.i_played_abuffers);
    statistics.lostAudioBuffers = counter(record.i_lost_abuffers);
    return statistics;
}

// Const like the other editing calls, because only the engine media behind the pointer changes,
// not this object's fields.
void Media::addOption(const QString& option) const
{
    libvlc_media_add_option(m_pointer, option.toUtf8().constData());
}

std::expected<void, VLCError> Media::addSlave(const QUrl& url, MediaSlaveType type, std::int64_t priority) const
{
    // The engine takes the priority as an unsigned 32-bit number, so it is checked before anything
    // is attached.
    const auto enginePriority = validatedUInt32(priority, "priority");
    if (!enginePriority)
        return std::unexpected(enginePriority.error());
    const QString absolute = url.toString(QUrl::FullyEncoded);
    const auto engineType = static_cast<libvlc_media_slave_type_t>(libVLCValue(type));
    // Zero means success here, the reverse of the save call in saveMetadata().
    if (libvlc_media_slaves_add(m_pointer, engineType, *enginePriority, absolute.toUtf8().constData()) != 0)
        return std::unexpected(VLCError::operationFailed(
            ("Add slave " + description(type) + " from " + absolute).toStdString()));
    return {};
}

void Media::clearSlaves() const
{
    libvlc_media_slaves_clear(m_pointer);
}

void Media::setMetadata(MetadataKey key, const QString& value) const
{
    // The cast relies on the raw values of MetadataKey matching the engine's numbering. The new
    // value stays in memory until saveMetadata() writes it.
    libvlc_media_set_meta(m_pointer, static_cast<libvlc_meta_t>(rawValue(key)), value.toUtf8().constData());
}

std::expected<void, VLCError> Media::saveMetadata(const VLCInstance&) const
{
    // This engine saves through the media's own instance, and answers success for a local file
    // whenever it gets that far, even when no tag writer could write the file: one that is gone or
    // cannot be written to is refused here instead.
    const std::optional<QString> location = mrl();
    const QUrl url(location.value_or(QString()));
    // Only local files can be checked up front; any other location goes straight to the engine.
    if (url.isLocalFile()) {
        const QFileInfo file(url.toLocalFile());
        // isFile() is false for a missing path and also for a directory, so both are refused along
        // with a read-only file.
        if (!file.isFile() || !file.isWritable())
            return std::unexpected(VLCError::operationFailed("Save metadata"));
    }
    // Zero means failure for this call.
    if (libvlc_media_save_meta(m_pointer) == 0)
        return std::unexpected(VLCError::operationFailed("Save metadata"));
    return {};
}

} // namespace kordo
