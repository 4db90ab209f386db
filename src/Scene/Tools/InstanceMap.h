#pragma once

// tav::InstanceMap: the entries of one render class of the instance lists, keyed by the program
// that draws them. Entries are added in any order; `group` then puts the entries of one program
// next to each other, programs in the order of their first entry and the entries of a program in
// the order they were added. Iteration yields (program, entry) pairs.
//
// The map is refilled every frame: clearing keeps every buffer, so once it has held a frame's
// entries, adding and grouping them again allocates nothing.

#include "Scene/Base/ElementInstance.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace tav {

class Shader;
class Tool;

// One drawable of a map: what to draw relative to the tool, and the row it belongs to.
struct InstanceEntry {
    Tool* tool = nullptr;
    ElementInstance instance;
    int32_t index = 0;
};

class InstanceMap {
public:
    using value_type = std::pair<Shader*, InstanceEntry>;
    using const_iterator = std::vector<value_type>::const_iterator;

    void clear();
    // Appends the entry under the program (null for tool-level entries). Until the next `group`
    // the entries are in the order they were added.
    void emplace(Shader* program, const InstanceEntry& entry);
    // Puts the entries of one program next to each other (see above).
    void group();

    size_t size() const { return entries.size(); }
    bool empty() const { return entries.empty(); }
    // The number of entries under the program.
    size_t count(Shader* program) const;
    const_iterator begin() const { return entries.begin(); }
    const_iterator end() const { return entries.end(); }

private:
    // Open addressing from program to its group, by the order of the program's first entry.
    struct Slot {
        Shader* program = nullptr;
        int32_t group = -1; // -1: empty
    };

    int32_t groupOf(Shader* program);
    size_t slotOf(Shader* program) const;
    void growSlots();

    std::vector<value_type> entries;
    std::vector<int32_t> entryGroups; // the group of each entry, in the order added
    std::vector<int32_t> groupSizes;  // per group: its entry count
    std::vector<Slot> programSlots;   // a power of two, at most half full
    std::vector<value_type> grouped;  // the buffer group() fills, then swaps with entries
};

} // namespace tav
