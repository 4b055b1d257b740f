/*
 * Answers the player's name from the center, which owns this adaptor as its child.
 */
#include "platform/now-playing/MprisRootAdaptor.h"

#include "platform/now-playing/NowPlayingCenter.h"

namespace zivo::nowplaying {

MprisRootAdaptor::MprisRootAdaptor(NowPlayingCenter& center) : QDBusAbstractAdaptor(&center), m_center(center) {}

QString MprisRootAdaptor::identity() const
{
    return m_center.identity();
}

} // namespace zivo::nowplaying
