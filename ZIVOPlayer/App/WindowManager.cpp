#include "ZIVOPlayer/App/WindowManager.h"

#include "ZIVOPlayer/App/AppLog.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace zivo {

namespace {

void bringForward(QWindow& window)
{
    window.setWindowStates(window.windowStates() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.requestActivate();
}

} // namespace

WindowManager::WindowManager(QQmlEngine& engine, QList<WindowScene> scenes, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_scenes(std::move(scenes))
{
}

void WindowManager::launch()
{
    openWindow(m_scenes.front().id);
}

void WindowManager::openWindow(const QString& id)
{
    if (QWindow* open = m_open.value(id)) {
        bringForward(*open);
        return;
    }
    const auto scene = std::ranges::find(m_scenes, id, &WindowScene::id);
    if (scene == m_scenes.end()) {
        qCWarning(appLog) << "No window is declared with the id" << id;
        return;
    }
    QWindow* window = create(*scene);
    m_open.insert(id, window);
    connect(window, &QWindow::visibleChanged, this, [this, id, window](bool visible) {
        if (visible || m_open.value(id) != window)
            return;
        m_open.remove(id);
        window->deleteLater();
    });
    window->show();
}

QWindow* WindowManager::window(const QString& id) const
{
    return m_open.value(id);
}

QWindow* WindowManager::create(const WindowScene& scene)
{
    QQmlComponent component(&m_engine, QUrl(u"qrc:/ZIVOPlayer/"_s + scene.qmlFile));
    // The window files are built into the program: one that does not load is a broken build. (Qt
    // crashes when asked to create an object of a component that failed to load.)
    if (component.isError())
        qFatal("Window \"%s\" cannot be built: %s", qUtf8Printable(scene.id), qUtf8Printable(component.errorString()));
    // Every window's content can open windows by id, as the main window does for "settings".
    QVariantMap properties = scene.environment;
    properties.insert(u"windowManager"_s, QVariant::fromValue(this));
    std::unique_ptr<QObject> object(component.createWithInitialProperties(properties));
    auto* window = qobject_cast<QWindow*>(object.get());
    if (!window)
        qFatal("Window \"%s\" cannot be built: %s", qUtf8Printable(scene.id), qUtf8Printable(component.errorString()));
    // Owned here, so that a window still waiting for its deferred deletion goes with the manager.
    static_cast<QObject*>(object.release())->setParent(this);
    window->setTitle(scene.title);
    window->resize(scene.defaultSize);
    if (!scene.minimumSize.isEmpty())
        window->setMinimumSize(scene.minimumSize);
    if (!scene.sheetOf.isEmpty()) {
        // On X11 only a dialog's transient parent reaches the window manager (WM_TRANSIENT_FOR), which
        // then places the sheet over its window.
        window->setFlags((window->flags() & ~Qt::WindowType_Mask) | Qt::Dialog);
        window->setTransientParent(m_open.value(scene.sheetOf));
        window->setModality(Qt::WindowModal);
    }
    return window;
}

} // namespace zivo
