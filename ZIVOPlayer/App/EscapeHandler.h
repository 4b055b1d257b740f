// Who takes the Escape key. Screens declare an EscapeHandler; while one or more are active, one
// application-wide event filter hands each Escape press, in any window of the program, to the one
// activated last (a sheet opened over a screen comes before the screen) and consumes it. With none
// active, and in a window modal over others, Escape goes on to its usual handling; so does an Escape
// that an open popup or a shortcut of the focused window takes first. One filter instead of one shortcut per screen, since
// shortcuts on one key cancel each other.
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <cstdint>

namespace zivo {

class EscapeHandler : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)

public:
    explicit EscapeHandler(QObject* parent = nullptr);
    ~EscapeHandler() override;

    bool active() const { return m_active; }
    void setActive(bool active);
    // When it became active; a later activation takes Escape first.
    std::uint64_t activation() const { return m_activation; }

signals:
    void activeChanged();
    void pressed();

private:
    bool m_active = false;
    std::uint64_t m_activation = 0;
};

} // namespace zivo
