// A view of the tests' own that the engine draws into: its native player's output takes the decoded
// pictures in memory and hands each to the drawable it is pointed at, which counts them, keeps the
// grey level of each one's first pixel (and shows them to an inspector when it has one), and tells
// how often it was given and where it was destroyed.
#pragma once

#include "Kordo/Base/Mutex.h"
#include "Kordo/Player/Drawable.h"
#include "Kordo/Player/NativePlayerHandleLifetime.h"

#include <QCoreApplication>
#include <QThread>

#include <vlc/vlc.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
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
        // How often an output was pointed at the view.
        std::atomic<int> binds{0};
        std::atomic<bool> destroyed{false};
        std::atomic<bool> destroyedOnGuiThread{false};
    };

    // Sees each picture, RV32, on the engine's video thread.
    using Inspector = std::function<void(const std::uint8_t* pixels, unsigned width, unsigned height)>;

    explicit TestDrawable(std::shared_ptr<Record> record = std::make_shared<Record>(), Inspector inspector = {})
        : m_record(std::move(record))
        , m_inspector(std::move(inspector))
    {
    }

    ~TestDrawable() override
    {
        const QCoreApplication* application = QCoreApplication::instance();
        m_record->destroyedOnGuiThread = application && QThread::currentThread() == application->thread();
        m_record->destroyed = true;
    }

    const std::shared_ptr<Record>& record() const { return m_record; }

    std::shared_ptr<NativeVideoOutput> makeVideoOutput(NativePlayerHandleLifetime& handle) override
    {
        return std::make_shared<Output>(handle.pointer());
    }

private:
    // One native player's callbacks; the pictures go to whichever view it is pointed at.
    class Output final : public NativeVideoOutput {
    public:
        explicit Output(libvlc_media_player_t* player)
        {
            libvlc_video_set_callbacks(player, &lock, nullptr, &display, this);
            libvlc_video_set_format_callbacks(player, &setup, nullptr);
        }

        void setDrawable(std::shared_ptr<Drawable> drawable) override
        {
            auto view = std::dynamic_pointer_cast<TestDrawable>(drawable);
            if (view)
                ++view->m_record->binds;
            // The former view is let go of outside the lock.
            m_view.withLock([&](std::shared_ptr<TestDrawable>& current) { std::swap(current, view); });
        }

    private:
        static unsigned setup(void** opaque, char* chroma, unsigned* width, unsigned* height, unsigned* pitches, unsigned* lines)
        {
            auto* self = static_cast<Output*>(*opaque);
            std::copy_n("RV32", 4, chroma);
            pitches[0] = *width * 4;
            lines[0] = *height;
            self->m_width = *width;
            self->m_height = *height;
            self->m_pixels.assign(std::size_t(pitches[0]) * lines[0], 0);
            return 1;
        }

        static void* lock(void* opaque, void** planes)
        {
            planes[0] = static_cast<Output*>(opaque)->m_pixels.data();
            return nullptr;
        }

        static void display(void* opaque, void*)
        {
            auto* self = static_cast<Output*>(opaque);
            const auto view = self->m_view.withLock([](const std::shared_ptr<TestDrawable>& current) { return current; });
            if (!view)
                return;
            if (view->m_inspector)
                view->m_inspector(self->m_pixels.data(), self->m_width, self->m_height);
            // Red, the third byte of a pixel, is the grey level of a grey picture.
            const int shade = self->m_pixels.size() > 2 ? self->m_pixels[2] : 0;
            view->m_record->shades.withLock([&](std::vector<int>& shades) { shades.push_back(shade); });
            ++view->m_record->frames;
        }

        Mutex<std::shared_ptr<TestDrawable>> m_view;
        // Written by the format setup and drawn into by the engine's video thread only.
        std::vector<std::uint8_t> m_pixels;
        unsigned m_width = 0;
        unsigned m_height = 0;
    };

    const std::shared_ptr<Record> m_record;
    const Inspector m_inspector;
};

} // namespace kordo::test
