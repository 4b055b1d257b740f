/*
 * Mirrors the player's queue as rows and passes edits back to the player. The rows are never
 * edited here: the player's signals run refresh, which reads queue and current index anew.
 */
#include "ZIVOPlayer/Screens/QueueModel.h"

#include "ZIVOPlayer/Store/MediaLibrary.h"
#include "ZIVOPlayer/Screens/ModelSource.h"

namespace zivo {

QueueModel::QueueModel(QObject* parent) : QObject(parent)
{
    // Follows each change of the count, so it also fires when canSave stays true, as from 3 tracks
    // to 4.
    connect(&m_tracks, &TrackListModel::countChanged, this, &QueueModel::canSaveChanged);
}

void QueueModel::setEngine(AudioPlayerEngine* engine)
{
    if (!replaceSource(m_engine, engine, this))
        return;
    if (engine) {
        connect(engine, &AudioPlayerEngine::queueChanged, this, &QueueModel::refresh);
        connect(engine, &AudioPlayerEngine::currentIndexChanged, this, &QueueModel::refresh);
    }
    refresh();
    emit engineChanged();
}

QObject* QueueModel::library() const
{
    return m_library;
}

void QueueModel::setLibrary(QObject* library)
{
    if (replaceSource(m_library, qobject_cast<MediaLibrary*>(library), this))
        emit libraryChanged();
}

void QueueModel::refresh()
{
    const QList<MediaItem> queue = m_engine ? m_engine->queue() : QList<MediaItem>();
    const auto current = m_engine ? m_engine->currentIndex() : std::nullopt;
    // Marked by position, so an item queued twice is marked only where it plays; with no current
    // index the empty optional equals no row.
    m_tracks.setTracks(queue, [&](qsizetype row, const MediaItem&) { return current == row; });
}

void QueueModel::play(int row)
{
    if (m_engine)
        m_engine->playAt(row);
}

void QueueModel::remove(int row)
{
    if (m_engine)
        m_engine->removeFromQueue({row});
}

void QueueModel::move(int row, int destination)
{
    if (m_engine)
        m_engine->moveInQueue({row}, destination);
}

void QueueModel::saveQueue(const QString& name)
{
    // Saves the player's own queue, not a copy rebuilt from the rows.
    if (m_engine && m_library)
        m_library->createPlaylist(name, m_engine->queue());
}

} // namespace zivo
