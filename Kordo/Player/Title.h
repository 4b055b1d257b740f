// One title of a media (a disc holds several, a file one) as the engine describes it.
#pragma once

#include "Kordo/Base/Duration.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct libvlc_title_description_t;

namespace kordo {

struct Title {
    // From the engine's description array of `count` slots: an empty slot is skipped, so the indexes
    // of the titles after it leave a gap.
    static std::vector<Title> fromEngine(const libvlc_title_description_t* const* descriptions, int count);

    // Its position in the engine's title list.
    std::int64_t index = 0;
    Duration duration;
    std::optional<QString> name;
    bool isMenu = false;
    bool isInteractive = false;

    std::int64_t id() const { return index; }

    friend bool operator==(const Title&, const Title&) = default;
};

} // namespace kordo

template <>
struct std::hash<kordo::Title> {
    std::size_t operator()(const kordo::Title& title) const noexcept;
};
