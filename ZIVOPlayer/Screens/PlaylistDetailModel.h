// What a playlist's screen shows and does. It keeps nothing of the playlist: it finds it again by id
// whenever the library changes, so a renamed playlist shows its new name and a deleted one nothing.
// Rows are positions in the playlist; a track listed twice gives two rows, both marked while it plays.
#pragma once

#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"
#include "ZIVOPlayer/Core/Playlist.h"
#include "ZIVOPlayer/Core/ShownName.h"
#include "ZIVOPlayer/Screens/TrackListModel.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zivo {

class MediaLibrary;

class PlaylistDetailModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zivo::AudioPlayerEngine* engine READ engine WRITE setEngine NOTIFY engineChanged)
    // The MediaLibrary that holds the playlist.
    Q_PROPERTY(QObject* library READ library WRITE setLibrary NOTIFY libraryChanged)
    // The playlist's id, as a QUuid or its text.
    Q_PROPERTY(QVariant playlistID READ playlistID WRITE setPlaylistID NOTIFY playlistIDChanged)
    Q_PROPERTY(bool exists READ exists NOTIFY playlistChanged)
    Q_PROPERTY(QString name READ name NOTIFY playlistChanged)
    Q_PROPERTY(zivo::TrackListModel* tracks READ tracks CONSTANT)

public:
    explicit PlaylistDetailModel(QObject* parent = nullptr);

    AudioPlayerEngine* engine() const { return m_engine; }
    void setEngine(AudioPlayerEngine* engine);
    QObject* library() const;
    void setLibrary(QObject* library);
    QVariant playlistID() const { return m_playlistID; }
    void setPlaylistID(const QVariant& id);
    bool exists() const { return m_playlist.has_value(); }
    QString name() const { return m_playlist ? shownName(m_playlist->name) : QString(); }
    TrackListModel* tracks() { return &m_tracks; }

    // The whole playlist becomes the queue, from its first track or a random one.
    Q_INVOKABLE void play(bool shuffled);
    // The whole playlist becomes the queue, from that row's track.
    Q_INVOKABLE void playFrom(int row);
    Q_INVOKABLE void playNext(int row);
    Q_INVOKABLE void addToQueue(int row);
    Q_INVOKABLE void remove(int row);
    // `destination` counts in the playlist as it was before the move.
    Q_INVOKABLE void move(int row, int destination);

signals:
    void engineChanged();
    void libraryChanged();
    void playlistIDChanged();
    void playlistChanged();

private:
    void refresh();
    void refreshMarks();
    QUuid id() const;
    std::optional<MediaItem> track(int row) const;

    QPointer<AudioPlayerEngine> m_engine;
    QPointer<MediaLibrary> m_library;
    QVariant m_playlistID;
    std::optional<Playlist> m_playlist;
    TrackListModel m_tracks;
};

} // namespace zivo
