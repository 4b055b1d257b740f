/*
 * Turns a player event into readable text: the case name, then the payload in parentheses where
 * the case has one. The overload for a whole event picks the payload fields by kind, formats them
 * through the helpers here and numberText, and takes the name from the overload for a bare kind.
 * Both switches list the cases without a default, so a new Kind needs an entry in each.
 */
#include "Kordo/Player/PlayerEvent.h"

#include "Kordo/Base/NumberText.h"

#include <utility>

namespace kordo {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// An absent text prints as nil and an empty one as nothing: a missing device gives
// audioDeviceChanged(nil), an empty device name gives audioDeviceChanged(). A text that itself
// reads nil looks the same as a missing one.
QString optionalText(const std::optional<QString>& value)
{
    return value.value_or(QStringLiteral("nil"));
}

} // namespace

QString description(PlayerEvent::Kind kind)
{
    using Kind = PlayerEvent::Kind;
    switch (kind) {
    case Kind::stateChanged:
        return QStringLiteral("stateChanged");
    case Kind::timeChanged:
        return QStringLiteral("timeChanged");
    case Kind::positionChanged:
        return QStringLiteral("positionChanged");
    case Kind::lengthChanged:
        return QStringLiteral("lengthChanged");
    case Kind::seekableChanged:
        return QStringLiteral("seekableChanged");
    case Kind::pausableChanged:
        return QStringLiteral("pausableChanged");
    case Kind::tracksChanged:
        return QStringLiteral("tracksChanged");
    case Kind::mediaChanged:
        return QStringLiteral("mediaChanged");
    case Kind::encounteredError:
        return QStringLiteral("encounteredError");
    case Kind::volumeChanged:
        return QStringLiteral("volumeChanged");
    case Kind::muted:
        return QStringLiteral("muted");
    case Kind::unmuted:
        return QStringLiteral("unmuted");
    case Kind::corked:
        return QStringLiteral("corked");
    case Kind::uncorked:
        return QStringLiteral("uncorked");
    case Kind::audioDeviceChanged:
        return QStringLiteral("audioDeviceChanged");
    case Kind::mediaStopping:
        return QStringLiteral("mediaStopping");
    case Kind::endReached:
        return QStringLiteral("endReached");
    case Kind::voutChanged:
        return QStringLiteral("voutChanged");
    case Kind::bufferingProgress:
        return QStringLiteral("bufferingProgress");
    case Kind::chapterChanged:
        return QStringLiteral("chapterChanged");
    case Kind::recordingChanged:
        return QStringLiteral("recordingChanged");
    case Kind::titleListChanged:
        return QStringLiteral("titleListChanged");
    case Kind::titleSelectionChanged:
        return QStringLiteral("titleSelectionChanged");
    case Kind::snapshotTaken:
        return QStringLiteral("snapshotTaken");
    case Kind::programAdded:
        return QStringLiteral("programAdded");
    case Kind::programDeleted:
        return QStringLiteral("programDeleted");
    case Kind::programSelected:
        return QStringLiteral("programSelected");
    case Kind::programUpdated:
        return QStringLiteral("programUpdated");
    }
    // Reached only with a value outside the enumerators, such as one cast from a stray integer.
    // That is undefined behaviour, not a fallback text.
    std::unreachable();
}

QString description(const PlayerEvent& event)
{
    using Kind = PlayerEvent::Kind;
    const auto& payload = event.m_payload;
    // The lambda runs at once, so a single const value comes out of the switch. Its return type is
    // spelled out because the branches yield both QString and std::nullopt, from which no common
    // type is deduced.
    const std::optional<QString> payloadText = [&]() -> std::optional<QString> {
        switch (event.kind()) {
        case Kind::stateChanged:
            return description(payload.state);
        case Kind::timeChanged:
        case Kind::lengthChanged:
            return QString::fromStdString(payload.duration.clockString());
        case Kind::positionChanged:
            return numberText(payload.position);
        case Kind::volumeChanged:
        case Kind::bufferingProgress:
            return numberText(payload.fraction);
        case Kind::seekableChanged:
        case Kind::pausableChanged:
            return boolText(payload.flag);
        case Kind::audioDeviceChanged:
            return optionalText(payload.text());
        case Kind::snapshotTaken:
            // Needs no nil form: the factory for this case takes a plain QString, so a text is
            // present.
            return payload.textValue;
        case Kind::recordingChanged:
            // The two-text form of arg fills both markers in one pass, so a %1 or %2 inside an
            // inserted path is left as it is.
            return QStringLiteral("isRecording: %1, filePath: %2").arg(boolText(payload.flag), optionalText(payload.text()));
        case Kind::programSelected:
            // Chained calls work because a formatted number holds no marker. For 5 and 7 the first
            // call leaves "unselectedId: 5, selectedId: %2" and the second fills in the 7.
            return QStringLiteral("unselectedId: %1, selectedId: %2").arg(payload.integer).arg(payload.secondInteger);
        case Kind::voutChanged:
        case Kind::chapterChanged:
        case Kind::titleSelectionChanged:
        case Kind::programAdded:
        case Kind::programDeleted:
        case Kind::programUpdated:
            return QString::number(payload.integer);
        case Kind::tracksChanged:
        case Kind::mediaChanged:
        case Kind::encounteredError:
        case Kind::muted:
        case Kind::unmuted:
        case Kind::corked:
        case Kind::uncorked:
        case Kind::mediaStopping:
        case Kind::endReached:
        case Kind::titleListChanged:
            // No payload means no parentheses at all, unlike a payload whose text is absent, which
            // prints as (nil).
            return std::nullopt;
        }
        std::unreachable();
    }();
    const QString name = description(event.kind());
    if (!payloadText)
        return name;
    return name + QLatin1Char('(') + *payloadText + QLatin1Char(')');
}

} // namespace kordo
