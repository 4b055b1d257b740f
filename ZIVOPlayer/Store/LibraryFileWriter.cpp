#include "ZIVOPlayer/Store/LibraryFileWriter.h"

#include "ZIVOPlayer/Store/LibraryFile.h"

#include <algorithm>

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

LibraryFileWriter::LibraryFileWriter(std::vector<QString> paths, Report report)
    : m_report(std::move(report))
{
    for (QString& path : paths) {
        removeLeftoverTemporaries(path);
        m_files.push_back({std::move(path), std::nullopt});
    }
    m_thread = std::jthread([this](std::stop_token stop) { run(stop); });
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

void LibraryFileWriter::save(std::size_t file, Encode encode)
{
    {
        const std::lock_guard lock(m_mutex);
        m_files.at(file).pending = std::move(encode);
        m_due = true;
    }
    m_changed.notify_all();
}

void LibraryFileWriter::flush()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_due && !m_writing; });
}

void LibraryFileWriter::run(std::stop_token stop)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (!m_changed.wait(lock, stop, [this] { return m_due; }))
            return;
        m_due = false;
        m_writing = true;
        for (;;) {
            // Looked up afresh after every write: a save handed over meanwhile to an earlier file goes first.
            const auto file = std::ranges::find_if(m_files, [](const File& each) { return each.pending.has_value(); });
            if (file == m_files.end())
                break;
            Encode encode = std::move(*file->pending);
            file->pending.reset();
            lock.unlock();
            std::error_code error;
            if (const auto text = encode()) {
                error = writeLibraryFile(file->path, *text);
                m_report(file->path, error);
            }
            lock.lock();
            if (error) {
                if (!file->pending)
                    file->pending = std::move(encode);
                break;
            }
        }
        m_writing = false;
        m_changed.notify_all();
    }
}

} // namespace zivo
