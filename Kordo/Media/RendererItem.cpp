/*
 * Wraps a reference-counted libVLC renderer item: holding takes a reference, the destructor gives
 * it back, and the getters in between query the engine and convert its UTF-8 texts.
 */
#include "Kordo/Media/RendererItem.h"

#include <vlc/vlc.h>

#include <cstdint>

namespace kordo {

std::shared_ptr<RendererItem> RendererItem::holding(libvlc_renderer_item_t* pointer)
{
    // The reference is taken here and not in the constructor, which merely adopts it.
    return std::shared_ptr<RendererItem>(new RendererItem(libvlc_renderer_item_hold(pointer)));
}

RendererItem::RendererItem(libvlc_renderer_item_t* pointer)
    : m_pointer(pointer)
{
}

RendererItem::~RendererItem()
{
    libvlc_renderer_item_release(m_pointer);
}

QString RendererItem::name() const
{
    return QString::fromUtf8(libvlc_renderer_item_name(m_pointer));
}

QString RendererItem::type() const
{
    return QString::fromUtf8(libvlc_renderer_item_type(m_pointer));
}

std::optional<QString> RendererItem::iconURI() const
{
    const char* uri = libvlc_renderer_item_icon_uri(m_pointer);
    if (!uri)
        return std::nullopt;
    return QString::fromUtf8(uri);
}

bool RendererItem::canRenderAudio() const
{
    // The flags are a bit set, so audio and video are masked separately and both may be true.
    return (libvlc_renderer_item_flags(m_pointer) & LIBVLC_RENDERER_CAN_AUDIO) != 0;
}

bool RendererItem::canRenderVideo() const
{
    return (libvlc_renderer_item_flags(m_pointer) & LIBVLC_RENDERER_CAN_VIDEO) != 0;
}

QString RendererItem::id() const
{
    return QStringLiteral("renderer:") + QString::number(reinterpret_cast<std::uintptr_t>(m_pointer));
}

} // namespace kordo
