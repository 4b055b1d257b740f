// What the library screen asks of whoever opens what the user picks: an audio item in the audio player,
// a video or a photo in its window. The application's navigator is the one.
#pragma once

// Qt first: moc reads this header.
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "ZIVOPlayer/Core/MediaItem.h"

namespace zivo {

class ItemOpener : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application opens items through its navigator")

public:
    using QObject::QObject;

    virtual void open(const MediaItem& item) = 0;

signals:
    // An audio item was opened: the screen shows what plays.
    void audioOpened();
};

} // namespace zivo
