// What the "video" window shows: one instance for the whole run, shared by the navigator, which sets
// the item, and the video window, which clears it when it closes.
#pragma once

#include "ZIVOPlayer/Core/MediaItem.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zivo {

class VideoWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application shares one VideoWindowModel")
    Q_PROPERTY(std::optional<zivo::MediaItem> item READ item WRITE setItem NOTIFY itemChanged)
    // The shown item's id as text, empty without an item; announced only when another item is shown,
    // so that a screen lives as long as its item.
    Q_PROPERTY(QString itemKey READ itemKey NOTIFY itemKeyChanged)

public:
    using QObject::QObject;

    const std::optional<MediaItem>& item() const { return m_item; }
    // The item shown already keeps its screen and is announced as reopened.
    void setItem(std::optional<MediaItem> item);
    Q_INVOKABLE void clearItem() { setItem(std::nullopt); }
    // The audio player has started: a video shown meanwhile is cleared and the window asked to close.
    void giveWay();
    QString itemKey() const { return m_item ? m_item->id.toString(QUuid::WithoutBraces) : QString(); }

signals:
    void itemChanged();
    void itemKeyChanged();
    // The item shown was opened again.
    void reopened();
    // The window is to close.
    void dismissRequested();

private:
    std::optional<MediaItem> m_item;
};

} // namespace zivo
