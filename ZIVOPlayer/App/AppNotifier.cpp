/*
 * Makes the one notifier at the first call of shared() and returns that same object from then on.
 */
#include "ZIVOPlayer/App/AppNotifier.h"

namespace zivo {

AppNotifier& AppNotifier::shared()
{
    static AppNotifier notifier;
    return notifier;
}

} // namespace zivo
