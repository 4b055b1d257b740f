#include "platform/audio-graph/SdlOutput.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>
#include <utility>

namespace zivo::audio {

namespace {

constexpr auto watchInterval = std::chrono::milliseconds(200);

// SDL's audio subsystem keeps one count of users and one device table for the process, unguarded: an
// output closing on one thread while another opens would clear the state the new device's thread runs on.
// Every call into it but the render callback takes this lock; the callback never does, so a close that
// waits for the callback cannot wait on it.
std::mutex& sdlAudioLock()
{
    static std::mutex lock;
    return lock;
}

// Every output device by name: a device that comes or goes is a change. The default device is not asked
// for: SDL's sound-server backend frees the default's name on its own thread while SDL_GetDefaultAudioInfo
// copies it, and the sound server moves a stream opened on its default to a new default by itself.
std::string outputDevices()
{
    const std::lock_guard lock(sdlAudioLock());
    std::string devices;
    const int count = SDL_GetNumAudioDevices(0);
    for (int i = 0; i < count; ++i) {
        const char* other = SDL_GetAudioDeviceName(i, 0);
        devices.append("\n").append(other ? other : "");
    }
    return devices;
}

// SDL keeps what it stores per thread (the last error's text) until the thread ends, and frees it then only
// for threads of its own: the threads that call it here give theirs back before they leave it.
struct ThreadStorageRelease {
    ~ThreadStorageRelease() { SDL_TLSCleanup(); }
};

bool deviceStopped(SDL_AudioDeviceID device)
{
    const std::lock_guard lock(sdlAudioLock());
    return SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_STOPPED;
}

} // namespace

int SdlOutput::callbackFrames(int sampleRate)
{
    constexpr std::int64_t referenceFrames = 1024;
    constexpr std::int64_t referenceRate = 44100;
    const std::int64_t frames = (std::int64_t{std::max(sampleRate, 1)} * referenceFrames + referenceRate - 1) / referenceRate;
    // SDL counts a callback's frames in 16 bits.
    return static_cast<int>(std::min<std::int64_t>(frames, std::numeric_limits<Uint16>::max()));
}

SdlOutput::~SdlOutput()
{
    stop();
}

std::expected<void, std::string> SdlOutput::start(AudioFormat format, RenderSource source)
{
    const ThreadStorageRelease release;
    stopUntilRestart();
    if (format.sampleRate < 1 || format.channels <= 0 || format.channels > 8 || !source.render) {
        closeHeld();
        return std::unexpected(std::string("the device cannot take this format"));
    }
    std::unique_lock lock(sdlAudioLock());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        std::string error = SDL_GetError();
        lock.unlock();
        closeHeld();
        return std::unexpected(std::move(error));
    }
    auto stream = std::make_unique<Stream>();
    stream->source = source;
    stream->channels = format.channels;
    SDL_AudioSpec wanted{};
    wanted.freq = static_cast<int>(std::lround(format.sampleRate));
    wanted.format = AUDIO_F32SYS;
    wanted.channels = static_cast<Uint8>(format.channels);
    wanted.samples = static_cast<Uint16>(callbackFrames(wanted.freq));
    wanted.callback = &SdlOutput::callback;
    wanted.userdata = stream.get();
    SDL_AudioSpec obtained{};
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        std::string error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        lock.unlock();
        closeHeld();
        return std::unexpected(std::move(error));
    }
    latency_.store((std::chrono::nanoseconds(std::chrono::seconds(obtained.samples)) / obtained.freq).count());
    SDL_PauseAudioDevice(device, 0);
    lock.unlock();
    closeHeld();
    stream_ = std::move(stream);
    devices_ = outputDevices();
    device_.store(device);
    watcher_ = std::jthread([this, device](std::stop_token stop) { watch(stop, device); });
    return {};
}

void SdlOutput::stop()
{
    stopUntilRestart();
    closeHeld();
}

void SdlOutput::stopUntilRestart()
{
    const SDL_AudioDeviceID device = device_.exchange(0);
    // Nothing opened, nothing to give back: SDL is not even loaded until a device opens.
    if (device == 0)
        return;
    const ThreadStorageRelease release;
    // The stop request wakes the watcher's wait.
    watcher_.request_stop();
    watcher_.join();
    closeHeld();
    const std::lock_guard lock(sdlAudioLock());
    // Waits for a callback under way to finish.
    SDL_LockAudioDevice(device);
    stream_->held.store(true, std::memory_order_relaxed);
    SDL_UnlockAudioDevice(device);
    heldDevice_ = device;
    heldStream_ = std::move(stream_);
}

void SdlOutput::closeHeld()
{
    if (heldDevice_ == 0)
        return;
    const ThreadStorageRelease release;
    const std::lock_guard lock(sdlAudioLock());
    // Returns once the callback has finished for good.
    SDL_CloseAudioDevice(std::exchange(heldDevice_, 0));
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    heldStream_.reset();
}

bool SdlOutput::isRunning() const
{
    const SDL_AudioDeviceID device = device_.load();
    if (device == 0)
        return false;
    const ThreadStorageRelease release;
    const std::lock_guard lock(sdlAudioLock());
    return SDL_GetAudioDeviceStatus(device) == SDL_AUDIO_PLAYING;
}

bool SdlOutput::isOffline() const
{
    return false;
}

std::chrono::nanoseconds SdlOutput::latency() const
{
    return std::chrono::nanoseconds(latency_.load(std::memory_order_relaxed));
}

void SdlOutput::setConfigurationChangeHandler(std::function<void()> handler)
{
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void SdlOutput::callback(void* stream, std::uint8_t* bytes, int length)
{
    const auto& playing = *static_cast<const Stream*>(stream);
    if (playing.held.load(std::memory_order_relaxed)) {
        std::fill(bytes, bytes + length, std::uint8_t{0});
        return;
    }
    const int frames = length / static_cast<int>(sizeof(float)) / playing.channels;
    playing.source.render(playing.source.context, reinterpret_cast<float*>(bytes), frames);
}

void SdlOutput::watch(std::stop_token stop, std::uint32_t device)
{
    const ThreadStorageRelease release;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait_for(lock, stop, watchInterval, [] { return false; });
        if (stop.stop_requested())
            return;
        lock.unlock();
        const bool changed = deviceStopped(device) || outputDevices() != devices_;
        if (changed) {
            std::function<void()> handler;
            {
                std::lock_guard guard(mutex_);
                handler = handler_;
            }
            if (handler)
                handler();
            return;
        }
        lock.lock();
    }
}

} // namespace zivo::audio
