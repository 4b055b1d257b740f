// Sets and maps keyed by item ids. The ids come from stored files, and Qt's own hash of a UUID folds it in a way
// that crafted ids all collide on, making a start quadratic: this hash mixes all 128 bits with a per-process seed.
#pragma once

#include <QUuid>

#include <cstddef>
#include <unordered_map>
#include <unordered_set>

namespace zivo {

struct ItemIDHash {
    std::size_t operator()(const QUuid& id) const noexcept;
};

using ItemIDSet = std::unordered_set<QUuid, ItemIDHash>;
template <typename Value>
using ItemIDMap = std::unordered_map<QUuid, Value, ItemIDHash>;

} // namespace zivo
