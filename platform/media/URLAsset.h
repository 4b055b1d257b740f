// What the platform player knows of a file before it plays it: whether it can play it, how long it
// is and how many audio tracks it has. The file is examined by GStreamer's discoverer, synchronously
// (run it on a worker). The platform plays a file only when the discoverer finds every plug-in it
// needs, the file is not a still image, and its container is one of the MP4/QuickTime family, MP3,
// AAC or WAV; Matroska, AVI, WebM, Ogg, WMV, FLV and the rest are left to the engine.
#pragma once

#include <QString>

#include <chrono>
#include <optional>

namespace zivo::media {

class URLAsset {
public:
    static URLAsset load(const QString& path, std::chrono::milliseconds timeout = std::chrono::seconds(10));

    bool isPlayable() const { return m_isPlayable; }
    // Seconds; none when the file's length is unknown (not finite).
    std::optional<double> duration() const { return m_duration; }
    int audioTrackCount() const { return m_audioTrackCount; }
    // A picture, whatever its name says: no player plays it as a video.
    bool isStillImage() const { return m_isStillImage; }
    // The outermost caps name the discoverer reported, past tag wrappers ("video/quicktime", ...).
    const QString& container() const { return m_container; }

private:
    bool m_isPlayable = false;
    std::optional<double> m_duration;
    int m_audioTrackCount = 0;
    bool m_isStillImage = false;
    QString m_container;
};

} // namespace zivo::media
