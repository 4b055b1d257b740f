#include "Kordo/Player/ABLoop.h"

#include "Kordo/Player/NativePlayerHandleLease.h"
#include "Kordo/Player/NativePlayerHandleLifetime.h"
#include "Kordo/Base/UtilityQueue.h"

#include <vlc/vlc.h>

#include <chrono>
#include <optional>

namespace kordo {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto pollInterval = std::chrono::milliseconds(10);

bool inputOver(libvlc_state_t state)
{
    return state == libvlc_NothingSpecial || state == libvlc_Stopped || state == libvlc_Ended || state == libvlc_Error;
}

// The playback time between two of the engine's reports: the last reported value, advanced by the
// time since it changed at the playback rate.
class TimeEstimate {
public:
    void forget() { m_last.reset(); }

    void observe(std::int64_t reported, Clock::time_point now)
    {
        if (!m_last || m_last->value != reported)
            m_last = Report{reported, now};
    }

    std::int64_t at(Clock::time_point now, float rate) const
    {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_last->at).count();
        return m_last->value + std::int64_t(double(elapsed) * double(rate));
    }

private:
    struct Report {
        std::int64_t value;
        Clock::time_point at;
    };
    std::optional<Report> m_last;
};

} // namespace

ABLoop::ABLoop(const std::shared_ptr<NativePlayerHandleLifetime>& lifetime, std::int64_t a, std::int64_t b)
    : m_shared(std::make_shared<Shared>())
{
    libvlc_media_player_t* player = lifetime->pointer();
    // The worker's own reference keeps the engine player alive for its last reads; the lease keeps
    // the handle from counting as released before the worker is done.
    libvlc_media_player_retain(player);
    auto lease = std::make_shared<NativePlayerHandleLease>(lifetime);
    UtilityQueue::async([shared = m_shared, player, lease, a, b] {
        TimeEstimate estimate;
        std::unique_lock lock(shared->mutex);
        while (!shared->wake.wait_for(lock, pollInterval, [&] { return shared->cancelled; })) {
            lock.unlock();
            const libvlc_state_t state = libvlc_media_player_get_state(player);
            if (inputOver(state)) {
                lock.lock();
                break;
            }
            const std::int64_t reported = libvlc_media_player_get_time(player);
            if (state != libvlc_Playing || reported < 0) {
                estimate.forget();
            } else {
                const auto now = Clock::now();
                estimate.observe(reported, now);
                if (estimate.at(now, libvlc_media_player_get_rate(player)) >= b) {
                    libvlc_media_player_set_time(player, a);
                    // The engine reads the new time at once; the estimate starts from there.
                    estimate.forget();
                    estimate.observe(a, now);
                }
            }
            lock.lock();
        }
        shared->active = false;
        lock.unlock();
        libvlc_media_player_release(player);
        lease->end();
    });
}

ABLoop::~ABLoop()
{
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->cancelled = true;
        m_shared->active = false;
    }
    m_shared->wake.notify_one();
}

bool ABLoop::isActive() const
{
    std::lock_guard lock(m_shared->mutex);
    return m_shared->active;
}

} // namespace kordo
