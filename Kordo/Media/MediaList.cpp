#include "Kordo/Media/MediaList.h"

#include "Kordo/Media/Media.h"

#include <vlc/vlc.h>

namespace kordo {

qsizetype MediaList::LockedView::count() const
{
    return libvlc_media_list_count(m_pointer);
}

std::shared_ptr<Media> MediaList::LockedView::item(qsizetype index) const
{
    // The engine counts in int, so an index below the count fits one.
    if (index < 0 || index >= count())
        return nullptr;
    libvlc_media_t* media = libvlc_media_list_item_at_index(m_pointer, static_cast<int>(index));
    return media ? Media::adopting(media) : nullptr;
}

MediaList::Hold::Hold(libvlc_media_list_t* pointer)
    : m_pointer(pointer)
{
    libvlc_media_list_lock(m_pointer);
}

MediaList::Hold::~Hold()
{
    libvlc_media_list_unlock(m_pointer);
}

std::shared_ptr<MediaList> MediaList::adopting(libvlc_media_list_t* pointer)
{
    return std::shared_ptr<MediaList>(new MediaList(pointer));
}

MediaList::~MediaList()
{
    libvlc_media_list_release(m_pointer);
}

qsizetype MediaList::count() const
{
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

} // namespace kordo
