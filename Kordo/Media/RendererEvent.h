// A renderer that discovery found or lost. Each event carries an item object of its own; the item
// of an `itemDeleted` event equals the one of the matching `itemAdded` event.
#pragma once

#include "Kordo/Media/RendererItem.h"

#include <memory>
#include <utility>

namespace kordo {

class RendererEvent {
public:
    enum class Kind {
        itemAdded,
        itemDeleted,
    };

    static RendererEvent itemAdded(std::shared_ptr<RendererItem> item) { return {Kind::itemAdded, std::move(item)}; }
    static RendererEvent itemDeleted(std::shared_ptr<RendererItem> item) { return {Kind::itemDeleted, std::move(item)}; }

    Kind kind() const { return m_kind; }
    const std::shared_ptr<RendererItem>& item() const { return m_item; }
    // The item of an `itemAdded` event, else nothing.
    std::shared_ptr<RendererItem> addedItem() const { return m_kind == Kind::itemAdded ? m_item : nullptr; }
    // The item of an `itemDeleted` event, else nothing.
    std::shared_ptr<RendererItem> deletedItem() const { return m_kind == Kind::itemDeleted ? m_item : nullptr; }

private:
    RendererEvent(Kind kind, std::shared_ptr<RendererItem> item)
        : m_kind(kind)
        , m_item(std::move(item))
    {
    }

    Kind m_kind;
    std::shared_ptr<RendererItem> m_item;
};

} // namespace kordo
