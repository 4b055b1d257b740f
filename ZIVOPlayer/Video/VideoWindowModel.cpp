/*
 * Replaces or clears the shown item in setItem alone, which compares old with new to choose its
 * signals.
 */
#include "ZIVOPlayer/Video/VideoWindowModel.h"

namespace zivo {

void VideoWindowModel::giveWay()
{
    if (!m_item)
        return;
    setItem(std::nullopt);
    emit dismissRequested();
}

void VideoWindowModel::setItem(std::optional<MediaItem> item)
{
    if (item == m_item) {
        if (m_item)
            emit reopened();
        return;
    }
    // Read before m_item is overwritten, because itemKey() is computed from it.
    const QString before = itemKey();
    m_item = std::move(item);
    emit itemChanged();
    if (itemKey() != before)
        emit itemKeyChanged();
}

} // namespace zivo
