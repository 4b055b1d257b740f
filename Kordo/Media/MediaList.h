// The wrapper's object over one engine media list, such as the list a media discoverer fills.
// The engine list carries its own lock, which engine threads take too; every read here holds it.
#pragma once

#include <QtGlobal>

#include <memory>
#include <utility>

struct libvlc_media_list_t;

namespace kordo {

class Media;

class MediaList {
public:
    // Several reads under one hold of the list's lock; valid only inside withLocked().
    class LockedView {
    public:
        qsizetype count() const;
        bool isEmpty() const { return count() == 0; }
        // The media at `index`, or nothing outside 0..<count().
        std::shared_ptr<Media> item(qsizetype index) const;

    private:
        friend class MediaList;
        explicit LockedView(libvlc_media_list_t* pointer)
            : m_pointer(pointer)
        {
        }
        libvlc_media_list_t* m_pointer;
    };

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

    // Runs `body` with a view of the list while holding its lock, released however `body` ends.
    template <typename Body>
    decltype(auto) withLocked(Body&& body) const
    {
        const Hold hold(m_pointer);
        return std::forward<Body>(body)(LockedView(m_pointer));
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

    explicit MediaList(libvlc_media_list_t* pointer)
        : m_pointer(pointer)
    {
    }

    libvlc_media_list_t* const m_pointer;
};

} // namespace kordo
