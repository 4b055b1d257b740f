/*
 * Opens, feeds and closes the window for one controller. start and dismiss report each step to the
 * owner, and the window's signals are wired to the owner's methods in between. Playback state,
 * skip buttons and aspect are kept in members, so values set without a window reach the next one.
 * Pictures take a path of their own, from the renderer through Layer into the current window.
 */
#include "Kordo/PiP/PiPWindowBackend.h"

#include "Kordo/PiP/PiPController.h"

#include <QGuiApplication>
#include <QScreen>

#include <utility>

namespace kordo {

// Shared with others through layer(), so it can outlive the backend; the guarded pointer then
// turns enqueue into a no-op. Frames that come while no window is open are dropped.
class PiPWindowBackend::Layer final : public PixelBufferDisplayLayer {
public:
    explicit Layer(PiPWindowBackend& backend)
        : m_backend(&backend)
    {
    }

    void enqueue(const VideoFrame& frame) override
    {
        if (m_backend && m_backend->m_window)
            m_backend->m_window->showPicture(imageOf(frame));
    }

private:
    QPointer<PiPWindowBackend> m_backend;
};

PiPWindowBackend::PiPWindowBackend(PiPController& owner)
    : m_owner(owner)
    , m_layer(std::make_shared<Layer>(*this))
{
}

PiPWindowBackend::~PiPWindowBackend() = default;

std::shared_ptr<PixelBufferDisplayLayer> PiPWindowBackend::layer() const
{
    return m_layer;
}

bool PiPWindowBackend::isSupported()
{
    // Without an application object the cast gives null, and the screen is not asked for.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) && QGuiApplication::primaryScreen();
}

void PiPWindowBackend::start()
{
    if (m_window) {
        m_window->raise();
        return;
    }
    if (!isSupported()) {
        m_owner.failedToStart(QStringLiteral("No screen to show the window on"));
        return;
    }
    if (const Player* player = m_owner.player(); !player || player->isShutdown()) {
        // It would never deliver a picture.
        m_owner.failedToStart(QStringLiteral("The player is shut down"));
        return;
    }
    // The failures above are reported without a willStart; a window that cannot be made fails
    // after it.
    m_owner.willStart();
    auto window = std::make_unique<zivo::pip::PiPWindow>();
    // Created ahead of show, so that a missing handle is noticed while the window is still local
    // and m_window is untouched.
    window->create();
    if (!window->handle()) {
        m_owner.failedToStart(QStringLiteral("The window could not be made"));
        return;
    }
    window->setPlaying(m_isPlaying);
    window->setSkipButtonsVisible(!m_requiresLinearPlayback);
    window->setPictureAspect(m_pictureAspect);
    connect(window.get(), &zivo::pip::PiPWindow::playRequested, this, [this](bool playing) { m_owner.setPlaying(playing); });
    connect(window.get(), &zivo::pip::PiPWindow::skipRequested, this, [this](double seconds) { m_owner.skip(seconds); });
    connect(window.get(), &zivo::pip::PiPWindow::closeRequested, this, &PiPWindowBackend::dismiss);
    connect(window.get(), &zivo::pip::PiPWindow::restoreRequested, this, [this] {
        // The completion may run after the backend has gone, hence the guarded pointer.
        m_owner.restoreUserInterface([backend = QPointer(this)](bool) {
            if (backend)
                backend->dismiss();
        });
    });
    connect(window.get(), &zivo::pip::PiPWindow::renderSizeChanged, this, [this](QSize size) { m_owner.didTransitionToRenderSize(size); });
    m_window = std::move(window);
    // The renderer learns the size before the window shows; later sizes come through
    // renderSizeChanged.
    m_owner.didTransitionToRenderSize(m_window->renderSize());
    m_window->show();
    m_owner.didStart();
}

void PiPWindowBackend::dismiss()
{
    // The controller's will-stop may lead back here (a restore completed at once): one close.
    if (!m_window || m_isClosing)
        return;
    // Set before willStop, while m_window still holds the window, so that a nested dismiss returns
    // at once.
    m_isClosing = true;
    m_owner.willStop();
    // The window may be inside one of its own handlers: it goes once that is over.
    zivo::pip::PiPWindow* closing = m_window.release();
    // The window lives on until the event loop deletes it, and must not send the owner further
    // requests.
    closing->disconnect(this);
    closing->hide();
    closing->deleteLater();
    // Cleared before didStop, when m_window is already null, so a start made from there opens a
    // new window that can be closed again.
    m_isClosing = false;
    m_owner.didStop();
}

void PiPWindowBackend::setPlaying(bool playing)
{
    m_isPlaying = playing;
    if (m_window)
        m_window->setPlaying(playing);
}

void PiPWindowBackend::setRequiresLinearPlayback(bool required)
{
    m_requiresLinearPlayback = required;
    if (m_window)
        m_window->setSkipButtonsVisible(!required);
}

void PiPWindowBackend::setPictureAspect(QSize aspect)
{
    m_pictureAspect = aspect;
    if (m_window)
        m_window->setPictureAspect(aspect);
}

} // namespace kordo
