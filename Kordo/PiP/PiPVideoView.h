// The inline view of a Player that can also show its video in the Picture in Picture window: a video
// surface with a controller for its player, made anew when the player changes. Restoring from the
// window brings the view's own window to the front.
#pragma once

#include "Kordo/PiP/PiPController.h"
#include "Kordo/Video/VideoSurface.h"

#include <memory>

namespace kordo {

class PiPVideoView : public VideoSurface {
    Q_OBJECT
    Q_PROPERTY(kordo::PiPController* pipController READ pipController NOTIFY pipControllerChanged)

public:
    explicit PiPVideoView(QQuickItem* parent = nullptr);
    ~PiPVideoView() override;

    PiPController* pipController() const { return m_controller.get(); }

signals:
    void pipControllerChanged();

private:
    void rebuildController();

    std::unique_ptr<PiPController> m_controller;
};

// Makes `PiPVideoView` available to QML as the module "Kordo.PiP" 1.0, beside "Kordo.Video".
void registerPiPQmlTypes();

} // namespace kordo
