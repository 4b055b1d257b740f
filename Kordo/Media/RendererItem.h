// One renderer (a device on the network that plays what it is sent) found by renderer discovery.
// It keeps the engine's item alive while the program holds it; two objects over one engine item
// are equal.
#pragma once

#include <QHashFunctions>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct libvlc_renderer_item_t;

namespace kordo {

class RendererItem {
public:
    // Takes an engine reference of its own on `pointer`.
    static std::shared_ptr<RendererItem> holding(libvlc_renderer_item_t* pointer);

    RendererItem(const RendererItem&) = delete;
    RendererItem& operator=(const RendererItem&) = delete;
    ~RendererItem();

    libvlc_renderer_item_t* pointer() const { return m_pointer; }

    // Read from the engine at every call.
    QString name() const;
    // The kind of renderer, as the engine names it.
    QString type() const;
    std::optional<QString> iconURI() const;
    bool canRenderAudio() const;
    bool canRenderVideo() const;

    // "renderer:" and the engine item's address in decimal.
    QString id() const;

    friend bool operator==(const RendererItem& left, const RendererItem& right) { return left.m_pointer == right.m_pointer; }

private:
    explicit RendererItem(libvlc_renderer_item_t* pointer);

    libvlc_renderer_item_t* const m_pointer;
};

} // namespace kordo

template <>
struct std::hash<kordo::RendererItem> {
    std::size_t operator()(const kordo::RendererItem& item) const noexcept { return qHash(item.id()); }
};
