/*
 * Finds one playlist in the library by its id, lays out its tracks as rows, and turns actions on
 * rows into calls on the library or the player. A new id, another library or a change in the
 * library runs refresh, which also renews the rows through refreshMarks; a new current item in the
 * player runs refreshMarks alone. Edits don't touch the rows here: they go to the library, whose
 * change signals bring the result back.
 */
#include "ZIVOPlayer/Screens/PlaylistDetailModel.h"

#include "ZIVOPlayer/Store/MediaLibrary.h"
#include "ZIVOPlayer/Screens/ModelSource.h"

namespace zivo {

PlaylistDetailModel::PlaylistDetailModel(QObject* parent) : QObject(parent) {}

void PlaylistDetailModel::setEngine(AudioPlayerEngine* engine)
{
    if (!replaceSource(m_engine, engine, this))
        return;
    if (engine)
        connect(engine, &AudioPlayerEngine::currentItemChanged, this, &PlaylistDetailModel::refreshMarks);
    refreshMarks();
    emit engineChanged();
}

QObject* PlaylistDetailModel::library() const
{
    return m_library;
}

void PlaylistDetailModel::setLibrary(QObject* library)
{
    // An object of another class becomes null here and counts as no library.
    auto* typed = qobject_cast<MediaLibrary*>(library);
    if (!replaceSource(m_library, typed, this))
        return;
    if (typed) {
        connect(typed, &MediaLibrary::playlistsChanged, this, &PlaylistDetailModel::refresh);
        connect(typed, &MediaLibrary::itemsChanged, this, &PlaylistDetailModel::refresh);
    }
    refresh();
    emit libraryChanged();
}

void PlaylistDetailModel::setPlaylistID(const QVariant& id)
{
    if (m_playlistID == id)
        return;
    m_playlistID = id;
    refresh();
    emit playlistIDChanged();
}

QUuid PlaylistDetailModel::id() const
{
    // Text that is no UUID gives a null id rather than an error.
    return m_playlistID.canConvert<QUuid>() ? m_playlistID.value<QUuid>() : QUuid(m_playlistID.toString());
}

void PlaylistDetailModel::refresh()
{
    std::optional<Playlist> found;
    if (m_library) {
        const QUuid wanted = id();
        for (const Playlist& playlist : m_library->playlists()) {
            if (playlist.id == wanted) {
                found = playlist;
                break;
            }
        }
    }
    // Compared before m_playlist is overwritten. The signal waits until the rows are renewed too,
    // so its handlers find name, exists and tracks in step.
    const bool changed = found != m_playlist;
    m_playlist = found;
    refreshMarks();
    if (changed)
        emit playlistChanged();
}

void PlaylistDetailModel::refreshMarks()
{
    // m_library is a QPointer and can turn null by itself while m_playlist still holds its copy,
    // so both are tested.
    const QList<MediaItem> items = m_playlist && m_library ? m_library->items(*m_playlist) : QList<MediaItem>();
    const auto current = m_engine ? m_engine->currentItem() : std::nullopt;
    m_tracks.setTracks(items, [&](qsizetype, const MediaItem& item) { return current && current->id == item.id; });
}

std::optional<MediaItem> PlaylistDetailModel::track(int row) const
{
    // A row outside the list gives an empty optional, on which playFrom, playNext and addToQueue
    // do nothing.
    if (row < 0 || row >= m_tracks.count())
        return std::nullopt;
    return m_tracks.tracks()[row];
}

void PlaylistDetailModel::play(bool shuffled)
{
    if (m_engine)
        m_engine->play(m_tracks.tracks(), shuffled);
}

void PlaylistDetailModel::playFrom(int row)
{
    if (const auto item = track(row); item && m_engine)
        m_engine->play(m_tracks.tracks(), item->id);
}

void PlaylistDetailModel::playNext(int row)
{
    if (const auto item = track(row); item && m_engine)
        m_engine->playNext({*item});
}

void PlaylistDetailModel::addToQueue(int row)
{
    if (const auto item = track(row); item && m_engine)
        m_engine->addToQueue({*item});
}

void PlaylistDetailModel::remove(int row)
{
    // Passed as a position, since an item id could not tell apart two rows of the same track.
    if (m_library)
        m_library->removeItems({row}, id());
}

void PlaylistDetailModel::move(int row, int destination)
{
    if (m_library)
        m_library->moveItems({row}, destination, id());
}

} // namespace zivo
