/*
 * Copies the engine's title descriptions into values of our own and hashes such a title over the
 * fields that its equality compares.
 */
#include "Kordo/Player/Title.h"

#include "Kordo/Base/HashCombine.h"
#include "Kordo/Player/EngineDescriptionText.h"

#include <vlc/vlc.h>

#include <chrono>

namespace kordo {

std::vector<Title> Title::fromEngine(const libvlc_title_description_t* const* descriptions, int count)
{
    std::vector<Title> titles;
    // A null array gives an empty list whatever `count` says, and so does a count of zero or less.
    for (int index = 0; descriptions && index < count; ++index) {
        const libvlc_title_description_t* description = descriptions[index];
        if (!description)
            continue;
        // The index is the slot, not the place in the result: with slot 1 empty, slots 0 and 2
        // give titles 0 and 2. The flags are separate bits, so a title can be both a menu and
        // interactive.
        titles.push_back(Title{
            .index = index,
            .duration = Duration(std::chrono::milliseconds(description->i_duration)),
            .name = engineDescriptionName(description->psz_name),
            .isMenu = (description->i_flags & libvlc_title_menu) != 0,
            .isInteractive = (description->i_flags & libvlc_title_interactive) != 0,
        });
    }
    return titles;
}

} // namespace kordo

std::size_t std::hash<kordo::Title>::operator()(const kordo::Title& title) const noexcept
{
    std::size_t seed = std::hash<std::int64_t>{}(title.index);
    seed = kordo::hashCombine(seed, title.duration);
    seed = kordo::hashCombine(seed, title.name);
    seed = kordo::hashCombine(seed, std::hash<bool>{}(title.isMenu));
    return kordo::hashCombine(seed, std::hash<bool>{}(title.isInteractive));
}
