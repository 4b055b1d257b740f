/*
 * Keeps an engine media list and, for lists the program fills, a parallel vector of the program's
 * own media. Each change takes the engine lock, alters the engine list first and touches the
 * vector only when that succeeded, so index i means the same media in both. Reads go through a
 * locked view, which answers from the vector when there is one and from the engine otherwise.
 * Whether the vector exists also decides whether the list accepts changes.
 */
#include "Kordo/Media/MediaList.h"

#include "Kordo/Base/ArgumentChecks.h"
#include "Kordo/Base/Precondition.h"
#include "Kordo/Base/VLCInstance.h"
#include "Kordo/Media/Media.h"

#include <vlc/vlc.h>

#include <string>

namespace kordo {

namespace {

// A copy of `media` for the engine list, with one reference that the list takes over below; made
// and given back under the list's lock, so no engine thread touches it meanwhile.
libvlc_media_t* engineCopy(const Media& media)
{
    libvlc_media_t* copy = libvlc_media_duplicate(media.pointer());
    precondition(copy != nullptr, "the engine refused to copy a media");
    return copy;
}

} // namespace

// Takes no lock itself; the view exists only while withLocked() holds it.
qsizetype MediaList::LockedView::count() const
{
    return libvlc_media_list_count(m_list.m_pointer);
}

std::shared_ptr<Media> MediaList::LockedView::item(qsizetype index) const
{
    // The engine counts in int, so an index below the count fits one.
    if (index < 0 || index >= count())
        return nullptr;
    // A program list returns the very object that was put in. A discoverer's list has no such
    // object, so each read below wraps a new engine reference in a new Media.
    if (m_list.m_items)
        return (*m_list.m_items)[std::size_t(index)];
    libvlc_media_t* media = libvlc_media_list_item_at_index(m_list.m_pointer, static_cast<int>(index));
    return media ? Media::adopting(media) : nullptr;
}

std::optional<qsizetype> MediaList::LockedView::indexOf(const Media& media) const
{
    // Compared by address, because the engine list holds copies and would not recognise the
    // program's pointer. With the same media at 0 and 2, the answer is 0.
    if (m_list.m_items) {
        for (std::size_t index = 0; index < m_list.m_items->size(); ++index)
            if ((*m_list.m_items)[index].get() == &media)
                return qsizetype(index);
        return std::nullopt;
    }
    const int index = libvlc_media_list_index_of_item(m_list.m_pointer, media.pointer());
    return index < 0 ? std::nullopt : std::optional<qsizetype>(index);
}

// Ties the lock to a scope, so the early returns in append(), insert() and remove() release it
// too. It takes no reference, so the list must outlive it.
MediaList::Hold::Hold(libvlc_media_list_t* pointer)
    : m_pointer(pointer)
{
    libvlc_media_list_lock(m_pointer);
}

MediaList::Hold::~Hold()
{
    libvlc_media_list_unlock(m_pointer);
}

MediaList::MediaList(libvlc_media_list_t* pointer, bool filledByProgram)
    : m_pointer(pointer)
{
    // An empty vector differs from no vector: the first marks a new program list, the second a
    // list that refuses changes.
    if (filledByProgram)
        m_items.emplace();
}

std::shared_ptr<MediaList> MediaList::create()
{
    // This engine makes a list on an instance, like every media: the shared one, as for media.
    const VLCInstance::Result& shared = VLCInstance::shared();
    precondition(shared.has_value(), "the engine refused to start");
    libvlc_media_list_t* pointer = libvlc_media_list_new((*shared)->pointer());
    precondition(pointer != nullptr, "the engine refused to make a media list");
    return std::shared_ptr<MediaList>(new MediaList(pointer, true));
}

std::shared_ptr<MediaList> MediaList::adopting(libvlc_media_list_t* pointer)
{
    return std::shared_ptr<MediaList>(new MediaList(pointer, false));
}

MediaList::~MediaList()
{
    libvlc_media_list_release(m_pointer);
}

qsizetype MediaList::count() const
{
    // The lock is gone when the number is returned, so another thread may change the list before
    // it is used. Reads that must agree belong in one withLocked() call.
    return withLocked([](const LockedView& view) { return view.count(); });
}

bool MediaList::isEmpty() const
{
    return withLocked([](const LockedView& view) { return view.isEmpty(); });
}

bool MediaList::isReadOnly() const
{
    return libvlc_media_list_is_readonly(m_pointer) != 0;
}

std::shared_ptr<Media> MediaList::item(qsizetype index) const
{
    return withLocked([index](const LockedView& view) { return view.item(index); });
}

std::expected<void, VLCError> MediaList::append(const std::shared_ptr<Media>& media)
{
    const Hold hold(m_pointer);
    // Only the program's own lists take media: a discoverer's is read-only to the program.
    libvlc_media_t* copy = m_items ? engineCopy(*media) : nullptr;
    // Without a vector there is no copy, and the -1 leads to the error return, so `m_items` is
    // known to exist once that check is passed.
    const int result = copy ? libvlc_media_list_add_media(m_pointer, copy) : -1;
    // The engine list took its own reference when it added the copy, so this one is given back
    // whether or not the add succeeded.
    if (copy)
        libvlc_media_release(copy);
    if (result != 0)
        return std::unexpected(VLCError::operationFailed("Append media to list"));
    m_items->push_back(media);
    return {};
}

std::expected<void, VLCError> MediaList::insert(const std::shared_ptr<Media>& media, qsizetype index)
{
    const Hold hold(m_pointer);
    const qsizetype count = libvlc_media_list_count(m_pointer);
    // The count itself is allowed: in a list of 2, index 2 adds at the end and 3 is refused.
    if (index < 0 || index > count)
        return std::unexpected(VLCError::invalidInput("index must be in 0..." + std::to_string(count)));
    const auto position = validatedInt32(index, "index");
    if (!position)
        return std::unexpected(position.error());
    libvlc_media_t* copy = m_items ? engineCopy(*media) : nullptr;
    const int result = copy ? libvlc_media_list_insert_media(m_pointer, copy, *position) : -1;
    if (copy)
        libvlc_media_release(copy);
    if (result != 0)
        return std::unexpected(VLCError::operationFailed("Insert media at index " + std::to_string(index)));
    // Repeats the engine's insertion at the same position, which keeps both sequences aligned.
    m_items->insert(m_items->begin() + index, media);
    return {};
}

std::expected<void, VLCError> MediaList::remove(qsizetype index)
{
    const Hold hold(m_pointer);
    const qsizetype count = libvlc_media_list_count(m_pointer);
    // Stricter than insert(): in a list of 2, only 0 and 1 name an entry.
    if (index < 0 || index >= count)
        return std::unexpected(VLCError::invalidInput("index must be in 0..<" + std::to_string(count)));
    const auto position = validatedInt32(index, "index");
    if (!position)
        return std::unexpected(position.error());
    // The test for the vector comes first, so a discoverer's list is refused without calling the
    // engine.
    if (!m_items || libvlc_media_list_remove_index(m_pointer, *position) != 0)
        return std::unexpected(VLCError::operationFailed("Remove media at index " + std::to_string(index)));
    // Drops only the list's share of the media; the object lives on while others hold it. Removing
    // index 1 from A, B, C leaves A, C on both sides.
    m_items->erase(m_items->begin() + index);
    return {};
}

} // namespace kordo
