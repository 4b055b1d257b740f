// One video's playback as the video window's controls see it, whichever player plays it: the position,
// the length, the play state, the audio and subtitle choices, and the operations the controls ask for.
// `AVVideoModel` drives the platform player, `VLCVideoModel` the engine's.
#pragma once

// Qt first: moc reads this header.
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "ZIVOPlayer/Video/TrackOption.h"

namespace zivo {

class VideoModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A video is played by the model of its player")
    // The shown name of the video.
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    // Playing, or waiting to.
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY playbackChanged)
    // Opening or buffering.
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY playbackChanged)
    // Nothing of the video can be played or shown.
    Q_PROPERTY(bool hasFailed READ hasFailed NOTIFY playbackChanged)
    // Seconds, never negative.
    Q_PROPERTY(double currentSeconds READ currentSeconds NOTIFY timeChanged)
    // 0 while the length is unknown.
    Q_PROPERTY(double totalSeconds READ totalSeconds NOTIFY timeChanged)
    Q_PROPERTY(QList<zivo::TrackOption> audioTracks READ audioTracks NOTIFY tracksChanged)
    Q_PROPERTY(QList<zivo::TrackOption> subtitleTracks READ subtitleTracks NOTIFY tracksChanged)
    Q_PROPERTY(bool subtitlesOff READ subtitlesOff NOTIFY tracksChanged)

public:
    using QObject::QObject;

    const QString& title() const { return m_title; }
    virtual bool isPlaying() const = 0;
    virtual bool isBusy() const = 0;
    virtual bool hasFailed() const = 0;
    // Played to its end, and not started again since.
    virtual bool hasEnded() const = 0;
    virtual double currentSeconds() const = 0;
    virtual double totalSeconds() const = 0;
    virtual QList<TrackOption> audioTracks() const = 0;
    virtual QList<TrackOption> subtitleTracks() const = 0;
    virtual bool subtitlesOff() const = 0;

    Q_INVOKABLE virtual void togglePlay() = 0;
    // An ended video plays again from its start; true when it had ended.
    Q_INVOKABLE bool startOverIfEnded();
    // Relative to the position (see `skipTarget`).
    Q_INVOKABLE void skip(double seconds);
    Q_INVOKABLE virtual void seek(double seconds) = 0;
    // A gain: 1 leaves the sound as it is.
    Q_INVOKABLE virtual void applyVolume(double volume) = 0;
    Q_INVOKABLE virtual void applySpeed(double speed) = 0;
    // The gains in dB of the low, middle and high frequencies.
    Q_INVOKABLE virtual void applyEqualizer(double low, double mid, double high) = 0;
    // The number of an entry of `audioTracks`.
    Q_INVOKABLE virtual void selectAudioTrack(int id) = 0;
    // The number of an entry of `subtitleTracks`; -1 turns subtitles off.
    Q_INVOKABLE virtual void selectSubtitleTrack(int id) = 0;

signals:
    void titleChanged();
    void playbackChanged();
    void timeChanged();
    void tracksChanged();

protected:
    void setTitle(const QString& title);

private:
    QString m_title;
};

} // namespace zivo
