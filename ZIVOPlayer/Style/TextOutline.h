// The outline of a line of text as SVG path data, for drawing text as a shape (gradient fills,
// shadows) with Qt Quick Shapes. The outline starts at the origin: its box is (0, 0, width, height).
#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zivo {

class TextOutline : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY outlineChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY outlineChanged)
    Q_PROPERTY(QString path READ path NOTIFY outlineChanged)
    Q_PROPERTY(double width READ width NOTIFY outlineChanged)
    Q_PROPERTY(double height READ height NOTIFY outlineChanged)

public:
    using QObject::QObject;

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    const QFont& font() const { return m_font; }
    void setFont(const QFont& font);

    const QString& path() const { return m_path; }
    double width() const { return m_width; }
    double height() const { return m_height; }

signals:
    void outlineChanged();

private:
    void rebuild();

    QString m_text;
    QFont m_font;
    QString m_path;
    double m_width = 0;
    double m_height = 0;
};

} // namespace zivo
