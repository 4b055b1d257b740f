// The wrapper's object over one engine media list: a list the program fills, or the list a media
// discoverer fills. The engine list carries its own lock, which engine threads take too; every
// compound step here holds it.
//
// The engine counts references to a media without atomics, and a list player takes and gives back
// references to the list's media on its own threads. A list the program fills therefore holds a
// copy of each media (sharing its input, options and reports) that no program code touches, and
// hands out the program's own media: the same objects that were put in.
#pragma once

#include "Kordo/Base/VLCError.h"

#include <QtGlobal>

#include <expected>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

struct libvlc_media_list_t;

namespace kordo {

class Media;

class MediaList {
public:
    // Several reads under one hold of the list's lock, only inside withLocked(): it can be neither
    // copied nor moved out of there.
    class LockedView {
    public:
        LockedView(const LockedView&) = delete;
        LockedView& operator=(const LockedView&) = delete;

        qsizetype count() const;
        bool isEmpty() const { return count() == 0; }
        // The media at `index`, or nothing outside 0..<count().
        std::shared_ptr<Media> item(qsizetype index) const;
        // Where `media` stands in the list, or nothing.
        std::optional<qsizetype> indexOf(const Media& media) const;

    private:
        friend class MediaList;
        explicit LockedView(const MediaList& list)
            : m_list(list)
        {
        }
        const MediaList& m_list;
    };

    // A new, empty, writable list. The engine refusing to make one is a broken engine.
    static std::shared_ptr<MediaList> create();
    // Takes over one engine reference that the caller holds; the caller must not release it.
    static std::shared_ptr<MediaList> adopting(libvlc_media_list_t* pointer);

    MediaList(const MediaList&) = delete;
    MediaList& operator=(const MediaList&) = delete;
    ~MediaList();

    libvlc_media_list_t* pointer() const { return m_pointer; }

    qsizetype count() const;
    bool isEmpty() const;
    bool isReadOnly() const;
    std::shared_ptr<Media> item(qsizetype index) const;
    std::shared_ptr<Media> operator[](qsizetype index) const { return item(index); }

    std::expected<void, VLCError> append(const std::shared_ptr<Media>& media);
    // Inserting at count() appends.
    std::expected<void, VLCError> insert(const std::shared_ptr<Media>& media, qsizetype index);
    std::expected<void, VLCError> remove(qsizetype index);

    // Runs `body` with a view of the list while holding its lock, released however `body` ends.
    // The lock is not recursive: inside `body`, read through the view only. This list's own calls
    // (count, isEmpty, item, [], append, insert, remove, withLocked) and a list player's play, next
    // or previous on it take the lock again and deadlock.
    template <typename Body>
    decltype(auto) withLocked(Body&& body) const
    {
        const Hold hold(m_pointer);
        return std::forward<Body>(body)(LockedView(*this));
    }

private:
    class Hold {
    public:
        explicit Hold(libvlc_media_list_t* pointer);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        libvlc_media_list_t* m_pointer;
    };

    MediaList(libvlc_media_list_t* pointer, bool filledByProgram);

    libvlc_media_list_t* const m_pointer;
    // For a list the program fills: the program's media in the list's order, one for each copy the
    // engine list holds. Guarded by the engine list's lock.
    std::optional<std::vector<std::shared_ptr<Media>>> m_items;
};

} // namespace kordo
