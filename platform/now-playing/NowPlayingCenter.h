// The system's now-playing display and remote commands, over MPRIS 2: the player is offered on the D-Bus
// session bus as org.mpris.MediaPlayer2.<name> at /org/mpris/MediaPlayer2, shows what setNowPlayingInfo()
// gave it and turns the clients' commands into signals. Lives on the GUI thread; the bus is reached off
// it. Without a session bus it works on, and nobody sees it.
#pragma once

#include "platform/now-playing/NowPlayingInfo.h"
#include "platform/now-playing/PlayerControls.h"
#include "platform/base/WorkQueue.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zivo::nowplaying {

class MprisPlayerAdaptor;

class NowPlayingCenter : public QObject {
    Q_OBJECT

public:
    NowPlayingCenter(const QString& name, const QString& identity, QObject* parent = nullptr);
    ~NowPlayingCenter() override;

    // Nothing removes the track from the display.
    void setNowPlayingInfo(const std::optional<NowPlayingInfo>& info);
    const std::optional<NowPlayingInfo>& nowPlayingInfo() const { return m_info; }
    void setControls(const PlayerControls& controls);
    const PlayerControls& controls() const { return m_controls; }
    // Asked whenever a client reads the position, for the elapsed time of this moment in seconds; without
    // one the last given elapsed time is told.
    void setElapsedTimeSource(std::function<double()> source);
    // The elapsed time jumped: clients that follow the position are told.
    void announceSeek(double elapsed);
    // The player is offered on the bus under its name.
    bool isOnBus() const { return m_onBus; }

    // What the clients read.
    const QString& identity() const { return m_identity; }
    QString playbackStatus() const;
    double rate() const;
    QVariantMap metadata() const;
    qint64 positionMicroseconds() const;
    QString trackObjectPath() const;

signals:
    void isOnBusChanged();
    // The clients' commands, each delivered after the call that carried it has been answered.
    void playCommand();
    void pauseCommand();
    void togglePlayPauseCommand();
    void nextTrackCommand();
    void previousTrackCommand();
    // Seconds, as the client gave them; nothing is clamped here.
    void changePlaybackPositionCommand(double seconds);
    // Within the controls' range, each; what the player has no setting for never arrives.
    void changeVolumeCommand(double volume);
    void changePlaybackRateCommand(double rate);
    void changeLoopStatusCommand(zivo::nowplaying::LoopStatus status);
    void changeShuffleCommand(bool shuffle);

private:
    friend class MprisPlayerAdaptor;

    void offerOnBus();
    void announcePropertyChanges(const QVariantMap& before);
    QVariantMap announcedProperties() const;

    const QString m_serviceName;
    const QString m_identity;
    MprisPlayerAdaptor* m_player = nullptr;
    std::optional<NowPlayingInfo> m_info;
    PlayerControls m_controls;
    std::function<double()> m_elapsedTimeSource;
    bool m_objectRegistered = false;
    bool m_onBus = false;
    // Where the bus is first reached, which may wait for it: a center that goes meanwhile does not wait.
    base::WorkQueue m_busReach{"zivo.now-playing", 1, base::WorkQueue::Ending::leaveRunning};
};

} // namespace zivo::nowplaying
