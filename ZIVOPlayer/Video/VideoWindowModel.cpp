#include "ZIVOPlayer/Video/VideoWindowModel.h"

#include "ZIVOPlayer/App/AppNotifier.h"

namespace zivo {

VideoWindowModel::VideoWindowModel(QObject* parent)
    : QObject(parent)
{
    // The two players never play at once.
    connect(&AppNotifier::shared(), &AppNotifier::audioStartedPlaying, this, [this] {
        if (!m_item)
            return;
        setItem(std::nullopt);
        emit dismissRequested();
    });
}

void VideoWindowModel::setItem(std::optional<MediaItem> item)
{
    if (item == m_item)
        return;
    const QString before = itemKey();
    m_item = std::move(item);
    emit itemChanged();
    if (itemKey() != before)
        emit itemKeyChanged();
}

} // namespace zivo
