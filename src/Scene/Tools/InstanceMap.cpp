/*
 * Collects (program, entry) pairs as they arrive and regroups them by program with a stable
 * counting sort. Adding an entry finds or creates its program's group number through a hash table,
 * then raises that group's count and stores the number in a list parallel to the entries. Grouping
 * works from those counts and numbers without hashing again.
 */
#include "Scene/Tools/InstanceMap.h"

#include <algorithm>
#include <cstdint>

namespace tav {

namespace {

constexpr size_t FIRST_SLOTS = 16;

} // namespace

void InstanceMap::clear()
{
    entries.clear();
    entryGroups.clear();
    groupSizes.clear();
    // A group number left in a slot would index past the emptied groupSizes. The table keeps its
    // grown size.
    for (Slot& slot : programSlots)
        slot = Slot();
}

size_t InstanceMap::slotOf(Shader* program) const
{
    // Programs are heap objects: the low bits carry no information.
    const uint64_t bits = uint64_t(reinterpret_cast<uintptr_t>(program)) >> 4;
    const size_t mask = programSlots.size() - 1;
    size_t slot = size_t(bits * 0x9E3779B97F4A7C15ull >> 32) & mask;
    // The half-full limit guarantees an empty slot to stop at. Emptiness is judged by the group,
    // so null works as a key.
    while (programSlots[slot].group >= 0 && programSlots[slot].program != program)
        slot = (slot + 1) & mask;
    return slot;
}

void InstanceMap::growSlots()
{
    std::vector<Slot> old;
    old.swap(programSlots);
    programSlots.assign(old.empty() ? FIRST_SLOTS : 2 * old.size(), Slot());
    for (const Slot& slot : old)
        if (slot.group >= 0)
            programSlots[slotOf(slot.program)] = slot;
}

int32_t InstanceMap::groupOf(Shader* program)
{
    // With 8 groups in 16 slots, 2 * 9 exceeds 16 and the table doubles. Growing later would
    // invalidate the slot reference taken below.
    if (2 * (groupSizes.size() + 1) > programSlots.size())
        growSlots();
    Slot& slot = programSlots[slotOf(program)];
    if (slot.group < 0) {
        slot.program = program;
        slot.group = int32_t(groupSizes.size());
        groupSizes.push_back(0);
    }
    return slot.group;
}

void InstanceMap::emplace(Shader* program, const InstanceEntry& entry)
{
    const int32_t group = groupOf(program);
    ++groupSizes[size_t(group)];
    entryGroups.push_back(group);
    entries.emplace_back(program, entry);
}

void InstanceMap::group()
{
    if (groupSizes.size() < 2)
        return;
    // Sizes become starts; scattering moves each start to its group's end.
    int32_t start = 0;
    // Sizes 2, 1, 3 become starts 0, 2, 3; after scattering they read 2, 3, 6.
    for (int32_t& size : groupSizes) {
        const int32_t groupSize = size;
        size = start;
        start += groupSize;
    }
    grouped.resize(entries.size());
    for (size_t n = 0; n < entries.size(); ++n)
        grouped[size_t(groupSizes[size_t(entryGroups[n])]++)] = entries[n];
    entries.swap(grouped);
    // Ends 2, 3, 6 turn back into sizes 2, 1, 3, and entryGroups is rewritten to match the new
    // order, so entries can still be added and grouped again.
    int32_t begin = 0;
    for (size_t g = 0; g < groupSizes.size(); ++g) {
        const int32_t end = groupSizes[g];
        std::fill(entryGroups.begin() + begin, entryGroups.begin() + end, int32_t(g));
        groupSizes[g] = end - begin;
        begin = end;
    }
}

size_t InstanceMap::count(Shader* program) const
{
    if (programSlots.empty())
        return 0;
    const Slot& slot = programSlots[slotOf(program)];
    return slot.group < 0 ? 0 : size_t(groupSizes[size_t(slot.group)]);
}

} // namespace tav
