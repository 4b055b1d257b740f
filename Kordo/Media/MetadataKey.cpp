/*
 * Converts keys to and from engine tag numbers and lists them, relying on enumerators that run
 * from 0 without gaps.
 */
#include "Kordo/Media/MetadataKey.h"

namespace kordo {

std::int64_t rawValue(MetadataKey key)
{
    return static_cast<std::int64_t>(key);
}

std::optional<MetadataKey> metadataKeyFromRawValue(std::int64_t rawValue)
{
    // The count is one past the last key: 25 is discTotal, while 26 and -1 give nothing.
    if (rawValue < 0 || rawValue >= static_cast<std::int64_t>(metadataKeyCount))
        return std::nullopt;
    return static_cast<MetadataKey>(rawValue);
}

const std::array<MetadataKey, metadataKeyCount>& allMetadataKeys()
{
    static const std::array<MetadataKey, metadataKeyCount> keys = [] {
        std::array<MetadataKey, metadataKeyCount> all{};
        for (std::size_t index = 0; index < metadataKeyCount; ++index)
            all[index] = static_cast<MetadataKey>(index);
        return all;
    }();
    return keys;
}

} // namespace kordo
