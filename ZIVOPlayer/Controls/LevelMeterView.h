// The player's peak level as a row of segments, green, then amber, then red: those below the level are
// lit, the others dim. Segments fade briefly between the two when the level moves. One drawing pass.
#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QVariantAnimation>
#include <QtQml/qqmlregistration.h>

#include <span>

namespace zivo {

class LevelMeterView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(float level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(int segments READ segments WRITE setSegments NOTIFY segmentsChanged)
    // Segments lit at the level now shown.
    Q_PROPERTY(int litSegments READ litSegments NOTIFY levelChanged)

public:
    static constexpr double segmentHeight = 10;
    static constexpr double segmentGap = 3;
    static constexpr double litOpacity = 1.0;
    static constexpr double dimOpacity = 0.13;

    explicit LevelMeterView(QQuickItem* parent = nullptr);

    float level() const { return m_level; }
    void setLevel(float level);
    int segments() const { return m_segments; }
    void setSegments(int segments);
    int litSegments() const { return litCount(m_level, m_segments); }

    void paint(QPainter* painter) override;

    // Whether segment `index` of `segments` is lit at `level`; a level that is not a number lights none.
    static bool isLit(float level, int index, int segments);
    static int litCount(float level, int segments);
    // By the segment's place from the left, whatever the count: 13 green, 4 amber, then red.
    static QColor segmentColor(int index);
    // The row in `size` (points), each segment at its opacity.
    static void draw(QPainter& painter, QSizeF size, std::span<const double> opacities);

signals:
    void levelChanged();
    void segmentsChanged();

private:
    void fadeToLevel();

    float m_level = 0;
    int m_segments = 0;
    QList<double> m_opacities;
    QList<double> m_fadeFrom;
    QVariantAnimation m_fade;
};

} // namespace zivo
