// Saves one library file off the GUI thread: each save hands over the newest state, and a writer of its own encodes
// and writes it. States that a newer one replaces before they are written are skipped, so a burst of edits costs one
// write; the file on disk is always one whole state, and the newest once the writer is idle.
#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace zivo {

class LibraryFileWriter {
public:
    // Gives the text of one state, or nothing when it cannot be encoded (nothing is written then).
    using Encode = std::function<std::optional<QByteArray>()>;

    explicit LibraryFileWriter(QString path);
    // Writes what is still waiting before it returns.
    ~LibraryFileWriter();

    LibraryFileWriter(const LibraryFileWriter&) = delete;
    LibraryFileWriter& operator=(const LibraryFileWriter&) = delete;

    // `encode` runs on the writer's thread: it must own (or share immutably) what it reads.
    void save(Encode encode);
    // Waits until every state handed over so far has been written, or its write has failed.
    void flush();
    // Flushes every writer of the process. Safe from any thread, also while writers are made and destroyed.
    static void flushAll();

private:
    void run(std::stop_token stop);

    const QString m_path;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::optional<Encode> m_pending;
    bool m_writing = false;
    std::jthread m_thread;
};

} // namespace zivo
