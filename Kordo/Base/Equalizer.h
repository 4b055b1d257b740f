// The engine's ten-band equaliser: a preamplification and band gains in decibels, observable.
// Lives on the GUI thread: every member except the type-level counts and frequencies is used there,
// and it is destroyed there.
#pragma once

// Qt's headers come first: moc cannot parse <compare> (from EqualizerGain.h) before them.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include "Kordo/Base/EqualizerGain.h"
#include "Kordo/Base/VLCError.h"

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>

struct libvlc_equalizer_t;

namespace kordo {

class Equalizer final : public QObject {
    Q_OBJECT
    Q_PROPERTY(float preamp READ preamp WRITE setPreamp NOTIFY preampChanged)
    Q_PROPERTY(QList<float> bands READ bands NOTIFY bandsChanged)

public:
    // A flat equaliser. The engine fails to make one only when memory is exhausted, which is
    // reported as std::bad_alloc.
    explicit Equalizer(QObject* parent = nullptr);
    // The engine's preset `preset`, or nothing outside 0..<presetCount().
    static std::unique_ptr<Equalizer> fromPreset(qsizetype preset);
    ~Equalizer() override;

    static qsizetype presetCount();
    static qsizetype bandCount();
    static std::optional<float> bandFrequency(qsizetype index);
    static std::optional<QString> presetName(qsizetype index);
    static QStringList presetNames();

    libvlc_equalizer_t* pointer() const { return m_pointer.get(); }

    // Runs after every change that reached the engine; a player that has the equaliser bound
    // re-applies it from here. Replaces the action before; the result names this one.
    std::uint64_t setOnChange(std::function<void()> action);
    // Removes the action `token` names, and only that one: another may have replaced it since.
    void removeOnChange(std::uint64_t token);

    // Values are read from the engine at every call; the engine keeps them within -20...20 dB.
    float preamp() const;
    void setPreamp(float value);
    EqualizerGain preampGain() const;
    void setPreampGain(EqualizerGain gain);

    QList<float> bands() const;
    std::expected<void, VLCError> setBands(const QList<float>& values);
    QList<EqualizerGain> bandGains() const;
    std::expected<void, VLCError> setBandGains(const QList<EqualizerGain>& gains);

    std::optional<float> amplification(qsizetype band) const;
    std::optional<EqualizerGain> amplificationGain(qsizetype band) const;
    std::expected<void, VLCError> setAmplification(float gain, qsizetype band);
    std::expected<void, VLCError> setAmplification(EqualizerGain gain, qsizetype band);

signals:
    void preampChanged();
    void bandsChanged();

private:
    struct EqualizerRelease {
        void operator()(libvlc_equalizer_t* equalizer) const;
    };

    Equalizer(libvlc_equalizer_t* pointer, QObject* parent);
    void changed();

    std::unique_ptr<libvlc_equalizer_t, EqualizerRelease> m_pointer;
    std::function<void()> m_onChange;
    std::uint64_t m_onChangeToken = 0;
};

} // namespace kordo
