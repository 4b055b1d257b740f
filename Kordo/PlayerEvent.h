// One report of a player as its subscribers receive it: a copyable value, safe to hand between threads.
#pragma once

#include "Duration.h"
#include "PlayerState.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <variant>

namespace kordo {

// Pairs a kind with a payload. The constructor is private, so events are made by the static
// functions, which settle the payload type that goes with a kind; the accessor for that kind must
// ask for the very same type. A new kind therefore needs an enumerator, a static function, a name
// in description() and, if it carries a payload, an accessor.
class PlayerEvent {
public:
    enum class Kind {
        stateChanged,
        timeChanged,
        positionChanged,
        lengthChanged,
        seekableChanged,
        pausableChanged,
        tracksChanged,
        mediaChanged,
        encounteredError,
        volumeChanged,
        muted,
        unmuted,
        corked,
        uncorked,
        audioDeviceChanged,
        mediaStopping,
        endReached,
        voutChanged,
        bufferingProgress,
        chapterChanged,
        recordingChanged,
        titleListChanged,
        titleSelectionChanged,
        snapshotTaken,
        programAdded,
        programDeleted,
        programSelected,
        programUpdated,
    };

    // The two fields are independent: the path may be missing whether or not a recording runs, and
    // description() then shows it as "nil".
    struct Recording {
        bool isRecording = false;
        std::optional<QString> filePath;
        friend bool operator==(const Recording&, const Recording&) = default;
    };

    // A type of its own, because a single number could not carry both ids.
    struct ProgramSelection {
        std::int64_t unselectedId = 0;
        std::int64_t selectedId = 0;
        friend bool operator==(const ProgramSelection&, const ProgramSelection&) = default;
    };

    // The parameter types of these functions match alternatives of `Payload` exactly, and that
    // picks the alternative. Changing one, such as `double` to `float` for the position, means
    // changing the accessor too, or its std::get throws.
    static PlayerEvent stateChanged(PlayerState state) { return {Kind::stateChanged, state}; }
    static PlayerEvent timeChanged(Duration time) { return {Kind::timeChanged, time}; }
    static PlayerEvent positionChanged(double position) { return {Kind::positionChanged, position}; }
    static PlayerEvent lengthChanged(Duration length) { return {Kind::lengthChanged, length}; }
    static PlayerEvent seekableChanged(bool isSeekable) { return {Kind::seekableChanged, isSeekable}; }
    static PlayerEvent pausableChanged(bool isPausable) { return {Kind::pausableChanged, isPausable}; }
    // 1.0 is 100 %.
    static PlayerEvent volumeChanged(float volume) { return {Kind::volumeChanged, volume}; }
    // A missing device is still a payload: the empty optional itself is stored, so this event
    // differs from one without a payload.
    static PlayerEvent audioDeviceChanged(const std::optional<QString>& device) { return {Kind::audioDeviceChanged, device}; }
    static PlayerEvent voutChanged(std::int64_t count) { return {Kind::voutChanged, count}; }
    // A fraction, 0...1.
    static PlayerEvent bufferingProgress(float fill) { return {Kind::bufferingProgress, fill}; }
    static PlayerEvent chapterChanged(std::int64_t chapter) { return {Kind::chapterChanged, chapter}; }
    static PlayerEvent recordingChanged(Recording recording) { return {Kind::recordingChanged, std::move(recording)}; }
    static PlayerEvent titleSelectionChanged(std::int64_t title) { return {Kind::titleSelectionChanged, title}; }
    // A QString could also convert to the optional string alternative, but the exact match wins,
    // and snapshotFileName() reads that one.
    static PlayerEvent snapshotTaken(QString fileName) { return {Kind::snapshotTaken, std::move(fileName)}; }
    static PlayerEvent programAdded(std::int64_t id) { return {Kind::programAdded, id}; }
    static PlayerEvent programDeleted(std::int64_t id) { return {Kind::programDeleted, id}; }
    static PlayerEvent programSelected(ProgramSelection selection) { return {Kind::programSelected, selection}; }
    static PlayerEvent programUpdated(std::int64_t id) { return {Kind::programUpdated, id}; }
    // For the events without a payload, `{}` makes a default `Payload`, which holds its first
    // alternative, std::monostate. That alternative has to stay first, since description()
    // recognises such events by it.
    static PlayerEvent tracksChanged() { return {Kind::tracksChanged, {}}; }
    static PlayerEvent mediaChanged() { return {Kind::mediaChanged, {}}; }
    static PlayerEvent encounteredError() { return {Kind::encounteredError, {}}; }
    static PlayerEvent muted() { return {Kind::muted, {}}; }
    static PlayerEvent unmuted() { return {Kind::unmuted, {}}; }
    static PlayerEvent corked() { return {Kind::corked, {}}; }
    static PlayerEvent uncorked() { return {Kind::uncorked, {}}; }
    static PlayerEvent mediaStopping() { return {Kind::mediaStopping, {}}; }
    static PlayerEvent endReached() { return {Kind::endReached, {}}; }
    static PlayerEvent titleListChanged() { return {Kind::titleListChanged, {}}; }

