#include "ZIVOPlayer/Video/VideoModel.h"

#include "ZIVOPlayer/Video/SkipTarget.h"

#include <utility>

namespace zivo {

void VideoModel::skip(double seconds)
{
    seek(skipTarget(currentSeconds(), seconds, totalSeconds()));
}

bool VideoModel::startOverIfEnded()
{
    if (!hasEnded())
        return false;
    // Play at the end starts from the beginning, on either path.
    togglePlay();
    return true;
}

void VideoModel::setTitle(const QString& title)
{
    if (std::exchange(m_title, title) != title)
        emit titleChanged();
}

} // namespace zivo
