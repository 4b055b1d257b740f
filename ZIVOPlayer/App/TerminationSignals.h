// Turns SIGTERM, SIGINT and SIGHUP into a normal quit of the event loop, so that what is still being saved is
// written before the process ends (a session logout or `kill` ends the program like its last window closing).
#pragma once

#include <QSocketNotifier>

#include <memory>

namespace zivo {

class TerminationSignals {
public:
    // One per process; needs the application object.
    TerminationSignals();
    ~TerminationSignals();

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace zivo