    Kind kind() const { return m_kind; }
    // The test for a case; the only one a case without a payload needs.
    bool is(Kind kind) const { return m_kind == kind; }

    // Each gives the payload of its case, and nothing for an event of another case.
    std::optional<PlayerState> state() const { return payload<PlayerState>(Kind::stateChanged); }
    std::optional<Duration> time() const { return payload<Duration>(Kind::timeChanged); }
    std::optional<double> position() const { return payload<double>(Kind::positionChanged); }
    std::optional<Duration> length() const { return payload<Duration>(Kind::lengthChanged); }
    // The optional tells whether the event is of this kind, not whether the player can seek:
    // seekableChanged(false) gives an optional that has a value, and that value is false. Testing
    // the optional alone would take it for true.
    std::optional<bool> isSeekable() const { return payload<bool>(Kind::seekableChanged); }
    std::optional<bool> isPausable() const { return payload<bool>(Kind::pausableChanged); }
    std::optional<float> volume() const { return payload<float>(Kind::volumeChanged); }
    // The outer optional is empty for an event of another kind; the inner one is empty when the
    // event names no device. So audioDeviceChanged(std::nullopt) gives an outer optional with a
    // value and an inner one without.
    std::optional<std::optional<QString>> audioDevice() const { return payload<std::optional<QString>>(Kind::audioDeviceChanged); }
    // Several kinds carry a plain std::int64_t, among them counts, indexes and program ids, so
    // only the kind tells what the number means.
    std::optional<std::int64_t> voutCount() const { return payload<std::int64_t>(Kind::voutChanged); }
    std::optional<float> bufferFill() const { return payload<float>(Kind::bufferingProgress); }
    std::optional<std::int64_t> chapter() const { return payload<std::int64_t>(Kind::chapterChanged); }
    std::optional<Recording> recording() const { return payload<Recording>(Kind::recordingChanged); }
    std::optional<std::int64_t> titleIndex() const { return payload<std::int64_t>(Kind::titleSelectionChanged); }
    std::optional<QString> snapshotFileName() const { return payload<QString>(Kind::snapshotTaken); }
    std::optional<std::int64_t> addedProgramId() const { return payload<std::int64_t>(Kind::programAdded); }
    std::optional<std::int64_t> deletedProgramId() const { return payload<std::int64_t>(Kind::programDeleted); }
    std::optional<ProgramSelection> programSelection() const { return payload<ProgramSelection>(Kind::programSelected); }
    std::optional<std::int64_t> updatedProgramId() const { return payload<std::int64_t>(Kind::programUpdated); }

private:
    using Payload = std::variant<std::monostate, PlayerState, Duration, double, bool, float, std::optional<QString>,
                                 std::int64_t, Recording, QString, ProgramSelection>;

    // Not explicit, because the static functions return braced lists that convert through it. It
    // does not check that the payload suits the kind; that is up to those functions.
    PlayerEvent(Kind kind, Payload payload)
        : m_kind(kind)
        , m_payload(std::move(payload))
    {
    }

    // The kind is compared first, since the type alone cannot tell a chapter from a program id.
    // After that std::get throws std::bad_variant_access if `Value` is not the type stored for the
    // kind. The result is a copy, so it outlives the event.
    template <typename Value>
    std::optional<Value> payload(Kind kind) const
    {
        if (m_kind != kind)
            return std::nullopt;
        return std::get<Value>(m_payload);
    }

    // A friend because it visits the variant directly instead of trying the accessors one by one.
    friend QString description(const PlayerEvent& event);

    // Stored next to the payload because the variant's index cannot replace it: time and length,
    // for example, are both a Duration.
    Kind m_kind;
    Payload m_payload;
};

// The case name, followed for a case with a payload by the payload's text in parentheses, such as
// "timeChanged(1:23)", "audioDeviceChanged(nil)" or "programSelected(unselectedId: 5, selectedId: 7)".
QString description(const PlayerEvent& event);
// The name alone, without a payload; for an event that carries none, both overloads give the same
// text.
QString description(PlayerEvent::Kind kind);

} // namespace kordo
