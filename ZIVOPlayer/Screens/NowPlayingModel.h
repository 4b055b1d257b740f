// What the now-playing screen computes from the player: the repeat button's look and its cycle, the
// position slider's scrubbing, and the time and knob texts. While the user drags the slider the
// display follows the thumb, and one seek goes to the player when the thumb is let go.
#pragma once

#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zivo {

class NowPlayingModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zivo::AudioPlayerEngine* engine READ engine WRITE setEngine NOTIFY engineChanged)

    Q_PROPERTY(QString repeatSymbol READ repeatSymbol NOTIFY repeatChanged)
    // Repeat is on (all or one): the button is lit.
    Q_PROPERTY(bool repeatIsOn READ repeatIsOn NOTIFY repeatChanged)
    Q_PROPERTY(QString repeatLabel READ repeatLabel NOTIFY repeatChanged)

    Q_PROPERTY(bool scrubbing READ scrubbing NOTIFY positionShown)
    // The slider's value: the thumb's while scrubbing, else the player's position.
    Q_PROPERTY(double shownPosition READ shownPosition WRITE setScrubValue NOTIFY positionShown)
    Q_PROPERTY(double sliderMaximum READ sliderMaximum NOTIFY positionShown)
    Q_PROPERTY(QString elapsedText READ elapsedText NOTIFY positionShown)
    Q_PROPERTY(QString remainingText READ remainingText NOTIFY positionShown)

    Q_PROPERTY(QString volumeText READ volumeText NOTIFY knobsChanged)
    Q_PROPERTY(QString speedText READ speedText NOTIFY knobsChanged)
    Q_PROPERTY(QString lowText READ lowText NOTIFY knobsChanged)
    Q_PROPERTY(QString midText READ midText NOTIFY knobsChanged)
    Q_PROPERTY(QString highText READ highText NOTIFY knobsChanged)

public:
    explicit NowPlayingModel(QObject* parent = nullptr);

    AudioPlayerEngine* engine() const { return m_engine; }
    void setEngine(AudioPlayerEngine* engine);

    QString repeatSymbol() const;
    bool repeatIsOn() const;
    QString repeatLabel() const;
    // Off, all, one, and off again.
    Q_INVOKABLE void cycleRepeat();

    bool scrubbing() const { return m_scrubbing; }
    double shownPosition() const;
    double sliderMaximum() const;
    QString elapsedText() const;
    QString remainingText() const;
    // The thumb was taken: the display holds the position it had.
    Q_INVOKABLE void beginScrub();
    // Only while scrubbing; moving the thumb never seeks by itself.
    Q_INVOKABLE void setScrubValue(double seconds);
    // The thumb was let go: one seek to where it stands.
    Q_INVOKABLE void endScrub();

    QString volumeText() const;
    QString speedText() const;
    QString lowText() const;
    QString midText() const;
    QString highText() const;

signals:
    void engineChanged();
    void repeatChanged();
    void positionShown();
    void knobsChanged();

private:
    RepeatMode repeatMode() const { return m_engine ? m_engine->repeatMode() : RepeatMode::off; }
    double duration() const { return m_engine ? m_engine->duration() : 0; }

    QPointer<AudioPlayerEngine> m_engine;
    bool m_scrubbing = false;
    double m_scrubValue = 0;
};

} // namespace zivo
