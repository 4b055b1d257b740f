// The knob diameter and spacing of an adaptive knob row: the largest step of the size ladder at which
// the row fits the width it is offered.
#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zivo {

class KnobRowSize : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double maxDiameter READ maxDiameter WRITE setMaxDiameter NOTIFY inputChanged)
    Q_PROPERTY(double offeredWidth READ offeredWidth WRITE setOfferedWidth NOTIFY inputChanged)
    // The natural width of each knob's texts (its name and value), one per knob.
    Q_PROPERTY(QList<double> textWidths READ textWidths WRITE setTextWidths NOTIFY inputChanged)
    Q_PROPERTY(double diameter READ diameter NOTIFY sizeChanged)
    Q_PROPERTY(double spacing READ spacing NOTIFY sizeChanged)

public:
    using QObject::QObject;

    double maxDiameter() const { return m_maxDiameter; }
    void setMaxDiameter(double diameter);
    double offeredWidth() const { return m_offeredWidth; }
    void setOfferedWidth(double width);
    const QList<double>& textWidths() const { return m_textWidths; }
    void setTextWidths(const QList<double>& widths);
    double diameter() const { return m_diameter; }
    double spacing() const { return m_spacing; }

signals:
    void inputChanged();
    void sizeChanged();

private:
    void fit();

    double m_maxDiameter = 0;
    double m_offeredWidth = 0;
    QList<double> m_textWidths;
    double m_diameter = 0;
    double m_spacing = 4;
};

} // namespace zivo
