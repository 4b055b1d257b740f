// How the picture is shaped in its view: the engine's own choice, a ratio of width to height, or
// filling the view and cropping what overflows.
#pragma once

#include <QString>

#include <compare>
#include <functional>
#include <optional>

namespace kordo {

class AspectRatio {
public:
    enum class Kind {
        defaultRatio,
        ratio,
        fill,
    };

    static constexpr AspectRatio defaultRatio() { return AspectRatio(Kind::defaultRatio, 0, 0); }
    // The two numbers reach the engine as they are, zero and negative ones included.
    static constexpr AspectRatio ratio(int width, int height) { return AspectRatio(Kind::ratio, width, height); }
    static constexpr AspectRatio fill() { return AspectRatio(Kind::fill, 0, 0); }

    constexpr Kind kind() const { return m_kind; }
    constexpr int width() const { return m_width; }
    constexpr int height() const { return m_height; }

    // "16:9" for a ratio; nothing for the engine's choice and for fill, which the view crops itself.
    std::optional<QString> libVLCValue() const;

    friend constexpr bool operator==(const AspectRatio&, const AspectRatio&) = default;

private:
    constexpr AspectRatio(Kind kind, int width, int height)
        : m_kind(kind)
        , m_width(width)
        , m_height(height)
    {
    }

    Kind m_kind;
    int m_width;
    int m_height;
};

// "default", "fill", or the ratio as the engine takes it.
QString description(const AspectRatio& aspectRatio);

} // namespace kordo

template <>
struct std::hash<kordo::AspectRatio> {
    std::size_t operator()(const kordo::AspectRatio& aspectRatio) const noexcept;
};
