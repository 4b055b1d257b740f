// What the engine's memory video callbacks see as their user data. The handle context belongs to one
// native player: it says where finished pictures go (the drawable's renderer and any further
// subscribers). Each video output that player opens gets an output context of its own from the
// setup, with the output's decode renderer and the one picture between its lock and its display.
//
// Each context carries one reference owned by the engine side. The handle context's is given up once
// the native player is released and no display callback is delivering, by whichever of the two comes
// last; an output context's at the output's clean-up. The contexts' locks are never held together,
// nor across a call into a renderer.
#pragma once

#include "Kordo/Base/Mutex.h"
#include "Kordo/Video/PixelBuffer.h"
#include "Kordo/Video/PixelBufferRenderer.h"
#include "Kordo/Video/PixelBufferSourceGeometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace kordo {

class PixelBufferRendererVoutCallbackContext;

// The first member of both contexts: the callbacks tell them apart by it.
class PixelBufferCallbackContextTag {
public:
    enum class Kind : std::uint32_t {
        handle = 0x4b484458,
        output = 0x4b4f5554,
    };

    Kind kind() const { return m_kind; }

protected:
    explicit PixelBufferCallbackContextTag(Kind kind)
        : m_kind(kind)
    {
    }

private:
    const Kind m_kind;
};

class PixelBufferRendererCallbackContext final : public PixelBufferCallbackContextTag,
                                                 public std::enable_shared_from_this<PixelBufferRendererCallbackContext> {
public:
    // Made with the engine side's reference held.
    static std::shared_ptr<PixelBufferRendererCallbackContext> make();
    // The context behind engine user data, or none when the data is something else.
    static PixelBufferRendererCallbackContext* fromOpaque(void* opaque);

    // The user data for the engine.
    void* opaque() { return static_cast<PixelBufferCallbackContextTag*>(this); }

    // Where pictures go: the drawable's renderer, and renderers that subscribe besides it.
    void setDrawableRenderer(std::shared_ptr<PixelBufferRenderer> renderer);
    void addSubscriber(std::shared_ptr<PixelBufferRenderer> renderer);
    void removeSubscriber(const PixelBufferRenderer* renderer);

    // A new output's context, or none once the native player is released.
    std::shared_ptr<PixelBufferRendererVoutCallbackContext> makeVoutContext(std::shared_ptr<PixelBufferRenderer> decodeRenderer,
                                                                           const PixelBufferSourceGeometry& geometry);
    // A display callback starts delivering: the renderers to deliver to, or none when pictures are
    // no longer wanted. Every begin that gave renderers is matched by an end.
    std::optional<std::vector<std::shared_ptr<PixelBufferRenderer>>> beginCallback();
    void endCallback();
    // The setup refused an output: the renderers report it. True for the first refusal since an
    // output last opened, as the engine asks again for every picture.
    bool outputRefused();
    void voutDidClean();
    // The native player is released: pictures go nowhere from now on.
    void nativePlayerHandleDidRelease();

    struct Counts {
        int activeCallbacks = 0;
        int openVoutCount = 0;
        bool nativePlayerHandleReleased = false;
        bool opaqueRetainReleased = false;
    };
    Counts counts() const;

private:
    PixelBufferRendererCallbackContext();

    struct State {
        std::shared_ptr<PixelBufferRenderer> drawableRenderer;
        std::vector<std::shared_ptr<PixelBufferRenderer>> subscribers;
        Counts counts;
        bool isRefusing = false;
        std::shared_ptr<PixelBufferRendererCallbackContext> engineReference;
    };

    Mutex<State> m_state;
};

class PixelBufferRendererVoutCallbackContext final : public PixelBufferCallbackContextTag {
public:
    static PixelBufferRendererVoutCallbackContext* fromOpaque(void* opaque);

    void* opaque() { return static_cast<PixelBufferCallbackContextTag*>(this); }
    const std::shared_ptr<PixelBufferRenderer>& decodeRenderer() const { return m_decodeRenderer; }
    const PixelBufferSourceGeometry& sourceGeometry() const { return m_sourceGeometry; }
    const std::shared_ptr<PixelBufferRendererCallbackContext>& handleContext() const { return m_handleContext; }

    // Makes `buffer` the pending picture in place of one never shown; false once cleaned up.
    bool setPendingPicture(std::shared_ptr<PixelBuffer> buffer);
    // The pending picture when it has this identifier (its pixels' address).
    std::shared_ptr<PixelBuffer> takePendingPicture(void* identifier);
    // Once: the output closed. Gives up the engine side's reference, which may be the last.
    void cleanUp();

private:
    friend class PixelBufferRendererCallbackContext;

    PixelBufferRendererVoutCallbackContext(std::shared_ptr<PixelBufferRenderer> decodeRenderer, const PixelBufferSourceGeometry& geometry,
                                           std::shared_ptr<PixelBufferRendererCallbackContext> handleContext);

    struct LifecycleState {
        bool isCleaned = false;
        std::shared_ptr<PixelBuffer> pendingPicture;
        std::shared_ptr<PixelBufferRendererVoutCallbackContext> engineReference;
    };

    const std::shared_ptr<PixelBufferRenderer> m_decodeRenderer;
    const PixelBufferSourceGeometry m_sourceGeometry;
    const std::shared_ptr<PixelBufferRendererCallbackContext> m_handleContext;
    Mutex<LifecycleState> m_lifecycleState;
};

} // namespace kordo
