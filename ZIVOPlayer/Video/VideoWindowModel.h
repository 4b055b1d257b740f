// What the "video" window shows: one instance for the whole run, shared by the library screen, which
// sets the item, and the video window, which clears it when it closes.
#pragma once

#include "ZIVOPlayer/Library/MediaItem.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zivo {

class VideoWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application shares one VideoWindowModel")
    Q_PROPERTY(std::optional<zivo::MediaItem> item READ item WRITE setItem NOTIFY itemChanged)

public:
    using QObject::QObject;

    const std::optional<MediaItem>& item() const { return m_item; }
    void setItem(std::optional<MediaItem> item);

signals:
    void itemChanged();

private:
    std::optional<MediaItem> m_item;
};

} // namespace zivo
