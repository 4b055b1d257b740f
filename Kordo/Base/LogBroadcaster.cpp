/*
 * Connects the engine's log callback to a Broadcaster of LogEntry values. The broadcaster stores
 * two hooks, one that installs the callback and one that removes it, and both work on a shared
 * Installation. While installed, the engine passes each message to handleEngineMessage with the
 * broadcaster's address; the message is filtered by level, converted to strings, demoted if
 * harmless and then broadcast.
 */
#include "Kordo/Base/LogBroadcaster.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace kordo {

namespace {

constexpr std::int64_t defaultBufferSize = 128;

// Compared with the whole message, so a text with anything added before or after it stays an
// error.
constexpr std::array<QStringView, 6> harmlessErrors = {
    u"Failed to create video converter",
    u"buffer deadlock prevented",
    u"provided view container is nil",
    u"Creating UIView window provider failed",
    u"Initialization failed: UPNP_E_INVALID_INTERFACE",
    u"no suitable renderer discovery module for 'upnp_renderer'",
};

} // namespace

// Shared by both hooks, so they need no pointer to the LogBroadcaster and still work if it is
// destroyed first. While installed, the broadcaster owns the hooks, they own this object and
// `selfBox` owns the broadcaster; uninstall() breaks that cycle.
struct LogBroadcaster::Installation {
    struct State {
        void* bridgeContext = nullptr;
        // Keeps the broadcaster, which the engine callback reaches by its address, alive while the
        // callback is installed.
        std::shared_ptr<Broadcaster<LogEntry>> selfBox;
    };

    Installation(libvlc_instance_t* instancePointer, InstallBridge installBridge, UninstallBridge uninstallBridge)
        : instancePointer(instancePointer)
        , installBridge(std::move(installBridge))
        , uninstallBridge(std::move(uninstallBridge))
    {
    }

    Mutex<State> state;
    libvlc_instance_t* const instancePointer;
    const InstallBridge installBridge;
    const UninstallBridge uninstallBridge;

    void install(const std::weak_ptr<Broadcaster<LogEntry>>& box)
    {
        // Empty when the broadcaster is already gone; nothing is installed then. Otherwise this
        // strong reference keeps the address valid while the bridge receives it.
        std::shared_ptr<Broadcaster<LogEntry>> broadcaster = box.lock();
        if (!broadcaster)
            return;
        void* context = installBridge(instancePointer, broadcaster.get());
        if (!context)
            return;
        state.withLock([&](State& current) {
            current.bridgeContext = context;
            current.selfBox = std::move(broadcaster);
        });
    }

    void uninstall()
    {
        // Takes the state out under the lock and calls the bridge after releasing it. A second
        // call finds a null context and does nothing.
        State installed = state.withLock([](State& current) { return std::exchange(current, State{}); });
        if (installed.bridgeContext)
            uninstallBridge(instancePointer, installed.bridgeContext);
        // `installed.selfBox` goes only now: no engine callback is running any more.
    }
};

LogBroadcaster::LogBroadcaster(libvlc_instance_t* instancePointer, InstallBridge installBridge,
                               UninstallBridge uninstallBridge)
    : m_installation(
        std::make_shared<Installation>(instancePointer, std::move(installBridge), std::move(uninstallBridge)))
{
    // The hooks reach the broadcaster weakly: it stores them, so a strong reference would keep it
    // alive for ever.
    auto box = std::make_shared<std::weak_ptr<Broadcaster<LogEntry>>>();
    m_broadcaster = std::make_shared<Broadcaster<LogEntry>>(
        defaultBufferSize, [installation = m_installation, box] { installation->install(*box); },
        [installation = m_installation] { installation->uninstall(); });
    *box = m_broadcaster;
}

void LogBroadcaster::handleEngineMessage(void* opaque, int level, const char* module, const char* message)
{
    if (!opaque || !message)
        return;
    const std::optional<LogLevel> mapped = logLevel(level);
    if (!mapped)
        return;
    auto& broadcaster = *static_cast<Broadcaster<LogEntry>*>(opaque);
    // Asks with empty texts, so an unwanted message costs no UTF-8 conversion. The level here is
    // the one before demotion, which needs the decoded message.
    if (!broadcaster.hasSubscriberAccepting(LogEntry{*mapped, {}, {}}))
        return;

    LogEntry entry{*mapped, QString::fromUtf8(message), module ? QString::fromUtf8(module) : QString()};
    entry.level = demoted(entry.level, entry.message);
    broadcaster.broadcast(entry);
}

LogLevel LogBroadcaster::demoted(LogLevel level, QStringView message)
{
    if (level != LogLevel::error)
        return level;
    static constexpr QStringView unsupportedSuffix = u"' is not supported";
    // For example, "'abcd' is not supported" starts with a quote and ends with the suffix, so it
    // becomes a warning.
    if (message.startsWith(u'\'') && message.endsWith(unsupportedSuffix))
        return LogLevel::warning;
    for (QStringView harmless : harmlessErrors) {
        if (message == harmless)
            return LogLevel::warning;
    }
    return LogLevel::error;
}

} // namespace kordo
