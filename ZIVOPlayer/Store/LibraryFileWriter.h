// Saves the library's files off the GUI thread, on a writer of their own: each save hands over the newest state of
// one file, and states that a newer one replaces before they are written are skipped, so a burst of edits costs one
// write. The files are written in the order they are given, the earliest file with a state waiting first: a later
// file (the playlists) never goes to disk while an earlier one (the items it names) still waits, so a kill between
// two writes cannot leave the playlists naming items that the library file lacks. A file on disk is always one whole
// state, and the newest once the writer is idle.
#pragma once

#include <QByteArray>
#include <QString>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace zivo {

class LibraryFileWriter {
public:
    // Gives the text of one state, or nothing when it cannot be encoded (nothing is written then).
    using Encode = std::function<std::optional<QByteArray>()>;
    // Told on the writer's thread of every write, with no error when it was made. After a failure the old file
    // stays, and the state is written again with the next save of any file; until then no later file is written.
    using Report = std::function<void(const QString& path, std::error_code error)>;

    // Removes what saves cut short by the end of an earlier process left beside the files.
    LibraryFileWriter(std::vector<QString> paths, Report report);
    // Writes what is still waiting before it returns.
    ~LibraryFileWriter();

    LibraryFileWriter(const LibraryFileWriter&) = delete;
    LibraryFileWriter& operator=(const LibraryFileWriter&) = delete;

    // `file` is the index of its path. `encode` runs on the writer's thread: it must own (or share immutably) what
    // it reads, or take a snapshot of it when it runs, which then holds every change saved before.
    void save(std::size_t file, Encode encode);
    // Waits until every state handed over so far has been written, or a write has failed.
    void flush();
    // Flushes every writer of the process. Safe from any thread, also while writers are made and destroyed.
    static void flushAll();

private:
    struct File {
        QString path;
        std::optional<Encode> pending;
    };

    void run(std::stop_token stop);

    const Report m_report;
    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::vector<File> m_files;
    // A state was handed over since the writer last looked.
    bool m_due = false;
    bool m_writing = false;
    std::jthread m_thread;
};

} // namespace zivo
