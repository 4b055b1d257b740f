// One entry of a video's audio or subtitle menu: the track's number in its list, its name as the
// player gives it (shown as it stands), and whether it is the one selected.
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zivo {

struct TrackOption {
    Q_GADGET
    QML_VALUE_TYPE(trackOption)
    Q_PROPERTY(int id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(bool isSelected MEMBER isSelected CONSTANT)

public:
    int id = 0;
    QString name;
    bool isSelected = false;

    friend bool operator==(const TrackOption&, const TrackOption&) = default;
};

} // namespace zivo
