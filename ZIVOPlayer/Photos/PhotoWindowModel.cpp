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
    if (requestID(selection) == requestID(m_selection))
        return;
    m_selection = std::move(selection);
    emit selectionChanged();
}

} // namespace zivo
