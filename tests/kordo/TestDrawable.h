// A view of the tests' own that the engine draws into: it takes the decoded pictures in memory,
// counts them, keeps the grey level of each one's first pixel, and tells where it was destroyed.
#pragma once

#include "Kordo/Base/Mutex.h"
#include "Kordo/Player/Drawable.h"

#include <QCoreApplication>
#include <QThread>

#include <vlc/vlc.h>

#include <atomic>
#include <memory>
#include <vector>

namespace kordo::test {

class TestDrawable final : public Drawable {
public:
    // Outlives the view, so a test can look at how it ended.
    struct Record {
        std::atomic<int> frames{0};
        // In the order shown; the frame-numbers fixture shows its picture numbers so.
        kordo::Mutex<std::vector<int>> shades;
        std::atomic<bool> destroyed{false};
        std::atomic<bool> destroyedOnGuiThread{false};
    };

    explicit TestDrawable(std::shared_ptr<Record> record = std::make_shared<Record>())
        : m_record(std::move(record))
    {
    }

    ~TestDrawable() override
    {
        const QCoreApplication* application = QCoreApplication::instance();
        m_record->destroyedOnGuiThread = application && QThread::currentThread() == application->thread();
        m_record->destroyed = true;
    }

    const std::shared_ptr<Record>& record() const { return m_record; }

    void bindTo(libvlc_media_player_t* player) override
    {
        libvlc_video_set_callbacks(player, &lock, nullptr, &display, this);
        libvlc_video_set_format_callbacks(player, &setup, nullptr);
    }

private:
    static unsigned setup(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches, unsigned* lines)
    {
        auto* self = static_cast<TestDrawable*>(*opaque);
        chroma[0] = 'R';
        chroma[1] = 'V';
        chroma[2] = '3';
        chroma[3] = '2';
        pitches[0] = *width * 4;
        lines[0] = *height;
        self->m_pixels.assign(std::size_t(pitches[0]) * lines[0], 0);
        return 1;
    }

    static void* lock(void* opaque, void** planes)
    {
        planes[0] = static_cast<TestDrawable*>(opaque)->m_pixels.data();
        return nullptr;
    }

    static void display(void* opaque, void*)
    {
        auto* self = static_cast<TestDrawable*>(opaque);
        // Red, the third byte of a pixel, is the grey level of a grey picture.
        const int shade = self->m_pixels.size() > 2 ? self->m_pixels[2] : 0;
        self->m_record->shades.withLock([&](std::vector<int>& shades) { shades.push_back(shade); });
        ++self->m_record->frames;
    }

    const std::shared_ptr<Record> m_record;
    // Written by the format setup and drawn into by the engine's video thread only.
    std::vector<unsigned char> m_pixels;
};

} // namespace kordo::test
