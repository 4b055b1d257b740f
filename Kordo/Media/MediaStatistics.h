// A snapshot of the engine's counters for one media, in the order of the engine's record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace kordo {

struct MediaStatistics {
    std::uint64_t readBytes = 0;
    float inputBitrate = 0;
    std::uint64_t demuxReadBytes = 0;
    float demuxBitrate = 0;
    std::uint64_t demuxCorrupted = 0;
    std::uint64_t demuxDiscontinuity = 0;
    std::uint64_t decodedVideo = 0;
    std::uint64_t decodedAudio = 0;
    std::uint64_t displayedPictures = 0;
    std::uint64_t latePictures = 0;
    std::uint64_t lostPictures = 0;
    std::uint64_t playedAudioBuffers = 0;
    std::uint64_t lostAudioBuffers = 0;

    // Floats compare numerically (minus zero equals zero, a NaN equals nothing) and hash alike.
    std::size_t hashValue() const;

    friend bool operator==(const MediaStatistics&, const MediaStatistics&) = default;
};

} // namespace kordo

template <>
struct std::hash<kordo::MediaStatistics> {
    std::size_t operator()(const kordo::MediaStatistics& statistics) const noexcept { return statistics.hashValue(); }
};
