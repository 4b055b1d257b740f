#include "ZIVOPlayer/Video/VideoWindowModel.h"

namespace zivo {

void VideoWindowModel::setItem(std::optional<MediaItem> item)
{
    if (item == m_item)
        return;
    m_item = std::move(item);
    emit itemChanged();
}

} // namespace zivo
