/*
 * Draws the handed picture with the controls over it, and turns pointer input into signals for the
 * owner. showPicture and the playback setters store state and ask for a repaint, which paintEvent
 * carries out from that state. controlRect gives the button places to both painting and hit
 * testing, so what is drawn and what reacts to a press agree. placed and keptInside work out
 * window frames from their arguments alone, while lastFrame outlives a window and hands its place
 * to the next.
 */
#include "platform/pip/PiPWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <limits>
#include <utility>

namespace zivo::pip {

namespace {

constexpr int initialWidth = 480;
constexpr int smallestWidth = 192;
constexpr int screenMargin = 24;
constexpr int buttonSize = 40;
constexpr int cornerButtonSize = 28;
constexpr int buttonGap = 16;
constexpr int resizeBorder = 8;
const QColor controlColour(255, 255, 255, 235);
const QColor veilColour(0, 0, 0, 110);

// Where the last window stood, for the next one to open there (GUI thread).
std::optional<QRect> lastFrame;

// The first window's place: the bottom right corner of the primary screen's area.
QRect firstFrame()
{
    // 480 wide gives 270 high, a 16:9 frame until a picture's aspect is known.
    QRect frame(QPoint(), QSize(initialWidth, initialWidth * 9 / 16));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        frame.moveBottomRight(area.bottomRight() - QPoint(screenMargin, screenMargin));
    }
    return frame;
}

void drawTriangle(QPainter& painter, const QRectF& box, bool pointingRight)
{
    QPainterPath path;
    const qreal tip = pointingRight ? box.right() : box.left();
    const qreal base = pointingRight ? box.left() : box.right();
    path.moveTo(base, box.top());
    path.lineTo(tip, box.center().y());
    path.lineTo(base, box.bottom());
    path.closeSubpath();
    painter.fillPath(path, controlColour);
}

} // namespace

PiPWindow::PiPWindow()
{
    setFlags(windowFlags);
    setTitle(QStringLiteral("Picture in Picture"));
    setMinimumSize(QSize(smallestWidth, smallestWidth * 9 / 16));
    const QRect frame = lastFrame.value_or(firstFrame());
    // The remembered place may lie on a screen that is gone; screenAt then finds none and the
    // window keeps its default screen. This comes before setGeometry because availableArea reads
    // the window's screen.
    if (QScreen* screen = QGuiApplication::screenAt(frame.center()))
        setScreen(screen);
    setGeometry(placed(frame, std::nullopt, availableArea(), minimumSize()));
}

PiPWindow::~PiPWindow()
{
    // Once this body has run, a hide no longer reaches the hideEvent override, so a window
    // destroyed while visible stores its frame here. A hidden one has already done so.
    if (isVisible())
        remember();
}

void PiPWindow::showPicture(QImage picture)
{
    m_picture = std::move(picture);
    update();
    emit picturePresented();
}

QSize PiPWindow::renderSize() const
{
    // Logical size times the pixel ratio: 480 by 270 at a ratio of 1.5 asks for pictures of 720 by
    // 405.
    return (QSizeF(size()) * devicePixelRatio()).toSize();
}

QRect PiPWindow::availableArea() const
{
    const QScreen* shownOn = screen();
    return shownOn ? shownOn->availableGeometry() : QRect();
}

void PiPWindow::setPictureAspect(QSize aspect)
{
    const QRect frame = placed(geometry(), aspect, availableArea(), minimumSize());
    if (frame != geometry())
        setGeometry(frame);
}

QRect PiPWindow::placed(QRect frame, std::optional<QSize> aspect, QRect area, QSize minimum)
{
    // An empty frame counts as 1 by 1, so the scaling below has a shape to work from.
    QSize size = frame.size().expandedTo(QSize(1, 1));
    if (aspect && aspect->width() > 0 && aspect->height() > 0) {
        // Multiplied before dividing, in 64 bits so that large sizes do not overflow: 480 wide for
        // a 640 by 480 picture gives 480 * 480 / 640 = 360. The clamp keeps an extremely flat
        // aspect from rounding to 0 and an extremely tall one within int.
        const qint64 height = qint64(size.width()) * aspect->height() / aspect->width();
        size.setHeight(int(std::clamp<qint64>(height, 1, std::numeric_limits<int>::max())));
    }
    // Shrinks both sides together: 480 by 1920 in an area of 1920 by 1040 becomes 260 by 1040.
    if (!area.isEmpty() && (size.width() > area.width() || size.height() > area.height()))
        size = size.scaled(area.size(), Qt::KeepAspectRatio);
    // The minimum is applied to each side alone and may break the aspect. The area is applied
    // after it, so on a screen smaller than the minimum the area wins.
    size = size.expandedTo(minimum);
    if (!area.isEmpty())
        size = size.boundedTo(area.size());
    size = size.expandedTo(QSize(1, 1));
    // Moves the top by the change in height, so the bottom edge stays: a frame at y 700 and 270
    // high that becomes 360 high moves to y 610, and both end at 970.
    return keptInside(QRect(QPoint(frame.x(), frame.y() + frame.height() - size.height()), size), area);
}

