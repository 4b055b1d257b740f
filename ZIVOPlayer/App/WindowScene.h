// The declaration of one single-instance window: what it shows and what its content receives.
#pragma once

#include <QSize>
#include <QString>
#include <QVariantMap>

namespace zivo {

struct WindowScene {
    QString id;
    // A window file of the ZIVOPlayer QML module.
    QString qmlFile;
    QString title;
    QSize defaultSize;
    // Empty when the window has no lower bound.
    QSize minimumSize;
    // The shared objects handed to the content, by property name.
    QVariantMap environment;
    // The id of the window this one is a sheet of: it stays over that window and blocks its input
    // while open. Empty for a window of its own.
    QString sheetOf = {};
};

} // namespace zivo
