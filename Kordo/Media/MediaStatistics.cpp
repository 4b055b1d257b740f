/*
 * Folds the counters and bitrates of a snapshot into one hash that agrees with the defaulted
 * equality: fields that compare equal contribute the same value.
 */
#include "Kordo/Media/MediaStatistics.h"

#include "Kordo/Base/HashCombine.h"

#include <bit>

namespace kordo {

namespace {

std::size_t hashFloat(float value)
{
    // Minus zero equals zero, so it must hash alike.
    return std::hash<std::uint32_t>{}(std::bit_cast<std::uint32_t>(value == 0.0f ? 0.0f : value));
}

std::size_t hashCounter(std::uint64_t value)
{
    return std::hash<std::uint64_t>{}(value);
}

} // namespace

std::size_t MediaStatistics::hashValue() const
{
    // A new field belongs here too; leaving it out would keep equal snapshots hashing alike but
    // make those differing just in that field collide.
    std::size_t hash = hashCounter(readBytes);
    hash = hashCombine(hash, hashFloat(inputBitrate));
    hash = hashCombine(hash, hashCounter(demuxReadBytes));
    hash = hashCombine(hash, hashFloat(demuxBitrate));
    for (const std::uint64_t counter : {demuxCorrupted, demuxDiscontinuity, decodedVideo, decodedAudio,
                                        displayedPictures, latePictures, lostPictures, playedAudioBuffers,
                                        lostAudioBuffers})
        hash = hashCombine(hash, hashCounter(counter));
    return hash;
}

} // namespace kordo
