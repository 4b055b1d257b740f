/*
 * Gives an inline video view a Picture in Picture controller that is rebuilt at each
 * playerChanged, and registers both types with QML.
 */
#include "Kordo/PiP/PiPVideoView.h"

#include <QQmlEngine>
#include <QQuickWindow>

namespace kordo {

PiPVideoView::PiPVideoView(QQuickItem* parent)
    : VideoSurface(parent)
{
    connect(this, &VideoSurface::playerChanged, this, &PiPVideoView::rebuildController);
}

PiPVideoView::~PiPVideoView() = default;

void PiPVideoView::rebuildController()
{
    // The old controller lives until this function returns, after pipControllerChanged, so
    // bindings can move to the new one before it is destroyed.
    std::unique_ptr<PiPController> old = std::move(m_controller);
    if (Player* shown = player()) {
        m_controller = std::make_unique<PiPController>(*shown);
        // The unique_ptr owns the controller, so the QML engine must not delete it as well.
        QQmlEngine::setObjectOwnership(m_controller.get(), QQmlEngine::CppOwnership);
        m_controller->setOnRestoreUserInterface([view = QPointer(this)](std::function<void(bool)> completion) {
            QQuickWindow* shownIn = view ? view->window() : nullptr;
            if (shownIn) {
                shownIn->raise();
                shownIn->requestActivate();
            }
            // Runs in either case, with false when the view or its window is gone.
            completion(shownIn != nullptr);
        });
    }
    emit pipControllerChanged();
}

void registerPiPQmlTypes()
{
    registerVideoQmlTypes();
    qmlRegisterUncreatableType<PiPController>("Kordo.PiP", 1, 0, "PiPController", QStringLiteral("made by a PiPVideoView"));
    qmlRegisterType<PiPVideoView>("Kordo.PiP", 1, 0, "PiPVideoView");
}

} // namespace kordo
