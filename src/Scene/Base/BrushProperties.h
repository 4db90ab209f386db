#pragma once

// tav::BrushProperties: the sculpt and paint brush settings of one action, and the per-action table
// that the viewport widget seeds at construction and the view, the brushes and the panels read.
//
// The table is keyed by action code for the codes 0 … 80; every other code (the tool actions and
// codes without meaning) shares the entry of key -1. GUI thread only.

#include "Memory/Shared.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace tav {

struct BrushProperties {
    // The values the entry was created with; kept, not read.
    float initialForce = 1.0f;
    float initialFalloff = 0.0f;
    float initialElevation = 0.0f;
    float force = 1.0f;     // strength; for the stamp actions 20 … 23 the size keys scale it, 0 … 1
    float falloff = 0.0f;   // edge falloff, at most 0.99 from the panel
    float elevation = 0.0f; // -1 … 1
};

// 64-bit FNV-1a over the four bytes of the key, low byte first.
struct BrushKeyHash {
    std::size_t operator()(int32_t key) const;
};

using BrushPropertiesTable = std::unordered_map<int32_t, Shared<BrushProperties>, BrushKeyHash>;
extern BrushPropertiesTable brushPropertiesTable;

// The last action code with an entry of its own.
constexpr int32_t LAST_BRUSH_ACTION = 80;

// The table key of an action code: the code for 0 … LAST_BRUSH_ACTION, else -1.
int32_t brushPropertiesKey(int32_t actionCode);

// For each code in order: nothing when its key is already in the table, else a new entry with these
// values as both the initial and the current ones. An entry is never replaced.
void seedBrushProperties(const std::vector<int32_t>& codes, float force, float falloff, float elevation);

// Seeds the sculpt and paint actions' own values, then every key from -1 to 80 with the plain
// defaults (force 1, no falloff, no elevation).
void seedDefaultBrushProperties();

// The entry of the action code's key (made with the plain defaults if the table lacks it).
Shared<BrushProperties> brushPropertiesForAction(int32_t actionCode);

} // namespace tav
