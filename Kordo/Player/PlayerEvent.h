// One report of a player as its subscribers receive it: a copyable value, safe to hand between threads.
#pragma once

#include "Kordo/Base/Duration.h"
#include "Kordo/Player/PlayerState.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace kordo {

// Pairs a kind with a payload whose fields mean something only for that kind. The constructor is
// private, so outside code builds events through the named factories, which keep the two in step;
// accessors then check the kind before giving a value out. A new case with a payload needs an
// enumerator, a factory, an accessor and an entry in both description switches.
class PlayerEvent {
public:
    // The kind decides which payload fields count. Several cases share a field, so the field alone
    // does not tell which event it came from.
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

    // The flag and the path are independent: a path given with isRecording false is kept as it is.
    // In comparisons an absent path differs from an empty one.
    struct Recording {
        bool isRecording = false;
        std::optional<QString> filePath;
        friend bool operator==(const Recording&, const Recording&) = default;
    };

    struct ProgramSelection {
        std::int64_t unselectedId = 0;
        std::int64_t selectedId = 0;
        friend bool operator==(const ProgramSelection&, const ProgramSelection&) = default;
    };

    // The lambdas of the factories capture their parameters by reference, which holds because
    // with() runs the lambda before it returns and does not keep it.
    static PlayerEvent stateChanged(PlayerState state) { return with(Kind::stateChanged, [&](Payload& p) { p.state = state; }); }
    // Shares the duration field with lengthChanged; the kind alone separates a time from a length.
    static PlayerEvent timeChanged(Duration time) { return with(Kind::timeChanged, [&](Payload& p) { p.duration = time; }); }
    static PlayerEvent positionChanged(double position) { return with(Kind::positionChanged, [&](Payload& p) { p.position = position; }); }
    static PlayerEvent lengthChanged(Duration length) { return with(Kind::lengthChanged, [&](Payload& p) { p.duration = length; }); }
    static PlayerEvent seekableChanged(bool isSeekable) { return with(Kind::seekableChanged, [&](Payload& p) { p.flag = isSeekable; }); }
    static PlayerEvent pausableChanged(bool isPausable) { return with(Kind::pausableChanged, [&](Payload& p) { p.flag = isPausable; }); }
    // 1.0 is 100 %.
    static PlayerEvent volumeChanged(float volume) { return with(Kind::volumeChanged, [&](Payload& p) { p.fraction = volume; }); }
    // No device is a valid payload here and is stored as such, apart from an empty device name.
    static PlayerEvent audioDeviceChanged(const std::optional<QString>& device) { return with(Kind::audioDeviceChanged, [&](Payload& p) { p.setText(device); }); }
    static PlayerEvent voutChanged(std::int64_t count) { return with(Kind::voutChanged, [&](Payload& p) { p.integer = count; }); }
    // A fraction, 0...1.
    static PlayerEvent bufferingProgress(float fill) { return with(Kind::bufferingProgress, [&](Payload& p) { p.fraction = fill; }); }
    static PlayerEvent chapterChanged(std::int64_t chapter) { return with(Kind::chapterChanged, [&](Payload& p) { p.integer = chapter; }); }
    static PlayerEvent recordingChanged(const Recording& recording)
    {
        return with(Kind::recordingChanged, [&](Payload& p) {
            p.flag = recording.isRecording;
            p.setText(recording.filePath);
        });
    }
    static PlayerEvent titleSelectionChanged(std::int64_t title) { return with(Kind::titleSelectionChanged, [&](Payload& p) { p.integer = title; }); }
    // The QString converts to a filled optional, so even an empty file name counts as a present
    // text.
    static PlayerEvent snapshotTaken(const QString& fileName) { return with(Kind::snapshotTaken, [&](Payload& p) { p.setText(fileName); }); }
    static PlayerEvent programAdded(std::int64_t id) { return with(Kind::programAdded, [&](Payload& p) { p.integer = id; }); }
    static PlayerEvent programDeleted(std::int64_t id) { return with(Kind::programDeleted, [&](Payload& p) { p.integer = id; }); }
    // The order of the two ids is a convention shared with programSelection() and description():
    // unselected in integer, selected in secondInteger. Changing it in one place would swap the
    // ids for readers.
    static PlayerEvent programSelected(ProgramSelection selection)
    {
        return with(Kind::programSelected, [&](Payload& p) {
            p.integer = selection.unselectedId;
            p.secondInteger = selection.selectedId;
        });
    }
    static PlayerEvent programUpdated(std::int64_t id) { return with(Kind::programUpdated, [&](Payload& p) { p.integer = id; }); }
    // From here to titleListChanged() the cases carry nothing, so the constructor is called
    // directly and the payload keeps its defaults.
    static PlayerEvent tracksChanged() { return PlayerEvent(Kind::tracksChanged); }
    static PlayerEvent mediaChanged() { return PlayerEvent(Kind::mediaChanged); }
    static PlayerEvent encounteredError() { return PlayerEvent(Kind::encounteredError); }
    static PlayerEvent muted() { return PlayerEvent(Kind::muted); }
    static PlayerEvent unmuted() { return PlayerEvent(Kind::unmuted); }
    static PlayerEvent corked() { return PlayerEvent(Kind::corked); }
    static PlayerEvent uncorked() { return PlayerEvent(Kind::uncorked); }
    static PlayerEvent mediaStopping() { return PlayerEvent(Kind::mediaStopping); }
    static PlayerEvent endReached() { return PlayerEvent(Kind::endReached); }
    static PlayerEvent titleListChanged() { return PlayerEvent(Kind::titleListChanged); }

