// A named, ordered list of audio item identities; the same id may stand more than once.
#pragma once

#include <QList>
#include <QString>
#include <QUuid>

namespace zivo {

struct Playlist {
    QUuid id;
    QString name;
    QList<QUuid> itemIDs;
    // Seconds since 2001-01-01 00:00:00 UTC.
    double dateCreated = 0;

    friend bool operator==(const Playlist& lhs, const Playlist& rhs);
};

size_t qHash(const Playlist& playlist, size_t seed = 0);

} // namespace zivo
