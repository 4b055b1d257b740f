#include "ZIVOPlayer/App/EscapeHandler.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace zivo {

namespace {

// The window shows a popup that closes on Escape itself (a menu, an alert): Escape is the popup's.
bool popupTakesEscape(QObject* window)
{
    const auto* quickWindow = qobject_cast<QQuickWindow*>(window);
    if (!quickWindow)
        return false;
    // Open popups draw their items in the window's overlay layer; each item's owner is its popup.
    for (const QQuickItem* layer : quickWindow->contentItem()->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (const QQuickItem* popupItem : layer->childItems()) {
            // Only a popup the user works in: a tool tip, which also closes on Escape, takes no keys.
            const QObject* popup = popupItem->parent();
            if (!popupItem->isVisible() || !popup || !(popup->property("modal").toBool() || popup->property("focus").toBool()))
                continue;
            const QMetaObject* type = popup->metaObject();
            const int index = type->indexOfProperty("closePolicy");
            if (index < 0)
                continue;
            const QMetaProperty policy = type->property(index);
            const int closeOnEscape = policy.enumerator().keyToValue("CloseOnEscape");
            if (closeOnEscape > 0 && (policy.read(popup).toInt() & closeOnEscape))
                return true;
        }
    }
    return false;
}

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
            || static_cast<QWindow*>(receiver)->modality() != Qt::NonModal || popupTakesEscape(receiver))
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