    Kind kind() const { return m_kind; }
    // The test for a case; the only one a case without a payload needs.
    bool is(Kind kind) const { return m_kind == kind; }

    // Each gives the payload of its case, and nothing for an event of another case.
    std::optional<PlayerState> state() const { return when(Kind::stateChanged, m_payload.state); }
    std::optional<Duration> time() const { return when(Kind::timeChanged, m_payload.duration); }
    std::optional<double> position() const { return when(Kind::positionChanged, m_payload.position); }
    std::optional<Duration> length() const { return when(Kind::lengthChanged, m_payload.duration); }
    // Test for a value before reading the flag: for seekableChanged(false) the optional itself
    // converts to true, while the value inside is false.
    std::optional<bool> isSeekable() const { return when(Kind::seekableChanged, m_payload.flag); }
    std::optional<bool> isPausable() const { return when(Kind::pausableChanged, m_payload.flag); }
    std::optional<float> volume() const { return when(Kind::volumeChanged, m_payload.fraction); }
    // The outer optional tells whether this is an audioDeviceChanged event, the inner one whether
    // it names a device. For audioDeviceChanged(std::nullopt) the outer has a value and the inner
    // is empty; for a muted event the outer is empty.
    std::optional<std::optional<QString>> audioDevice() const { return when(Kind::audioDeviceChanged, m_payload.text()); }
    std::optional<std::int64_t> voutCount() const { return when(Kind::voutChanged, m_payload.integer); }
    std::optional<float> bufferFill() const { return when(Kind::bufferingProgress, m_payload.fraction); }
    std::optional<std::int64_t> chapter() const { return when(Kind::chapterChanged, m_payload.integer); }
    // The braces follow the member order of Recording. The value is built, path copy included,
    // before when() looks at the kind, and is dropped for another case.
    std::optional<Recording> recording() const { return when(Kind::recordingChanged, Recording{m_payload.flag, m_payload.text()}); }
    std::optional<std::int64_t> titleIndex() const { return when(Kind::titleSelectionChanged, m_payload.integer); }
    // Reads textValue without hasText, which works because the factory for this case stores a
    // present text.
    std::optional<QString> snapshotFileName() const { return when(Kind::snapshotTaken, m_payload.textValue); }
    std::optional<std::int64_t> addedProgramId() const { return when(Kind::programAdded, m_payload.integer); }
    std::optional<std::int64_t> deletedProgramId() const { return when(Kind::programDeleted, m_payload.integer); }
    std::optional<ProgramSelection> programSelection() const
    {
        return when(Kind::programSelected, ProgramSelection{m_payload.integer, m_payload.secondInteger});
    }
    std::optional<std::int64_t> updatedProgramId() const { return when(Kind::programUpdated, m_payload.integer); }

private:
    // One field per kind of payload rather than a variant: moving a variant of texts inside an
    // optional makes g++ 12 warn of uninitialised reads that cannot happen, wherever a stream of
    // events is read.
    struct Payload {
        // The defaults mark nothing as unset: idle in an event of another kind is just the initial
        // value, so the kind has to be checked first.
        PlayerState state = PlayerState::idle;
        Duration duration;
        double position = 0;
        // A volume or a buffer fill.
        float fraction = 0;
        // A count, an index or a program id; the unselected id of a program selection.
        std::int64_t integer = 0;
        // The selected id of a program selection.
        std::int64_t secondInteger = 0;
        // Seekable, pausable or recording, depending on the kind.
        bool flag = false;
        // A device, a file name or a recording's path.
        QString textValue;
        // Tells an absent text from an empty one, since textValue is an empty string in both
        // cases.
        bool hasText = false;

        // Writes both fields together, so an absent value also clears a text held before and
        // text() gives back what was passed in.
        void setText(const std::optional<QString>& value)
        {
            hasText = value.has_value();
            textValue = value.value_or(QString());
        }
        std::optional<QString> text() const { return hasText ? std::optional<QString>(textValue) : std::nullopt; }
    };

    // Leaves the payload at its defaults. A case with a payload goes through with() instead, or
    // its accessor would report those defaults as real values.
    explicit PlayerEvent(Kind kind)
        : m_kind(kind)
    {
    }

    // Makes the event, lets fill write into its payload while it is still local, and returns it by
    // value. Nothing checks that fill writes the fields which the accessor of that kind reads.
    template <typename Fill>
    static PlayerEvent with(Kind kind, Fill fill)
    {
        PlayerEvent event(kind);
        fill(event.m_payload);
        return event;
    }

    // The shared gate of the accessors. For voutChanged(2), voutCount() gives 2, while chapter()
    // reads the same integer but fails the kind test and gives nothing. The value is evaluated
    // before the test, which is harmless as each field exists in every event. It returns a copy,
    // so passing a temporary is fine.
    template <typename Value>
    std::optional<Value> when(Kind kind, const Value& value) const
    {
        if (m_kind != kind)
            return std::nullopt;
        return value;
    }

    // Needed because the text is made from the private payload fields directly; the overload for a
    // bare kind needs no such access.
    friend QString description(const PlayerEvent& event);

    // Has no default: the constructor has to be given a kind, so an event without a case cannot be
    // built.
    Kind m_kind;
    Payload m_payload;
};

// The case name, followed for a case with a payload by the payload's text in parentheses, such as
// "timeChanged(1:23)", "audioDeviceChanged(nil)" or "programSelected(unselectedId: 5, selectedId: 7)".
QString description(const PlayerEvent& event);
// Gives the bare name without parentheses, also for a case with a payload. The kind must be one of
// the enumerators.
QString description(PlayerEvent::Kind kind);

} // namespace kordo
