// Engine log messages as LogEntry streams. The engine's log callback is installed only while some
// stream exists, and a message is turned into strings only when some stream wants its level.
#pragma once

#include "Kordo/Base/Broadcaster.h"
#include "Kordo/Base/LogEntry.h"
#include "Kordo/Base/Mutex.h"

#include <QStringView>

#include <functional>
#include <memory>

struct libvlc_instance_t;

namespace kordo {

class LogBroadcaster {
public:
    // Installs the engine callback that hands messages to handleEngineMessage with `opaque`; returns
    // the context to uninstall it with, or null when nothing could be installed.
    using InstallBridge = std::function<void*(libvlc_instance_t* instance, void* opaque)>;
    using UninstallBridge = std::function<void(libvlc_instance_t* instance, void* context)>;

    // Installs nothing yet. `instancePointer` is not owned: its owner finishes the broadcaster and
    // waits for its pending reconciliation before releasing the engine instance.
    LogBroadcaster(libvlc_instance_t* instancePointer, InstallBridge installBridge,
                   UninstallBridge uninstallBridge);

    LogBroadcaster(const LogBroadcaster&) = delete;
    LogBroadcaster& operator=(const LogBroadcaster&) = delete;

    Broadcaster<LogEntry>& broadcaster() { return *m_broadcaster; }

    // The engine side: `opaque` is the broadcaster given to the install bridge, `level` the engine's
    // number, `module` null when the engine names none. Called on engine threads.
    static void handleEngineMessage(void* opaque, int level, const char* module, const char* message);

    // The level an entry is reported at: errors the engine is known to raise harmlessly are warnings.
    static LogLevel demoted(LogLevel level, QStringView message);

private:
    struct Installation;

    std::shared_ptr<Installation> m_installation;
    std::shared_ptr<Broadcaster<LogEntry>> m_broadcaster;
};

} // namespace kordo
