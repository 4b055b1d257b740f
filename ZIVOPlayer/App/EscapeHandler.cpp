#include "ZIVOPlayer/App/EscapeHandler.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace zivo {

namespace {

class EscapeRouter : public QObject {
public:
    static EscapeRouter& shared()
    {
        static EscapeRouter router;
        return router;
    }

    void add(EscapeHandler* handler)
    {
        // Installed on the application of the moment (tests make more than one, one after the other).
        if (QCoreApplication* application = QCoreApplication::instance(); application != m_application) {
            application->installEventFilter(this);
            m_application = application;
        }
        m_handlers.push_back(handler);
    }
    void remove(EscapeHandler* handler) { std::erase(m_handlers, handler); }

    std::uint64_t nextActivation() { return ++m_activations; }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // A key press reaches the window first and its items after: the window's turn decides. A sheet,
        // modal over the window below it, keeps its Escape.
        if (event->type() != QEvent::KeyPress || !receiver->isWindowType()
            || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape
            || static_cast<QWindow*>(receiver)->modality() != Qt::NonModal)
            return false;
        EscapeHandler* newest = nullptr;
        for (EscapeHandler* handler : m_handlers) {
            if (handler->active() && (!newest || handler->activation() > newest->activation()))
                newest = handler;
        }
        if (!newest)
            return false;
        emit newest->pressed();
        return true;
    }

private:
    QPointer<QCoreApplication> m_application;
    std::vector<EscapeHandler*> m_handlers;
    std::uint64_t m_activations = 0;
};

} // namespace

EscapeHandler::EscapeHandler(QObject* parent) : QObject(parent)
{
    EscapeRouter::shared().add(this);
}

EscapeHandler::~EscapeHandler()
{
    EscapeRouter::shared().remove(this);
}

void EscapeHandler::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    if (active)
        m_activation = EscapeRouter::shared().nextActivation();
    emit activeChanged();
}

} // namespace zivo
