// Two channels of the player's latest scope data as two traces on a black panel with rounded
// corners: the first channel above the middle, the second below it, in one drawing pass. The border is
// brighter while audio plays.
#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <span>

namespace zivo {

class OscilloscopeView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<float> leftSamples READ leftSamples WRITE setLeftSamples NOTIFY leftSamplesChanged)
    Q_PROPERTY(QList<float> rightSamples READ rightSamples WRITE setRightSamples NOTIFY rightSamplesChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY isActiveChanged)
    // The border's opacity now: it fades between its two values when `isActive` changes.
    Q_PROPERTY(double borderOpacity READ borderOpacity NOTIFY borderOpacityChanged)

public:
    static constexpr double panelHeight = 100;
    static constexpr double cornerRadius = 14;
    static constexpr double activeBorderOpacity = 0.55;
    static constexpr double idleBorderOpacity = 0.15;

    explicit OscilloscopeView(QQuickItem* parent = nullptr);

    // The upper trace.
    const QList<float>& leftSamples() const { return m_left; }
    void setLeftSamples(const QList<float>& samples);
    // The lower trace.
    const QList<float>& rightSamples() const { return m_right; }
    void setRightSamples(const QList<float>& samples);
    const QColor& color() const { return m_color; }
    void setColor(const QColor& color);
    bool isActive() const { return m_isActive; }
    void setIsActive(bool active);
    double borderOpacity() const { return m_borderOpacity; }

    void paint(QPainter* painter) override;

    // The panel of `size` (points) with these traces and border.
    static void draw(QPainter& painter, QSizeF size, std::span<const float> left, std::span<const float> right,
                     const QColor& color, double borderOpacity);

signals:
    void leftSamplesChanged();
    void rightSamplesChanged();
    void colorChanged();
    void isActiveChanged();
    void borderOpacityChanged();

private:
    QList<float> m_left;
    QList<float> m_right;
    QColor m_color = Qt::white;
    bool m_isActive = false;
    double m_borderOpacity = idleBorderOpacity;
    QVariantAnimation m_fade;
};

} // namespace zivo
