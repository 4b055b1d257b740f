// The Picture in Picture window of one controller: made at each start and gone at each stop, it
// shows the controller's renderer's pictures, tells the window what the controller says of playback
// (playing, and whether it must stay linear, which hides the skip buttons), and hands what the user
// does in the window to the controller, together with the window's life (will and did start, will and
// did stop). GUI thread.
#pragma once

// Qt first: moc reads this header.
#include <QObject>
#include <QPointer>
#include <QSize>

#include "Kordo/Video/PixelBufferDisplayLayer.h"
#include "platform/pip/PiPWindow.h"

#include <memory>

namespace kordo {

class PiPController;

class PiPWindowBackend final : public QObject {
    Q_OBJECT

public:
    explicit PiPWindowBackend(PiPController& owner);
    ~PiPWindowBackend() override;

    // A GUI application with a screen to put the window on.
    static bool isSupported();

    // Where the renderer delivers; it holds the layer weakly.
    std::shared_ptr<PixelBufferDisplayLayer> layer() const;

    bool isActive() const { return m_window != nullptr; }
    // Makes and shows the window; a second start only raises it.
    void start();
    // Closes the window, when one shows.
    void dismiss();

    void setPlaying(bool playing);
    void setRequiresLinearPlayback(bool required);
    bool requiresLinearPlayback() const { return m_requiresLinearPlayback; }
    void setPictureAspect(QSize aspect);

    // The window while one shows.
    zivo::pip::PiPWindow* window() const { return m_window.get(); }

private:
    class Layer;

    PiPController& m_owner;
    const std::shared_ptr<Layer> m_layer;
    std::unique_ptr<zivo::pip::PiPWindow> m_window;
    bool m_isPlaying = false;
    bool m_requiresLinearPlayback = false;
    QSize m_pictureAspect;
    bool m_isClosing = false;
};

} // namespace kordo
