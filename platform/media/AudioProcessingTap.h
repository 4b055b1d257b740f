// An audio processing tap: a GStreamer audio filter element of our own that hands every buffer of raw
// audio to a client's callbacks, in place, on the streaming thread. The element type is registered
// with GStreamer once, statically ("zivoaudiotap"); a player takes a tap as its audio filter.
//
// The client's callbacks follow the tap's life: `init` once when the tap is made, `prepare` whenever
// the stream's format is settled (again after a change), `process` for each buffer, `unprepare` when
// the stream ends or the format changes, and `finalize` when the last holder of the tap lets go. GStreamer
// calls prepare, process and unprepare one at a time, never concurrently.
#pragma once

#include <cstddef>
#include <memory>

typedef struct _GstElement GstElement;

namespace zivo::media {

struct AudioStreamFormat {
    double sampleRate = 0;
    unsigned channelsPerFrame = 0;
    unsigned bitsPerChannel = 0;
    bool isFloat = false;
    bool isNonInterleaved = false;
};

// One block of samples: interleaved frames of `channels` channels, or a single channel's samples.
struct AudioBuffer {
    unsigned channels = 0;
    std::size_t bytes = 0;
    void* data = nullptr;
};

// The buffers of one processed block: one buffer when interleaved, one per channel otherwise. The
// list is fixed in size so that nothing is allocated per buffer; streams of more channels pass by.
struct AudioBufferList {
    static constexpr unsigned capacity = 64;
    unsigned count = 0;
    AudioBuffer buffers[capacity];
};

struct AudioProcessingTapCallbacks {
    void* clientInfo = nullptr;
    // Returns the storage handed to every other callback.
    void* (*init)(void* clientInfo) = nullptr;
    void (*finalize)(void* storage) = nullptr;
    void (*prepare)(void* storage, const AudioStreamFormat& format) = nullptr;
    void (*unprepare)(void* storage) = nullptr;
    void (*process)(void* storage, AudioBufferList& buffers, std::size_t frameCount) = nullptr;
};

class AudioProcessingTap {
public:
    // Calls `init` at once. Every callback must be set.
    static std::shared_ptr<AudioProcessingTap> create(const AudioProcessingTapCallbacks& callbacks);

    ~AudioProcessingTap();
    AudioProcessingTap(const AudioProcessingTap&) = delete;
    AudioProcessingTap& operator=(const AudioProcessingTap&) = delete;

    // The element; the tap holds one reference to it, a pipeline that uses it another.
    GstElement* element() const { return m_element; }

private:
    explicit AudioProcessingTap(GstElement* element);

    GstElement* const m_element;
};

} // namespace zivo::media
