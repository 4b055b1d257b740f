/*
 * Turns player events into readable text: the name of the kind and, for an event that carries a
 * payload, the payload in parentheses. The name comes from a switch over the kind, while the
 * payload's text is chosen by the type held in the variant. Small helpers fix how numbers,
 * booleans, missing strings and durations look, so that the same type reads alike in different
 * events.
 */
#include "PlayerEvent.h"

#include <array>
#include <charconv>
#include <utility>

namespace kordo {

namespace {

// The shortest text that reads back as the same number, with a decimal point even for whole numbers.
template <typename Number>
QString numberText(Number value)
{
    // The shortest text of a float or double has at most 24 characters, so the buffer cannot run
    // out. The text is not null-terminated, hence the length taken from `result.ptr`. Keeping
    // `Number` as it came matters: the float 0.1 reads "0.1", but widened to double it would read
    // "0.10000000149011612".
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    // A whole 1 becomes "1.0", while 0.5 and 1e+20 stay as they are. The test for 'n' spares "nan"
    // and "inf", which would otherwise get a decimal point.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0");
    return text;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString optionalText(const std::optional<QString>& value)
{
    // Only a missing value reads "nil"; an empty string stays empty.
    return value.value_or(QStringLiteral("nil"));
}

QString clockText(Duration duration)
{
    return QString::fromStdString(duration.clockString());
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
    // The switch has no default, so a compiler that warns about switches can point out a kind
    // added without a name.
    std::unreachable();
}

QString description(const PlayerEvent& event)
{
    // The branches compare exact types, so no payload is converted to fit another branch. The last
    // one takes whatever is left, today ProgramSelection; a new payload type without its two
    // members does not compile until it gets a branch. The recording text fills both places in a
    // single arg() call, so a "%1" or "%2" within the file path is left alone.
    const QString payloadText = std::visit(
        [](const auto& payload) -> QString {
            using Payload = std::decay_t<decltype(payload)>;
            if constexpr (std::is_same_v<Payload, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<Payload, PlayerState>)
                return description(payload);
            else if constexpr (std::is_same_v<Payload, Duration>)
                return clockText(payload);
            else if constexpr (std::is_same_v<Payload, double> || std::is_same_v<Payload, float>)
                return numberText(payload);
            else if constexpr (std::is_same_v<Payload, bool>)
                return boolText(payload);
            else if constexpr (std::is_same_v<Payload, std::optional<QString>>)
                return optionalText(payload);
            else if constexpr (std::is_same_v<Payload, std::int64_t>)
                return QString::number(payload);
            else if constexpr (std::is_same_v<Payload, PlayerEvent::Recording>)
                return QStringLiteral("isRecording: %1, filePath: %2").arg(boolText(payload.isRecording), optionalText(payload.filePath));
            else if constexpr (std::is_same_v<Payload, QString>)
                return payload;
            else
                return QStringLiteral("unselectedId: %1, selectedId: %2").arg(payload.unselectedId).arg(payload.selectedId);
        },
        event.m_payload);
    const QString name = description(event.kind());
    // The type decides, not whether the text is empty: a snapshot with an empty file name still
    // reads "snapshotTaken()", while "muted" has no parentheses.
    if (std::holds_alternative<std::monostate>(event.m_payload))
        return name;
    return name + QLatin1Char('(') + payloadText + QLatin1Char(')');
}

} // namespace kordo
