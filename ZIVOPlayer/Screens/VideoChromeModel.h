// The state of the overlay both video surfaces lay over the picture: whether its controls show, the
// position slider's drag, the timer that hides the controls after a while of playback without
// interaction, full screen, and the texts of its times and knobs.
#pragma once

// Qt first: moc reads this header.
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace zivo {

class VideoChromeModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // Set by the surface; every change restarts the hide timer.
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged)
    Q_PROPERTY(bool scrubbing READ scrubbing NOTIFY scrubbingChanged)
    Q_PROPERTY(double scrubValue READ scrubValue NOTIFY scrubValueChanged)
    // A menu of the controls is open: they stay while it is, and hide a while after it closes.
    Q_PROPERTY(bool menuOpen READ menuOpen WRITE setMenuOpen NOTIFY menuOpenChanged)
    // Whether a window of the program went full screen last (rather than left it).
    Q_PROPERTY(bool isFullScreen READ isFullScreen NOTIFY isFullScreenChanged)
    // How long playback runs without interaction before the controls hide; 4 s.
    Q_PROPERTY(int hideDelay READ hideDelay WRITE setHideDelay NOTIFY hideDelayChanged)

public:
    explicit VideoChromeModel(QObject* parent = nullptr);

    bool isPlaying() const { return m_isPlaying; }
    void setPlaying(bool playing);
    bool controlsVisible() const { return m_controlsVisible; }
    bool scrubbing() const { return m_scrubbing; }
    double scrubValue() const { return m_scrubValue; }
    bool menuOpen() const { return m_menuOpen; }
    void setMenuOpen(bool open);
    bool isFullScreen() const { return m_isFullScreen; }
    int hideDelay() const { return m_hideTimer.interval(); }
    void setHideDelay(int milliseconds);

    // Restarts the hide timer: it hides the controls only if playback was on when it started and no
    // drag runs and no menu of theirs is open when it ends.
    Q_INVOKABLE void scheduleHide();
    // A click on the picture: shows or hides the controls; shown, they hide again after a while.
    Q_INVOKABLE void toggleControls();
    // The position slider's drag; the end returns the position to seek to.
    Q_INVOKABLE void beginScrub(double currentSeconds);
    Q_INVOKABLE void scrubTo(double seconds);
    Q_INVOKABLE double endScrub();
    // The focused window, else `fallback`, in or out of full screen.
    Q_INVOKABLE static void toggleFullScreen(QWindow* fallback);

    // The overlay's texts, for QML: those of the players' text module, the volume rounded.
    Q_INVOKABLE static QString timeText(double seconds);
    Q_INVOKABLE static QString remainingText(double totalSeconds, double shownSeconds);
    Q_INVOKABLE static QString percentText(double volume);
    Q_INVOKABLE static QString speedText(double speed);
    Q_INVOKABLE static QString decibelText(double gain);

signals:
    void isPlayingChanged();
    void controlsVisibleChanged();
    void scrubbingChanged();
    void scrubValueChanged();
    void menuOpenChanged();
    void isFullScreenChanged();
    void hideDelayChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void hideWhenDue();
    void setControlsVisible(bool visible);
    void setFullScreen(bool fullScreen);

    bool m_isPlaying = false;
    bool m_playingWhenScheduled = false;
    bool m_controlsVisible = true;
    bool m_scrubbing = false;
    double m_scrubValue = 0;
    bool m_menuOpen = false;
    bool m_isFullScreen = false;
    QTimer m_hideTimer;
};

} // namespace zivo
