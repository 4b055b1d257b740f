/*
 * Turns stop reasons and events into short texts such as willStop(userClosed), the event version
 * using the reason version for its argument.
 */
#include "Kordo/PiP/PiPEvent.h"

namespace kordo {

QString description(PiPStopReason reason)
{
    switch (reason) {
    case PiPStopReason::userClosed:
        return QStringLiteral("userClosed");
    case PiPStopReason::restoreRequested:
        return QStringLiteral("restoreRequested");
    case PiPStopReason::failure:
        return QStringLiteral("failure");
    case PiPStopReason::mediaEnded:
        return QStringLiteral("mediaEnded");
    case PiPStopReason::unknown:
        return QStringLiteral("unknown");
    }
    // Reached only by a value outside the enumerators. Without a default label, compilers can warn
    // when a new one is not handled.
    return {};
}

QString description(const PiPEvent& event)
{
    switch (event.kind()) {
    case PiPEvent::Kind::willStart:
        return QStringLiteral("willStart");
    case PiPEvent::Kind::didStart:
        return QStringLiteral("didStart");
    case PiPEvent::Kind::willStop:
        // Dereferenced without a check: the willStop and didStop factories always supply a reason.
        return QStringLiteral("willStop(%1)").arg(description(*event.reason()));
    case PiPEvent::Kind::didStop:
        return QStringLiteral("didStop(%1)").arg(description(*event.reason()));
    case PiPEvent::Kind::failedToStart:
        return QStringLiteral("failedToStart(%1)").arg(event.error());
    }
    return {};
}

} // namespace kordo
