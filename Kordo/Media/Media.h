// The wrapper's handle on one engine media. It owns one engine reference for its whole life; its two
// fields never change, so a Media may be shared between threads freely.
#pragma once

#include "Kordo/Base/Duration.h"
#include "Kordo/Media/MediaType.h"
#include "Kordo/Media/ThumbnailCoordinator.h"
#include "Kordo/Base/VLCError.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

struct libvlc_media_t;

namespace kordo {

struct Metadata;
struct Track;
class VLCInstance;
enum class MetadataKey;
enum class MediaSlaveType;
enum class ThumbnailSeekMode;
struct MediaSlave;
struct MediaStatistics;

class Media {
public:
    using Result = std::expected<std::shared_ptr<Media>, VLCError>;

    // A file URL goes to the engine as its decoded path, any other URL as its full text.
    static Result fromURL(const QUrl& url);
    static Result fromPath(const QString& path);
    static Result fromFileDescriptor(std::int64_t fileDescriptor);
    // Takes over one engine reference that the caller holds; the caller must not release it.
    static std::shared_ptr<Media> adopting(libvlc_media_t* pointer);

    Media(const Media&) = delete;
    Media& operator=(const Media&) = delete;
    ~Media();

    libvlc_media_t* pointer() const { return m_pointer; }
    // Serialises the thumbnail requests of this media; every media starts with an idle one.
    ThumbnailCoordinator& thumbnailCoordinator() const { return m_thumbnailCoordinator; }

    std::optional<QString> mrl() const;
    std::optional<Duration> duration() const;
    MediaType mediaType() const;
    // Audio tracks first, then video, then subtitles, each group in the engine's order.
    std::vector<Track> tracks() const;
    std::vector<MediaSlave> slaves() const;
    std::optional<MediaStatistics> statistics() const;

    void addOption(const QString& option) const;
    std::expected<void, VLCError> addSlave(const QUrl& url, MediaSlaveType type, std::int64_t priority) const;
    void clearSlaves() const;
    void setMetadata(MetadataKey key, const QString& value) const;
    std::expected<void, VLCError> saveMetadata(const VLCInstance& instance) const;

    // Examines the media and answers its tags. Blocks the calling thread until the engine reports
    // the end of the parse; a stop requested through `stop` ends the wait with the cancellation
    // failure. A time-out of 0 lets the engine take as long as it needs. After a parse that failed
    // or was stopped, a new one examines a fresh engine media of the same location, made on
    // `instance`: the answer holds its findings, while this media's own properties stay as they were.
    std::expected<Metadata, VLCError> parse(Duration timeout, const VLCInstance& instance,
                                            std::stop_token stop = {}) const;

    // One picture of the media at `at`, PNG-encoded. Requests of one media run one at a time, in
    // the order they arrive; a stop requested through `stop` ends the request at once.
    std::expected<QByteArray, VLCError> thumbnail(Duration at, std::int64_t width, std::int64_t height, bool crop,
                                                  ThumbnailSeekMode seekMode, Duration timeout,
                                                  const VLCInstance& instance, std::stop_token stop = {}) const;

private:
    explicit Media(libvlc_media_t* pointer);

    libvlc_media_t* const m_pointer;
    mutable ThumbnailCoordinator m_thumbnailCoordinator;
};

} // namespace kordo
