// What the "photos" window shows: one instance for the whole run, shared by the library screen, which
// sets a selection, and the photos window, which clears it when it closes.
#pragma once

#include "ZIVOPlayer/Photos/PhotoWindowSelection.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zivo {

class PhotoWindowModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application shares one PhotoWindowModel")
    Q_PROPERTY(std::optional<zivo::PhotoWindowSelection> selection READ selection WRITE setSelection NOTIFY selectionChanged)
    // The selection as the window's content reads it: its id (empty when there is none), its photos
    // and the page shown first.
    Q_PROPERTY(QString selectionID READ selectionID NOTIFY selectionChanged)
    Q_PROPERTY(QList<zivo::MediaItem> selectionPhotos READ selectionPhotos NOTIFY selectionChanged)
    Q_PROPERTY(qint64 selectionIndex READ selectionIndex NOTIFY selectionChanged)

public:
    using QObject::QObject;

    const std::optional<PhotoWindowSelection>& selection() const { return m_selection; }
    // A selection with another id (or none instead of one) is a change.
    void setSelection(std::optional<PhotoWindowSelection> selection);
    Q_INVOKABLE void clearSelection() { setSelection(std::nullopt); }

    QString selectionID() const;
    QList<MediaItem> selectionPhotos() const;
    qint64 selectionIndex() const;

signals:
    void selectionChanged();

private:
    std::optional<PhotoWindowSelection> m_selection;
};

} // namespace zivo
