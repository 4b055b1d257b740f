// What of a name the screens lay out. A name is stored whole, whatever its length, but a text item lays out
// and measures all it is given: a name of megabytes froze the window. Every model hands its views this start.
#pragma once

#include <QString>
#include <QStringView>

namespace zivo {

// Characters of a name a screen shows: more than the widest window holds at the smallest font.
inline constexpr qsizetype shownNameLength = 1000;

// The name itself when it is no longer than shownNameLength; else its first characters (a surrogate pair
// kept whole) and an ellipsis.
QString shownName(QStringView name);

} // namespace zivo
