// The platform player's picture: the engine's video surface, fed with the platform player's frames
// instead of a Player's. The player scales its pictures to the surface's size in pixels (to cover it
// while filling); each is copied, on the streaming thread, into a buffer of the surface's own pool and
// goes the surface's way from there; a frame that finds every buffer out is dropped.
#pragma once

// Qt first: moc reads this header.
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "Kordo/Video/VideoSurface.h"
#include "ZIVOPlayer/Video/AVVideoModel.h"

namespace zivo {

class PlayerLayerView : public kordo::VideoSurface {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zivo::AVVideoModel* model READ model WRITE setModel NOTIFY modelChanged)

public:
    explicit PlayerLayerView(QQuickItem* parent = nullptr);
    ~PlayerLayerView() override;

    AVVideoModel* model() const { return m_model; }
    void setModel(AVVideoModel* model);

signals:
    void modelChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void leaveModel();
    void updateFrameBounds();

    QPointer<AVVideoModel> m_model;
};

} // namespace zivo
