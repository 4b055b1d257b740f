/*
 * Wraps a libVLC equalizer as an observable Qt object. No gain is cached: getters ask the engine
 * each time, and setters compare with the engine's current value before writing. After a change
 * the setters emit the Qt signal first and then run the single registered action through
 * changed(). Calls that find nothing different notify nobody, and the gain-typed members convert
 * and pass on to the float ones.
 */
#include "Kordo/Base/Equalizer.h"

#include "Kordo/Base/ArgumentChecks.h"

#include <vlc/vlc.h>

#include <new>
#include <string>

namespace kordo {

namespace {

// Checks for null before the pointer reaches a constructor, so an Equalizer built through it holds
// a real engine object.
libvlc_equalizer_t* allocated(libvlc_equalizer_t* equalizer)
{
    if (!equalizer)
        throw std::bad_alloc();
    return equalizer;
}

} // namespace

void Equalizer::EqualizerRelease::operator()(libvlc_equalizer_t* equalizer) const
{
    libvlc_audio_equalizer_release(equalizer);
}

Equalizer::Equalizer(QObject* parent)
    : Equalizer(allocated(libvlc_audio_equalizer_new()), parent)
{
}

Equalizer::Equalizer(libvlc_equalizer_t* pointer, QObject* parent)
    : QObject(parent)
    , m_pointer(pointer)
{
}

Equalizer::~Equalizer() = default;

std::unique_ptr<Equalizer> Equalizer::fromPreset(qsizetype preset)
{
    // The check must precede the cast below, where -1 would turn into a huge unsigned index.
    if (preset < 0 || preset >= presetCount())
        return nullptr;
    auto* pointer = allocated(libvlc_audio_equalizer_new_from_preset(static_cast<unsigned>(preset)));
    // The constructor used here is private, which rules out std::make_unique. The object has no
    // QObject parent, so the returned pointer is its sole owner.
    return std::unique_ptr<Equalizer>(new Equalizer(pointer, nullptr));
}

qsizetype Equalizer::presetCount()
{
    return libvlc_audio_equalizer_get_preset_count();
}

qsizetype Equalizer::bandCount()
{
    return libvlc_audio_equalizer_get_band_count();
}

std::optional<float> Equalizer::bandFrequency(qsizetype index)
{
    if (index < 0 || index >= bandCount())
        return std::nullopt;
    return libvlc_audio_equalizer_get_band_frequency(static_cast<unsigned>(index));
}

std::optional<QString> Equalizer::presetName(qsizetype index)
{
    if (index < 0 || index >= presetCount())
        return std::nullopt;
    const char* name = libvlc_audio_equalizer_get_preset_name(static_cast<unsigned>(index));
    if (!name)
        return std::nullopt;
    return QString::fromUtf8(name);
}

QStringList Equalizer::presetNames()
{
    QStringList names;
    for (qsizetype index = 0; index < presetCount(); ++index) {
        // A preset without a name is left out, so list positions equal preset indices only while
        // every preset has a name.
        if (std::optional<QString> name = presetName(index))
            names.append(*name);
    }
    return names;
}

std::uint64_t Equalizer::setOnChange(std::function<void()> action)
{
    m_onChange = std::move(action);
    // Each registration gets a new number, starting at 1, and the newest number names the current
    // action.
    return ++m_onChangeToken;
}

void Equalizer::removeOnChange(std::uint64_t token)
{
    // If a second registration returned 2, removing token 1 does nothing and the newer action
    // stays.
    if (token == m_onChangeToken)
        m_onChange = nullptr;
}

void Equalizer::changed()
{
    if (m_onChange)
        m_onChange();
}

float Equalizer::preamp() const
{
    return libvlc_audio_equalizer_get_preamp(pointer());
}

void Equalizer::setPreamp(float value)
{
    // A not-a-number value never equals what the engine holds: it goes through to the engine,
    // which refuses it.
    if (preamp() == value)
        return;
    libvlc_audio_equalizer_set_preamp(pointer(), value);
    // Sent after the engine call, so a slot that reads preamp() gets what the engine now holds.
    emit preampChanged();
    changed();
}

EqualizerGain Equalizer::preampGain() const
{
    return EqualizerGain(preamp());
}

void Equalizer::setPreampGain(EqualizerGain gain)
{
    setPreamp(gain.rawValue());
}

QList<float> Equalizer::bands() const
{
    QList<float> values;
    const qsizetype count = bandCount();
    values.reserve(count);
    for (qsizetype band = 0; band < count; ++band)
        values.append(libvlc_audio_equalizer_get_amp_at_index(pointer(), static_cast<unsigned>(band)));
    return values;
}

std::expected<void, VLCError> Equalizer::setBands(const QList<float>& values)
{
    const qsizetype count = bandCount();
    // A list of the wrong length is refused before any band is written, so the equalizer stays as
    // it was.
    if (values.size() != count) {
        return std::unexpected(VLCError::invalidInput(
            "bands.count must equal Equalizer.bandCount (" + std::to_string(count) + ")"));
    }
    // Read once before the writes, so each band is compared with its value from before this call.
    const QList<float> current = bands();
    bool anyChange = false;
    for (qsizetype band = 0; band < count; ++band) {
        // Bands that already hold the requested value are skipped and do not count as a change.
        if (values[band] == current[band])
            continue;
        libvlc_audio_equalizer_set_amp_at_index(pointer(), values[band], static_cast<unsigned>(band));
        anyChange = true;
    }
    if (!anyChange)
        return {};
    // One notification covers the whole list, however many bands differ, so the registered action
    // runs once rather than once per band.
    emit bandsChanged();
    changed();
    return {};
}

QList<EqualizerGain> Equalizer::bandGains() const
{
    QList<EqualizerGain> gains;
    for (float value : bands())
        gains.append(EqualizerGain(value));
    return gains;
}

std::expected<void, VLCError> Equalizer::setBandGains(const QList<EqualizerGain>& gains)
{
    // Only unwraps the gains; the length check and the notifications are left to setBands().
    QList<float> values;
    values.reserve(gains.size());
    for (EqualizerGain gain : gains)
        values.append(gain.rawValue());
    return setBands(values);
}

std::optional<float> Equalizer::amplification(qsizetype band) const
{
    if (band < 0 || band >= bandCount())
        return std::nullopt;
    return libvlc_audio_equalizer_get_amp_at_index(pointer(), static_cast<unsigned>(band));
}

std::optional<EqualizerGain> Equalizer::amplificationGain(qsizetype band) const
{
    // An index out of range stays an empty result, since transform() converts only a value that is
    // present.
    return amplification(band).transform([](float value) { return EqualizerGain(value); });
}

std::expected<void, VLCError> Equalizer::setAmplification(float gain, qsizetype band)
{
    const qsizetype count = bandCount();
    if (band < 0 || band >= count)
        return std::unexpected(VLCError::invalidInput("band must be in 0..<" + std::to_string(count)));
    // The band is already known to be in range; this step narrows it to the unsigned index the
    // engine calls take.
    const auto index = validatedUInt32(band, "band");
    if (!index)
        return std::unexpected(index.error());
    // Setting the gain a band already has succeeds without a write, a signal or a run of the
    // action.
    if (libvlc_audio_equalizer_get_amp_at_index(pointer(), *index) == gain)
        return {};
    // A non-zero result means the engine refused the value, and returning here keeps observers
    // from hearing of a change that did not happen.
    if (libvlc_audio_equalizer_set_amp_at_index(pointer(), gain, *index) != 0) {
        return std::unexpected(
            VLCError::operationFailed("Set equalizer amplification for band " + std::to_string(*index)));
    }
    emit bandsChanged();
    changed();
    return {};
}

std::expected<void, VLCError> Equalizer::setAmplification(EqualizerGain gain, qsizetype band)
{
    return setAmplification(gain.rawValue(), band);
}

} // namespace kordo
