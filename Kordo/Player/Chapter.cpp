/*
 * Copies the engine's chapter descriptions into values that hold no engine pointers, and hashes
 * them.
 */
#include "Kordo/Player/Chapter.h"

#include "Kordo/Base/HashCombine.h"
#include "Kordo/Player/EngineDescriptionText.h"

#include <vlc/vlc.h>

#include <chrono>

namespace kordo {

std::vector<Chapter> Chapter::fromEngine(const libvlc_chapter_description_t* const* descriptions, int count)
{
    std::vector<Chapter> chapters;
    // A null array or a count of zero or less gives an empty list.
    for (int index = 0; descriptions && index < count; ++index) {
        const libvlc_chapter_description_t* description = descriptions[index];
        // An empty slot is skipped but still counted: with slot 1 null out of three, the chapters
        // get indices 0 and 2.
        if (!description)
            continue;
        chapters.push_back(Chapter{
            .index = index,
            .timeOffset = Duration(std::chrono::milliseconds(description->i_time_offset)),
            .duration = Duration(std::chrono::milliseconds(description->i_duration)),
            .name = engineDescriptionName(description->psz_name),
        });
    }
    return chapters;
}

} // namespace kordo

std::size_t std::hash<kordo::Chapter>::operator()(const kordo::Chapter& chapter) const noexcept
{
    // Covers the same four fields as the defaulted equality, so equal chapters hash alike.
    std::size_t seed = std::hash<std::int64_t>{}(chapter.index);
    seed = kordo::hashCombine(seed, chapter.timeOffset);
    seed = kordo::hashCombine(seed, chapter.duration);
    return kordo::hashCombine(seed, chapter.name);
}
