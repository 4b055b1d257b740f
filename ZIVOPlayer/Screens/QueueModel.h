// What the "Up Next" sheet shows and does: the player's queue as rows, the current one marked; a
// click plays a row, rows other than the current one can be removed, any row moved, and the whole
// queue saved as a new playlist. It edits the queue only through the player.
#pragma once

#include "ZIVOPlayer/Audio/AudioPlayerEngine.h"
#include "ZIVOPlayer/Screens/TrackListModel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace zivo {

class MediaLibrary;

class QueueModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zivo::AudioPlayerEngine* engine READ engine WRITE setEngine NOTIFY engineChanged)
    // The MediaLibrary that receives the saved playlist.
    Q_PROPERTY(QObject* library READ library WRITE setLibrary NOTIFY libraryChanged)
    Q_PROPERTY(zivo::TrackListModel* tracks READ tracks CONSTANT)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)

public:
    explicit QueueModel(QObject* parent = nullptr);

    AudioPlayerEngine* engine() const { return m_engine; }
    void setEngine(AudioPlayerEngine* engine);
    QObject* library() const;
    void setLibrary(QObject* library);
    TrackListModel* tracks() { return &m_tracks; }
    bool canSave() const { return m_tracks.count() > 0; }

    // That row becomes current and plays from its start, also when it already was current.
    Q_INVOKABLE void play(int row);
    Q_INVOKABLE void remove(int row);
    // `destination` counts in the queue as it was before the move.
    Q_INVOKABLE void move(int row, int destination);
    // A new playlist of the queue as it is now; a blank name gives the library's default name.
    Q_INVOKABLE void saveQueue(const QString& name);

signals:
    void engineChanged();
    void libraryChanged();
    void canSaveChanged();

private:
    void refresh();

    QPointer<AudioPlayerEngine> m_engine;
    QPointer<MediaLibrary> m_library;
    TrackListModel m_tracks;
};

} // namespace zivo
