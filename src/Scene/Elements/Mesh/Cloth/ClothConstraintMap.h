#pragma once

// The simulated cloth's distance constraints: rest length by vertex-pair key, kept in insertion
// order. The record stores them in it and the solver's order of relaxation follows from it, so a
// saved and loaded cloth relaxes exactly as before; a plain hash map would reorder them on reading.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tav {

class ClothConstraintMap {
public:
    using Entry = std::pair<uint32_t, float>;

    ClothConstraintMap() = default;
    ClothConstraintMap(std::initializer_list<Entry> entries)
    {
        for (const Entry& e : entries)
            insert(e.first, e.second);
    }

    // Adds the pair unless its key is present (an existing rest length is kept); true when added.
    bool insert(uint32_t key, float rest)
    {
        if (!index.emplace(key, uint32_t(entries.size())).second)
            return false;
        entries.emplace_back(key, rest);
        return true;
    }
    bool contains(uint32_t key) const { return index.count(key) != 0; }
    // Replaces the rest length of a present key, keeping its place.
    void setRest(uint32_t key, float rest) { entries[index.at(key)].second = rest; }
    // The rest length of a present key.
    float at(uint32_t key) const { return entries[index.at(key)].second; }
    // Removes every entry the predicate holds for, keeping the order of the others.
    template <class Predicate>
    void removeIf(Predicate&& drop)
    {
        std::vector<Entry> kept;
        kept.reserve(entries.size());
        for (const Entry& e : entries)
            if (!drop(e))
                kept.push_back(e);
        clear();
        for (const Entry& e : kept)
            insert(e.first, e.second);
    }
    void clear()
    {
        entries.clear();
        index.clear();
    }
    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    std::vector<Entry>::const_iterator begin() const { return entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return entries.end(); }

    friend bool operator==(const ClothConstraintMap& a, const ClothConstraintMap& b) { return a.entries == b.entries; }
    friend bool operator!=(const ClothConstraintMap& a, const ClothConstraintMap& b) { return !(a == b); }

private:
    std::vector<Entry> entries;
    std::unordered_map<uint32_t, uint32_t> index;
};

} // namespace tav
