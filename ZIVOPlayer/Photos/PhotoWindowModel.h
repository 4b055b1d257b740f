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

public:
    using QObject::QObject;

    const std::optional<PhotoWindowSelection>& selection() const { return m_selection; }
    // A selection with another id (or none instead of one) is a change.
    void setSelection(std::optional<PhotoWindowSelection> selection);

signals:
    void selectionChanged();

private:
    std::optional<PhotoWindowSelection> m_selection;
};

} // namespace zivo
