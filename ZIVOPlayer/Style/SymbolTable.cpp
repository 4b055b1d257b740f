/*
 * Maps symbol names to glyph code points through a constant array fixed at compile time, so a call
 * needs no setup beforehand. One function hands out the whole array, the other searches it for a
 * single name. A new symbol is one more row, put where the sort order wants it, or the build
 * stops.
 */
#include "ZIVOPlayer/Style/SymbolTable.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace zivo {

namespace {

// Names on the left, Material Design icon code points (and their icon names) on the right.
constexpr auto symbols = std::to_array<Symbol>({
    {"airplayaudio", 0xe32d},                       // speaker
    {"arrow.down.right.and.arrow.up.left", 0xf1cf}, // close_fullscreen
    {"arrow.up.left.and.arrow.down.right", 0xf1ce}, // open_in_full
    {"arrow.up.right.square", 0xe89e},              // open_in_new
    {"backward.fill", 0xe020},                      // fast_rewind
    {"captions.bubble", 0xe048},                    // subtitles
    {"checkmark", 0xe5ca},                          // check
    {"checkmark.circle.fill", 0xe86c},              // check_circle
    {"chevron.down", 0xe5cf},                       // expand_more
    {"chevron.left", 0xe5cb},                       // chevron_left
    {"chevron.right", 0xe5cc},                      // chevron_right
    {"circle", 0xe836},                             // radio_button_unchecked
    {"dial.medium", 0xe019},                        // album
    {"ellipsis", 0xe5d3},                           // more_horiz
    {"film", 0xe02c},                               // movie
    {"film.stack", 0xe04a},                         // video_library
    {"folder", 0xe2c7},                             // folder
    {"folder.badge.plus", 0xe2cc},                  // create_new_folder
    {"forward.fill", 0xe01f},                       // fast_forward
    {"gearshape", 0xe8b8},                          // settings
    {"globe", 0xe894},                              // language
    {"gobackward.10", 0xe059},                      // replay_10
    {"goforward.10", 0xe056},                       // forward_10
    {"line.3.horizontal", 0xe25d},                  // drag_handle
    {"list.bullet", 0xe241},                        // format_list_bulleted
    {"moon.stars", 0xef44},                         // bedtime
    {"music.note", 0xe405},                         // music_note
    {"music.note.list", 0xe03d},                    // queue_music
    {"pause.fill", 0xe034},                         // pause
    {"pencil", 0xe3c9},                             // edit
    {"photo", 0xe410},                              // photo
    {"photo.badge.exclamationmark", 0xe3ad},        // broken_image
    {"pip.enter", 0xe8aa},                          // picture_in_picture
    {"play.fill", 0xe037},                          // play_arrow
    {"plus", 0xe145},                               // add
    {"repeat", 0xe040},                             // repeat
    {"repeat.1", 0xe041},                           // repeat_one
    {"shuffle", 0xe043},                            // shuffle
    {"speaker.fill", 0xe04e},                       // volume_mute
    {"speaker.wave.2", 0xe050},                     // volume_up
    {"speaker.wave.2.fill", 0xe050},                // volume_up
    {"text.append", 0xe05c},                        // add_to_queue
    {"text.insert", 0xe066},                        // queue_play_next
    {"trash", 0xe872},                              // delete
    {"waveform", 0xe1b8},                           // graphic_eq
    {"waveform.circle", 0xe049},                    // surround_sound
    {"waveform.path", 0xe176},                      // waves
    {"xmark", 0xe5cd},                              // close
});

// Stops the build when a row is out of order. The projection to string_view is needed because
// comparing two const char* would compare addresses, not text. A name sorts before longer names
// that start with it, as "repeat" before "repeat.1". Equal neighbours pass this check, so a name
// entered twice compiles, and the search then finds the first.
static_assert(std::ranges::is_sorted(symbols, {}, [](const Symbol& symbol) { return std::string_view(symbol.name); }));

} // namespace

// The span points into the static array and copies nothing, so it stays valid for the whole run.
std::span<const Symbol> symbolTable()
{
    return symbols;
}

// Matches the full name, case included: "plus" gives U+E145, while "Plus" and an empty name give
// nothing.
std::optional<QChar> symbolGlyph(QStringView name)
{
    // Goes through the rows one by one and doesn't rely on their order. The Latin-1 view is
    // compared with the UTF-16 name without building a QString; the names are plain ASCII, so this
    // is exact.
    const auto found = std::ranges::find_if(symbols, [&](const Symbol& symbol) {
        return name == QLatin1StringView(symbol.name);
    });
    if (found == symbols.end())
        return std::nullopt;
    // One QChar is enough because the glyph field is a char16_t.
    return QChar(found->glyph);
}

} // namespace zivo