QRect PiPWindow::keptInside(QRect frame, QRect area)
{
    if (area.isEmpty() || frame.isEmpty())
        return frame;
    QSize size = frame.size();
    // Needed for callers that pass a frame directly; one from placed already fits. It also keeps
    // the upper bounds below from falling under the lower ones, which std::clamp requires.
    if (size.width() > area.width() || size.height() > area.height())
        size = size.scaled(area.size(), Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    // Uses left plus width because QRect::right() is one less than that. In an area from 0 to
    // 1920, a window 480 wide gets an x of at most 1440.
    const int x = std::clamp(frame.x(), area.left(), area.left() + area.width() - size.width());
    const int y = std::clamp(frame.y(), area.top(), area.top() + area.height() - size.height());
    return QRect(QPoint(x, y), size);
}

void PiPWindow::setPlaying(bool playing)
{
    if (std::exchange(m_isPlaying, playing) != playing)
        update();
}

void PiPWindow::setSkipButtonsVisible(bool visible)
{
    if (std::exchange(m_skipButtonsVisible, visible) != visible)
        update();
}

bool PiPWindow::areControlsShown() const
{
    // Playback counts as paused until setPlaying(true), so a new window starts with its controls
    // shown.
    return m_isHovered || !m_isPlaying;
}

QRect PiPWindow::controlRect(Control control) const
{
    // The middle buttons sit 40 + 16 = 56 apart, centre to centre: in a window 480 wide they
    // centre on x 184, 240 and 296. The corner buttons start resizeBorder inside the edges, which
    // leaves the resize strip free.
    const QPoint middle(width() / 2, height() / 2);
    const auto centred = [](QPoint centre, int side) { return QRect(centre.x() - side / 2, centre.y() - side / 2, side, side); };
    switch (control) {
    case Control::playPause:
        return centred(middle, buttonSize);
    case Control::skipBack:
        // An empty rectangle contains no point and is skipped by paintControl, so a hidden button
        // is neither drawn nor pressed.
        return m_skipButtonsVisible ? centred(middle - QPoint(buttonSize + buttonGap, 0), buttonSize) : QRect();
    case Control::skipForward:
        return m_skipButtonsVisible ? centred(middle + QPoint(buttonSize + buttonGap, 0), buttonSize) : QRect();
    case Control::close:
        return QRect(resizeBorder, resizeBorder, cornerButtonSize, cornerButtonSize);
    case Control::restore:
        return QRect(width() - resizeBorder - cornerButtonSize, resizeBorder, cornerButtonSize, cornerButtonSize);
    }
    return {};
}

void PiPWindow::trigger(Control control)
{
    switch (control) {
    case Control::playPause:
        // Asks for the opposite of the present state but leaves m_isPlaying alone; the button
        // changes when the owner calls setPlaying.
        emit playRequested(!m_isPlaying);
        break;
    case Control::skipBack:
        emit skipRequested(-skipSeconds);
        break;
    case Control::skipForward:
        emit skipRequested(skipSeconds);
        break;
    case Control::close:
        emit closeRequested();
        break;
    case Control::restore:
        emit restoreRequested();
        break;
    }
}

void PiPWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(), size()), Qt::black);
    if (!m_picture.isNull()) {
        // The picture was fitted to the render size; one of another size (a resize under way) is
        // fitted here until the next arrives.
        const QSizeF shown = QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
        // Centres the fitted picture over the black: 640 by 480 in a window of 480 by 270 shows as
        // 360 by 270, with 60 free on the left and right.
        const QRectF target(QPointF((width() - shown.width()) / 2, (height() - shown.height()) / 2), shown);
        painter.drawImage(target, m_picture);
    }
    if (!areControlsShown())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    // Darkens the picture so that the near-white controls stand out on bright scenes.
    painter.fillRect(QRect(QPoint(), size()), veilColour);
    for (const Control control : {Control::playPause, Control::skipBack, Control::skipForward, Control::close, Control::restore})
        paintControl(painter, control);
}

