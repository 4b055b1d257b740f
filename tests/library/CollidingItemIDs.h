// Item ids that Qt's own hash of a UUID folds to one value: it cancels the first four bytes against the last
// four, so ids whose first and last four bytes are equal all collide there, whatever those bytes are.
#pragma once

#include <QUuid>

namespace zivo::test {

inline QUuid collidingItemID(uint index)
{
    const uint word = index * 2654435761u;
    return QUuid(word, 0x1234, 0x5678, 1, 2, 3, 4, uchar(word >> 24), uchar(word >> 16), uchar(word >> 8),
                 uchar(word));
}

} // namespace zivo::test
