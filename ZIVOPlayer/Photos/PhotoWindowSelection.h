// One request to show photos. Every request gets a fresh id, also for the same photo again: the id
// alone tells requests apart, so the record defines no equality.
#pragma once

#include "ZIVOPlayer/Core/MediaItem.h"

#include <QList>
#include <QUuid>

#include <cstdint>

namespace zivo {

struct PhotoWindowSelection {
    QUuid id = QUuid::createUuid();
    // The pages in paging order.
    QList<MediaItem> photos;
    // The page shown first.
    std::int64_t index = 0;
};

} // namespace zivo
