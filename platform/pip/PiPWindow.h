// The picture-in-picture window: a frameless top-level window that asks the window manager to keep
// it above the others (a window manager that ignores the hint decides alone). It shows the newest
// picture it is handed, centred at its own size, and lays its controls over it while the pointer is
// inside or playback is paused: play or pause, skip back and forward (hidden while playback must stay
// linear), close, and restore. It reports what the user does and never acts on playback itself.
//
// The window is moved by dragging the picture and resized from its edges; both go through the window
// manager when there is one. A new window opens where the last one stood (at first in the bottom right
// corner of the screen). Pictures are drawn as they come: the sender fits them to renderSize().
#pragma once

#include <QImage>
#include <QRasterWindow>
#include <QRect>
#include <QSize>

#include <optional>

namespace zivo::pip {

class PiPWindow final : public QRasterWindow {
    Q_OBJECT

public:
    enum class Control {
        playPause,
        skipBack,
        skipForward,
        close,
        restore,
    };

    static constexpr Qt::WindowFlags windowFlags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // What one press of a skip button moves, in seconds.
    static constexpr double skipSeconds = 10;

    PiPWindow();
    ~PiPWindow() override;

    // Shows `picture` in place of the last one; the window keeps it until the next.
    void showPicture(QImage picture);
    const QImage& picture() const { return m_picture; }
    // The picture's size in device pixels that fills the window.
    QSize renderSize() const;

    // Makes the window's height follow `aspect` at its current width (see `placed`); a size without
    // area changes nothing.
    void setPictureAspect(QSize aspect);
    // Where a window standing at `frame` goes for pictures of `aspect`: its height follows the aspect at
    // its width, its bottom edge staying; a side under `minimum` grows to it (the picture shows framed in
    // black); then it is kept inside `area`. No aspect, or one without area, keeps the frame's shape.
    static QRect placed(QRect frame, std::optional<QSize> aspect, QRect area, QSize minimum);
    // `frame` moved the least that puts it inside `area`, shrunk at its own aspect first when it is
    // larger; an empty area changes nothing.
    static QRect keptInside(QRect frame, QRect area);
    void setPlaying(bool playing);
    bool isPlaying() const { return m_isPlaying; }
    void setSkipButtonsVisible(bool visible);
    bool areSkipButtonsVisible() const { return m_skipButtonsVisible; }
    bool areControlsShown() const;

    // Where a control is in window coordinates; empty while it is hidden.
    QRect controlRect(Control control) const;

signals:
    // The user asks to play (true) or to pause (false).
    void playRequested(bool playing);
    void skipRequested(double seconds);
    void closeRequested();
    void restoreRequested();
    void renderSizeChanged(QSize size);
    void picturePresented();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The screen's area for windows, where the window is (or would be).
    QRect availableArea() const;
    // Where the next window opens.
    void remember() const;
    void trigger(Control control);
    void paintControl(QPainter& painter, Control control) const;
    Qt::Edges edgesAt(QPointF point) const;

    QImage m_picture;
    QSize m_lastRenderSize;
    bool m_isPlaying = false;
    bool m_skipButtonsVisible = true;
    bool m_isHovered = false;
    // A drag that the window manager did not take: the window follows the pointer itself.
    std::optional<QPointF> m_dragOrigin;
};

} // namespace zivo::pip
