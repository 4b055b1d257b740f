#include "ZIVOPlayer/Video/VideoModel.h"

#include "ZIVOPlayer/Video/SkipTarget.h"

#include <utility>

namespace zivo {

void VideoModel::skip(double seconds)
{
    seek(skipTarget(currentSeconds(), seconds, totalSeconds()));
}

void VideoModel::setTitle(const QString& title)
{
    if (std::exchange(m_title, title) != title)
        emit titleChanged();
}

} // namespace zivo
