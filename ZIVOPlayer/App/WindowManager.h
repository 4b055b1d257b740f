// Opens the declared windows by id, at most one window per id: asking again brings the open one
// forward. A closed window is destroyed; the next request builds it anew. Each window's content
// receives its scene's environment and, as "windowManager", this object.
#pragma once

#include "ZIVOPlayer/App/WindowScene.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QWindow;

namespace zivo {

class WindowManager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application opens its windows through its one WindowManager")

public:
    WindowManager(QQmlEngine& engine, QList<WindowScene> scenes, QObject* parent = nullptr);

    // Opens the first declared window, as at launch.
    void launch();
    Q_INVOKABLE void openWindow(const QString& id);

    // The open window of that id, or null.
    QWindow* window(const QString& id) const;

private:
    QWindow* create(const WindowScene& scene);

    QQmlEngine& m_engine;
    const QList<WindowScene> m_scenes;
    QHash<QString, QWindow*> m_open;
};

} // namespace zivo
