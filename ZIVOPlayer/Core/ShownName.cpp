/*
 * Cuts an overlong name to a bounded start.
 */
#include "ZIVOPlayer/Core/ShownName.h"

namespace zivo {

QString shownName(QStringView name)
{
    if (name.size() <= shownNameLength)
        return name.toString();
    qsizetype cut = shownNameLength;
    // With a high surrogate at index 999, the cut moves from 1000 to 999.
    if (name[cut - 1].isHighSurrogate())
        --cut;
    return name.first(cut).toString() + u'\u2026';
}

} // namespace zivo
