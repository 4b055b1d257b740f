/*
 * Keeps at most one photo request and presents it to QML in parts that change together, under one
 * signal. With no request, the parts read as an empty string, an empty list and 0.
 */
#include "ZIVOPlayer/Photos/PhotoWindowModel.h"

namespace zivo {

namespace {

std::optional<QUuid> requestID(const std::optional<PhotoWindowSelection>& selection)
{
    return selection.transform([](const PhotoWindowSelection& request) { return request.id; });
}

} // namespace

void PhotoWindowModel::setSelection(std::optional<PhotoWindowSelection> selection)
{
    // Only ids are compared, so other photos or another index under the id already held are
    // ignored.
    if (requestID(selection) == requestID(m_selection))
        return;
    m_selection = std::move(selection);
    emit selectionChanged();
}

QString PhotoWindowModel::selectionID() const
{
    return m_selection ? m_selection->id.toString(QUuid::WithoutBraces) : QString();
}

QList<MediaItem> PhotoWindowModel::selectionPhotos() const
{
    return m_selection ? m_selection->photos : QList<MediaItem>();
}

qint64 PhotoWindowModel::selectionIndex() const
{
    return m_selection ? m_selection->index : 0;
}

} // namespace zivo
