// One chapter of a title, as the engine describes it.
#pragma once

#include "Kordo/Base/Duration.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct libvlc_chapter_description_t;

namespace kordo {

struct Chapter {
    // From the engine's description array of `count` slots, as Title::fromEngine.
    static std::vector<Chapter> fromEngine(const libvlc_chapter_description_t* const* descriptions, int count);

    // Its position in the engine's chapter list of its title.
    std::int64_t index = 0;
    Duration timeOffset;
    Duration duration;
    std::optional<QString> name;

    std::int64_t id() const { return index; }

    friend bool operator==(const Chapter&, const Chapter&) = default;
};

} // namespace kordo

template <>
struct std::hash<kordo::Chapter> {
    std::size_t operator()(const kordo::Chapter& chapter) const noexcept;
};
