#include "ZIVOPlayer/Library/LibraryFileWriter.h"

#include "ZIVOPlayer/Library/LibraryFile.h"

#include <vector>

namespace zivo {

namespace {

// The writers alive; flushAll holds the lock while it flushes, so that none is destroyed meanwhile.
struct Writers {
    std::mutex mutex;
    std::vector<LibraryFileWriter*> alive;
};

Writers& writers()
{
    static Writers all;
    return all;
}

} // namespace

LibraryFileWriter::LibraryFileWriter(QString path)
    : m_path(std::move(path))
    , m_thread([this](std::stop_token stop) { run(stop); })
{
    const std::lock_guard lock(writers().mutex);
    writers().alive.push_back(this);
}

LibraryFileWriter::~LibraryFileWriter()
{
    // Flushed before it leaves the list: a flushAll that no longer finds it finds its last state written.
    flush();
    {
        const std::lock_guard lock(writers().mutex);
        std::erase(writers().alive, this);
    }
    m_thread.request_stop();
    m_thread.join();
}

void LibraryFileWriter::flushAll()
{
    const std::lock_guard lock(writers().mutex);
    for (LibraryFileWriter* writer : writers().alive)
        writer->flush();
}

void LibraryFileWriter::save(Encode encode)
{
    {
        const std::lock_guard lock(m_mutex);
        m_pending = std::move(encode);
    }
    m_changed.notify_all();
}

void LibraryFileWriter::flush()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending && !m_writing; });
}

void LibraryFileWriter::run(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_changed.wait(lock, stop, [this] { return m_pending.has_value(); }))
            return;
        const Encode encode = std::move(*m_pending);
        m_pending.reset();
        m_writing = true;
        lock.unlock();
        // A failed write leaves the file as it was; the next save writes the whole newest state.
        if (const auto text = encode())
            writeLibraryFile(m_path, *text);
        lock.lock();
        m_writing = false;
        m_changed.notify_all();
    }
}

} // namespace zivo