void PiPWindow::paintControl(QPainter& painter, Control control) const
{
    const QRectF box = controlRect(control);
    if (box.isEmpty())
        return;
    // Insets the glyph by 28% on each side: a button of 40 leaves a glyph of 17.6.
    const QRectF glyph = box.adjusted(box.width() * 0.28, box.height() * 0.28, -box.width() * 0.28, -box.height() * 0.28);
    QPen pen(controlColour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    switch (control) {
    case Control::playPause:
        if (m_isPlaying) {
            // Two bars of 32% leave a gap of 36% between them.
            const qreal bar = glyph.width() * 0.32;
            painter.fillRect(QRectF(glyph.left(), glyph.top(), bar, glyph.height()), controlColour);
            painter.fillRect(QRectF(glyph.right() - bar, glyph.top(), bar, glyph.height()), controlColour);
        } else {
            drawTriangle(painter, glyph, true);
        }
        break;
    case Control::skipBack:
    case Control::skipForward: {
        const bool forward = control == Control::skipForward;
        const qreal half = glyph.width() / 2;
        drawTriangle(painter, QRectF(glyph.left(), glyph.top(), half, glyph.height()), forward);
        drawTriangle(painter, QRectF(glyph.left() + half, glyph.top(), half, glyph.height()), forward);
        break;
    }
    case Control::close:
        painter.drawLine(glyph.topLeft(), glyph.bottomRight());
        painter.drawLine(glyph.topRight(), glyph.bottomLeft());
        break;
    case Control::restore: {
        // A frame with an arrow out of it toward the top right: back into the big window.
        painter.drawRect(glyph.adjusted(0, glyph.height() * 0.3, -glyph.width() * 0.3, 0));
        const QPointF corner = glyph.topRight();
        painter.drawLine(glyph.center(), corner);
        painter.drawLine(corner, corner + QPointF(-glyph.width() * 0.35, 0));
        painter.drawLine(corner, corner + QPointF(0, glyph.height() * 0.35));
        break;
    }
    }
}

void PiPWindow::resizeEvent(QResizeEvent* event)
{
    QRasterWindow::resizeEvent(event);
    const QSize size = renderSize();
    // Reports only a real change in device pixels. The stored size starts out invalid, so the
    // first resize event is always reported.
    if (size != std::exchange(m_lastRenderSize, size))
        emit renderSizeChanged(size);
}

void PiPWindow::hideEvent(QHideEvent* event)
{
    QRasterWindow::hideEvent(event);
    remember();
}

void PiPWindow::remember() const
{
    lastFrame = geometry();
}

// Near a corner two edges combine, which makes the resize diagonal: (3, 3) gives the left and top
// edges. Points further in give none.
Qt::Edges PiPWindow::edgesAt(QPointF point) const
{
    Qt::Edges edges;
    if (point.x() < resizeBorder)
        edges |= Qt::LeftEdge;
    if (point.x() > width() - resizeBorder)
        edges |= Qt::RightEdge;
    if (point.y() < resizeBorder)
        edges |= Qt::TopEdge;
    if (point.y() > height() - resizeBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

void PiPWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Buttons come before resizing and moving, so a press on one never starts a drag. While the
    // controls are not shown, the same spot drags the window.
    if (areControlsShown()) {
        for (const Control control : {Control::playPause, Control::skipBack, Control::skipForward, Control::close, Control::restore}) {
            if (controlRect(control).contains(event->position().toPoint())) {
                trigger(control);
                return;
            }
        }
    }
    // When the platform refuses the resize, the press goes on to move the window instead.
    if (const Qt::Edges edges = edgesAt(event->position()); edges && startSystemResize(edges))
        return;
    // Without a system move, keeps the pointer's offset from the window's corner: pointer at (500,
    // 400) and window at (460, 370) store (40, 30). mouseMoveEvent subtracts it from the global
    // position, so the window does not jump under the pointer.
    if (!startSystemMove())
        m_dragOrigin = event->globalPosition() - QPointF(position());
}

void PiPWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragOrigin)
        setPosition((event->globalPosition() - *m_dragOrigin).toPoint());
}

void PiPWindow::mouseReleaseEvent(QMouseEvent*)
{
    m_dragOrigin.reset();
}

bool PiPWindow::event(QEvent* event)
{
    // QWindow has no separate handlers for the pointer entering and leaving, so they are picked
    // out here. The event still goes on to the base class.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        m_isHovered = event->type() == QEvent::Enter;
        update();
    }
    return QRasterWindow::event(event);
}

void PiPWindow::closeEvent(QCloseEvent* event)
{
    // The window manager's close is the user's: the owner decides when the window goes.
    event->ignore();
    // The same signal as the close button's, so the owner handles both alike.
    emit closeRequested();
}

} // namespace zivo::pip
