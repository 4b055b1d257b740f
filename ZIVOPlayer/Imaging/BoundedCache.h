// A least-recently-used map bounded by its number of entries and by the total cost of its values.
// Not synchronised: its owner locks.
#pragma once

#include <QtGlobal>

#include <list>
#include <optional>
#include <unordered_map>
#include <utility>

namespace zivo {

template <typename Key, typename Value, typename Hash>
class BoundedCache {
public:
    BoundedCache(qsizetype maxEntries, qsizetype maxCost) : m_maxEntries(maxEntries), m_maxCost(maxCost) {}

    // The value, now the most recently used; nothing when absent.
    std::optional<Value> lookup(const Key& key)
    {
        const auto found = m_index.find(key);
        if (found == m_index.cend())
            return std::nullopt;
        m_entries.splice(m_entries.begin(), m_entries, found->second);
        return found->second->value;
    }

    bool contains(const Key& key) const { return m_index.contains(key); }

    // Replaces any value under the key, then drops the least recently used entries until both bounds
    // hold. A value costing more than the whole bound is not kept.
    void insert(const Key& key, Value value, qsizetype cost)
    {
        remove(key);
        if (cost > m_maxCost || m_maxEntries <= 0)
            return;
        m_entries.push_front({key, std::move(value), cost});
        m_index.emplace(key, m_entries.begin());
        m_cost += cost;
        while (m_entries.size() > static_cast<size_t>(m_maxEntries) || m_cost > m_maxCost)
            remove(m_entries.back().key);
    }

    void remove(const Key& key)
    {
        const auto found = m_index.find(key);
        if (found == m_index.cend())
            return;
        m_cost -= found->second->cost;
        m_entries.erase(found->second);
        m_index.erase(found);
    }

    qsizetype size() const { return static_cast<qsizetype>(m_index.size()); }
    qsizetype cost() const { return m_cost; }

private:
    struct Entry {
        Key key;
        Value value;
        qsizetype cost;
    };

    const qsizetype m_maxEntries;
    const qsizetype m_maxCost;
    std::list<Entry> m_entries;
    std::unordered_map<Key, typename std::list<Entry>::iterator, Hash> m_index;
    qsizetype m_cost = 0;
};

} // namespace zivo
