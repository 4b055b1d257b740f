// Counts the GUI thread's wake-ups for work other threads hand over to it, while it lives.
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

namespace zivo::test {

class GuiHandOvers : public QObject {
public:
    GuiHandOvers() { QCoreApplication::instance()->installEventFilter(this); }
    ~GuiHandOvers() override { QCoreApplication::instance()->removeEventFilter(this); }
    GuiHandOvers(const GuiHandOvers&) = delete;
    GuiHandOvers& operator=(const GuiHandOvers&) = delete;

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // What other threads hand over comes with an event of this type.
        m_count += event->type() == QEvent::User ? 1 : 0;
        return false;
    }

private:
    int m_count = 0;
};

} // namespace zivo::test
