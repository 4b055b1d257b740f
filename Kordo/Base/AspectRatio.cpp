/*
 * Gives an aspect ratio its engine text, its readable name and its hash.
 */
#include "Kordo/Base/AspectRatio.h"

#include "Kordo/Base/HashCombine.h"

#include <utility>

namespace kordo {

std::optional<QString> AspectRatio::libVLCValue() const
{
    if (m_kind != Kind::ratio)
        return std::nullopt;
    return QStringLiteral("%1:%2").arg(m_width).arg(m_height);
}

QString description(const AspectRatio& aspectRatio)
{
    switch (aspectRatio.kind()) {
    case AspectRatio::Kind::defaultRatio:
        return QStringLiteral("default");
    case AspectRatio::Kind::ratio:
        // Dereferenced without a test because libVLCValue() is empty only for the other two kinds.
        return *aspectRatio.libVLCValue();
    case AspectRatio::Kind::fill:
        return QStringLiteral("fill");
    }
    // Reaching this is undefined behaviour, so a new Kind needs its own case above.
    std::unreachable();
}

} // namespace kordo

std::size_t std::hash<kordo::AspectRatio>::operator()(const kordo::AspectRatio& aspectRatio) const noexcept
{
    // Hashes the same three fields that equality compares, so equal values hash alike.
    std::size_t seed = std::hash<int>{}(static_cast<int>(aspectRatio.kind()));
    seed = kordo::hashCombine(seed, std::hash<int>{}(aspectRatio.width()));
    return kordo::hashCombine(seed, std::hash<int>{}(aspectRatio.height()));
}
