/*
 * Routes finished pictures to the renderers and keeps the callbacks' user data alive through
 * self-references. The handle context comes first and opens an output context for each video
 * output; a picture is parked in the output context at lock, taken out at display and delivered to
 * the renderers that beginCallback copies out. Each context guards its changing state with its own
 * mutex. An engine-side self-reference is moved to a local declared before the lock, so that if it
 * is the last one, the context and its mutex are destroyed only after the lock is released.
 */
#include "Kordo/Video/PixelBufferRendererCallbackContext.h"

#include <algorithm>
#include <utility>

namespace kordo {

namespace {

// The cast must name the tag type, because that is the pointer opaque() turned into void*. Null
// and a tag of the other kind both give null, so a callback handed the wrong context does nothing.
PixelBufferCallbackContextTag* tagOf(void* opaque, PixelBufferCallbackContextTag::Kind kind)
{
    auto* tag = static_cast<PixelBufferCallbackContextTag*>(opaque);
    return tag && tag->kind() == kind ? tag : nullptr;
}

} // namespace

PixelBufferRendererCallbackContext::PixelBufferRendererCallbackContext()
    : PixelBufferCallbackContextTag(Kind::handle)
{
}

std::shared_ptr<PixelBufferRendererCallbackContext> PixelBufferRendererCallbackContext::make()
{
    std::shared_ptr<PixelBufferRendererCallbackContext> context(new PixelBufferRendererCallbackContext);
    // The context points at itself here, so it outlives the caller's copy. The cycle is broken
    // only by endCallback or nativePlayerHandleDidRelease; without one of them the context would
    // never be freed.
    context->m_state.withLock([&](State& state) { state.engineReference = context; });
    return context;
}

PixelBufferRendererCallbackContext* PixelBufferRendererCallbackContext::fromOpaque(void* opaque)
{
    return static_cast<PixelBufferRendererCallbackContext*>(tagOf(opaque, Kind::handle));
}

// Once the native player is released the new renderer is ignored, so a late call cannot refill the
// state that the release emptied. The replaced renderer leaves through `previous`, after the lock.
// Null is accepted and means no drawable.
void PixelBufferRendererCallbackContext::setDrawableRenderer(std::shared_ptr<PixelBufferRenderer> renderer)
{
    std::shared_ptr<PixelBufferRenderer> previous;
    m_state.withLock([&](State& state) {
        if (!state.counts.nativePlayerHandleReleased)
            previous = std::exchange(state.drawableRenderer, std::move(renderer));
    });
}

void PixelBufferRendererCallbackContext::addSubscriber(std::shared_ptr<PixelBufferRenderer> renderer)
{
    m_state.withLock([&](State& state) {
        // A renderer already in the list is not added twice, as it would then get each picture
        // twice.
        if (!state.counts.nativePlayerHandleReleased && std::ranges::find(state.subscribers, renderer) == state.subscribers.end())
            state.subscribers.push_back(std::move(renderer));
    });
}

void PixelBufferRendererCallbackContext::removeSubscriber(const PixelBufferRenderer* renderer)
{
    std::vector<std::shared_ptr<PixelBufferRenderer>> removed;
    m_state.withLock([&](State& state) {
        const auto gone = std::ranges::remove_if(state.subscribers, [&](const auto& each) { return each.get() == renderer; });
        removed.assign(gone.begin(), gone.end());
        state.subscribers.erase(gone.begin(), gone.end());
    });
}

std::shared_ptr<PixelBufferRendererVoutCallbackContext> PixelBufferRendererCallbackContext::makeVoutContext(
    std::shared_ptr<PixelBufferRenderer> decodeRenderer, const PixelBufferSourceGeometry& geometry)
{
    // The check and the count share one locked step, so a release cannot slip between them. An
    // opened output also ends a run of refusals, which makes the next refusal count as the first
    // again.
    const bool open = m_state.withLock([](State& state) {
        if (state.counts.nativePlayerHandleReleased || state.counts.opaqueRetainReleased)
            return false;
        ++state.counts.openVoutCount;
        state.isRefusing = false;
        return true;
    });
    if (!open)
        return nullptr;
    std::shared_ptr<PixelBufferRendererVoutCallbackContext> context(
        new PixelBufferRendererVoutCallbackContext(std::move(decodeRenderer), geometry, shared_from_this()));
    // The output context holds itself until cleanUp, since the engine keeps only a raw pointer to
    // it.
    context->m_lifecycleState.withLock([&](PixelBufferRendererVoutCallbackContext::LifecycleState& state) { state.engineReference = context; });
    return context;
}

std::optional<std::vector<std::shared_ptr<PixelBufferRenderer>>> PixelBufferRendererCallbackContext::beginCallback()
{
    return m_state.withLock([](State& state) -> std::optional<std::vector<std::shared_ptr<PixelBufferRenderer>>> {
        // Nothing is counted on this path, so a caller that gets no list must not call
        // endCallback. An empty list is different: it was counted and needs its end.
        if (state.counts.opaqueRetainReleased)
            return std::nullopt;
        ++state.counts.activeCallbacks;
        std::vector<std::shared_ptr<PixelBufferRenderer>> renderers;
        // One extra place for the drawable's renderer, which goes ahead of the subscribers. The
        // copies keep the renderers alive during delivery even if they are removed meanwhile.
        renderers.reserve(state.subscribers.size() + 1);
        if (state.drawableRenderer)
            renderers.push_back(state.drawableRenderer);
        renderers.insert(renderers.end(), state.subscribers.begin(), state.subscribers.end());
        return renderers;
    });
}

void PixelBufferRendererCallbackContext::endCallback()
{
    std::shared_ptr<PixelBufferRendererCallbackContext> engineReference;
    m_state.withLock([&](State& state) {
        --state.counts.activeCallbacks;
        // The last delivery to finish after the player's release gives up the self-reference. With
        // two callbacks active at the release, the first end goes from 2 to 1 and keeps it; the
        // second reaches 0 and lets it go.
        if (state.counts.activeCallbacks == 0 && state.counts.nativePlayerHandleReleased && !state.counts.opaqueRetainReleased) {
            state.counts.opaqueRetainReleased = true;
            engineReference = std::move(state.engineReference);
        }
    });
}

bool PixelBufferRendererCallbackContext::outputRefused()
{
    std::vector<std::shared_ptr<PixelBufferRenderer>> renderers;
    const bool isFirst = m_state.withLock([&](State& state) {
        if (state.drawableRenderer)
            renderers.push_back(state.drawableRenderer);
        renderers.insert(renderers.end(), state.subscribers.begin(), state.subscribers.end());
        // The exchange returns the old flag: false on the first refusal, so the result is true,
        // and true on later ones until makeVoutContext clears it.
        return !std::exchange(state.isRefusing, true);
    });
    // The renderers are called from the copied list, outside the lock, so a renderer may call back
    // into this context without deadlock.
    for (const auto& renderer : renderers)
        renderer->reportOutputRefused();
    return isFirst;
}

void PixelBufferRendererCallbackContext::voutDidClean()
{
    // The count stops at 0: 2 becomes 1, but 0 stays 0.
    m_state.withLock([](State& state) { state.counts.openVoutCount = std::max(state.counts.openVoutCount - 1, 0); });
}

void PixelBufferRendererCallbackContext::nativePlayerHandleDidRelease()
{
    std::shared_ptr<PixelBufferRendererCallbackContext> engineReference;
    std::shared_ptr<PixelBufferRenderer> drawableRenderer;
    std::vector<std::shared_ptr<PixelBufferRenderer>> subscribers;
    m_state.withLock([&](State& state) {
        // The self-reference is already gone, so a repeated call changes nothing.
        if (state.counts.opaqueRetainReleased)
            return;
        state.counts.nativePlayerHandleReleased = true;
        drawableRenderer = std::move(state.drawableRenderer);
        subscribers = std::exchange(state.subscribers, {});
        // With a delivery still running the self-reference stays, and endCallback gives it up
        // instead. Exactly one of the two does so, because both test and set opaqueRetainReleased
        // under the lock.
        if (state.counts.activeCallbacks == 0) {
            state.counts.opaqueRetainReleased = true;
            engineReference = std::move(state.engineReference);
        }
    });
}

PixelBufferRendererCallbackContext::Counts PixelBufferRendererCallbackContext::counts() const
{
    return m_state.withLock([](const State& state) { return state.counts; });
}

// The output holds the handle context strongly, so handleContext() stays usable until the output
// context itself goes. The handle context only counts its outputs and never points back, so no
// cycle forms between them.
PixelBufferRendererVoutCallbackContext::PixelBufferRendererVoutCallbackContext(std::shared_ptr<PixelBufferRenderer> decodeRenderer,
                                                                               const PixelBufferSourceGeometry& geometry,
                                                                               std::shared_ptr<PixelBufferRendererCallbackContext> handleContext)
    : PixelBufferCallbackContextTag(Kind::output)
    , m_decodeRenderer(std::move(decodeRenderer))
    , m_sourceGeometry(geometry)
    , m_handleContext(std::move(handleContext))
{
}

PixelBufferRendererVoutCallbackContext* PixelBufferRendererVoutCallbackContext::fromOpaque(void* opaque)
{
    return static_cast<PixelBufferRendererVoutCallbackContext*>(tagOf(opaque, Kind::output));
}

bool PixelBufferRendererVoutCallbackContext::setPendingPicture(std::shared_ptr<PixelBuffer> buffer)
{
    // A picture locked and never shown is dropped outside the lock.
    std::shared_ptr<PixelBuffer> dropped;
    return m_lifecycleState.withLock([&](LifecycleState& state) {
        // After clean-up nothing would take the picture out again, so it is refused rather than
        // parked.
        if (state.isCleaned) {
            dropped = std::move(buffer);
            return false;
        }
        dropped = std::exchange(state.pendingPicture, std::move(buffer));
        return true;
    });
}

std::shared_ptr<PixelBuffer> PixelBufferRendererVoutCallbackContext::takePendingPicture(void* identifier)
{
    return m_lifecycleState.withLock([&](LifecycleState& state) -> std::shared_ptr<PixelBuffer> {
        // A picture with another address leaves the pending one in place. A match empties the
        // slot, so showing the same picture twice finds nothing the second time.
        if (!state.pendingPicture || state.pendingPicture->data() != identifier)
            return nullptr;
        return std::exchange(state.pendingPicture, nullptr);
    });
}

void PixelBufferRendererVoutCallbackContext::cleanUp()
{
    std::shared_ptr<PixelBuffer> dropped;
    std::shared_ptr<PixelBufferRendererVoutCallbackContext> engineReference;
    const bool first = m_lifecycleState.withLock([&](LifecycleState& state) {
        // A second call stops here, so the handle context's open count drops once per output.
        if (state.isCleaned)
            return false;
        state.isCleaned = true;
        dropped = std::exchange(state.pendingPicture, nullptr);
        engineReference = std::move(state.engineReference);
        return true;
    });
    if (!first)
        return;
    m_decodeRenderer->resetDecodeOutput();
    m_handleContext->voutDidClean();
    dropped.reset();
    // The engine side's reference goes last: it may be the one keeping this context alive.
    engineReference.reset();
}

} // namespace kordo
