// Ends the program on SIGTERM, SIGINT and SIGHUP (a session logout, `kill`, Ctrl+C). The event loop is asked to
// quit, so that the program ends as when its last window closes. A GUI thread too busy to get there within
// quitPatience does not hold the end up: a thread of the object's own then finishes what is being saved and ends
// the process with the status a normal end gives (0).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class QSocketNotifier;

namespace zivo {

class TerminationSignals {
public:
    static constexpr std::chrono::milliseconds quitPatience{500};

    // One per process; needs the application object. `finishSaves` runs on the object's thread, while the GUI
    // thread may be anywhere, before the process is ended without the GUI thread.
    explicit TerminationSignals(std::function<void()> finishSaves);
    ~TerminationSignals();

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_quitAsked;
    std::thread m_watcher;
};

} // namespace zivo
