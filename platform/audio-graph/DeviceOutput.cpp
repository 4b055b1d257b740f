/*
 * Forwards each call to one of two outputs, chosen again at every start and kept in an atomic
 * pointer that the render thread can read without a lock.
 */
#include "platform/audio-graph/DeviceOutput.h"

namespace zivo::audio {

DeviceOutput::~DeviceOutput()
{
    stop();
}

std::expected<void, std::string> DeviceOutput::start(AudioFormat format, RenderSource source)
{
    // What the other one holds is of another device: it goes at once.
    if (server_.connect()) {
        fallBack_.stop();
        active_.store(&server_);
    } else {
        server_.stop();
        active_.store(&fallBack_);
    }
    // The pointer is already switched here, so a render callback asking for latency() during the
    // start reaches the output that runs it.
    return active_.load()->start(format, source);
}

void DeviceOutput::stop()
{
    server_.stop();
    fallBack_.stop();
}

void DeviceOutput::stopUntilRestart()
{
    active_.load()->stopUntilRestart();
}

bool DeviceOutput::isRunning() const
{
    return active_.load()->isRunning();
}

bool DeviceOutput::isOffline() const
{
    return false;
}

std::chrono::nanoseconds DeviceOutput::latency() const
{
    return active_.load(std::memory_order_relaxed)->latency();
}

void DeviceOutput::setConfigurationChangeHandler(std::function<void()> handler)
{
    // Both get the handler, as either may become active later; only the last use may move it.
    server_.setConfigurationChangeHandler(handler);
    fallBack_.setConfigurationChangeHandler(std::move(handler));
}

} // namespace zivo::audio
