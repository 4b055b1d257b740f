// The coloured and index keys of teletext navigation. The engine takes each as the code of its
// lower-case letter shifted left by 16 bits.
#pragma once

namespace kordo {

enum class TeletextKey {
    red = 'r' << 16,
    green = 'g' << 16,
    yellow = 'y' << 16,
    blue = 'b' << 16,
    index = 'i' << 16,
};

constexpr int libVLCValue(TeletextKey key)
{
    return static_cast<int>(key);
}

} // namespace kordo
