// Ends the program on SIGTERM, SIGINT and SIGHUP (a session logout, `kill`, Ctrl+C). The event loop is asked to
// quit, so that the program ends as when its last window closes. A GUI thread too busy to get there within
// quitPatience does not hold the end up, nor does an end that takes longer than endPatience once the event loop has
// quit: a thread of the object's own then finishes what is being saved and ends the process with the status a normal
// end gives (0).
//
// SIGPIPE, by default an end too, is ignored: a write to a pipe or socket whose reader has gone (the program's
// standard error read by a launcher that went away, a sound or display server that ended) fails with EPIPE, which
// the writer handles, instead of ending the player wherever it was.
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
    static constexpr std::chrono::milliseconds endPatience{5000};

    // One per process, made first of all: a signal that comes before quitEventLoopOnSignal() ends the process at once
    // with the status of an end by that signal, as nothing is open to be saved yet. `finishSaves` runs on the object's thread, while the GUI thread may be
    // anywhere, before the process is ended without the GUI thread.
    explicit TerminationSignals(std::function<void()> finishSaves);
    ~TerminationSignals();

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Once the application object exists and the program is to run: a signal quits its event loop from then on, and
    // one that came before it runs quits it as soon as it does.
    void quitEventLoopOnSignal();
    // The event loop has returned: the GUI thread is ending the program, so a signal no longer needs to reach it.
    void eventLoopEnded();

private:
    std::unique_ptr<QSocketNotifier> m_quitAsked;
    std::thread m_watcher;
};

} // namespace zivo
