// The symbols the screens draw, by the names the screens use, mapped onto glyphs of the bundled
// Material Design icon font.
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace zivo {

struct Symbol {
    const char* name;
    char16_t glyph;
};

// Every symbol name a screen may ask for, sorted by name.
std::span<const Symbol> symbolTable();

// The glyph drawing the named symbol; nothing for a name the table lacks.
std::optional<QChar> symbolGlyph(QStringView name);

} // namespace zivo
