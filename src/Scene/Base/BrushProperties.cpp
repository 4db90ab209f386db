/*
 * Keeps brush settings per action code in one global table, with a shared entry for codes outside
 * 0 … 80. Default seeding inserts the specific values first and then fills the gaps; as existing
 * keys are skipped, that order decides which values win. Lookups map the code to its key and add a
 * plain entry when it is missing.
 */
#include "Scene/Base/BrushProperties.h"

#include "Scene/Base/Action.h"

namespace tav {

BrushPropertiesTable brushPropertiesTable;

namespace {

constexpr int32_t SHARED_KEY = -1;

// One set of starting values for several codes; each code still gets its own entry, so later edits
// stay separate.
struct BrushSeed {
    std::vector<int32_t> codes;
    float force, falloff, elevation;
};

// In seeding order; the first seeding of a key wins.
const BrushSeed BRUSH_SEEDS[] = {
    {{ActionAdd, ActionSub}, 0.1f, 0.0f, 0.0f},
    {{ActionDeform, ActionDeformVolume}, 1.0f, 0.0f, 0.0f},
    {{ActionClay, ActionScrape}, 1.0f, 0.5f, 0.1f},
    {{ActionChisel, ActionCarve}, 1.0f, 0.7f, 0.3f},
    {{ActionCrease, ActionRidge}, 0.03f, 0.0f, 0.0f},
    {{ActionPinch, ActionGrow}, 0.3f, 0.0f, 0.0f},
    {{ActionAddStampCenter, ActionSubStampCenter, ActionAddStampEnds, ActionSubStampEnds}, 0.1f, 0.0f, 0.0f},
    {{ActionFlatten}, 1.0f, 0.5f, 0.05f},
};

} // namespace

std::size_t BrushKeyHash::operator()(int32_t key) const
{
    uint64_t hash = 0xcbf29ce484222325ull;
    // The unsigned copy makes the shifts well defined for key -1, which hashes as four 0xff bytes.
    const uint32_t bits = uint32_t(key);
    for (int byte = 0; byte < 4; ++byte) {
        hash ^= (bits >> (8 * byte)) & 0xffu;
        hash *= 0x100000001b3ull;
    }
    return std::size_t(hash);
}

// For example 80 keeps its own key, while 87 and -5 both map to -1.
int32_t brushPropertiesKey(int32_t actionCode)
{
    return actionCode >= 0 && actionCode <= LAST_BRUSH_ACTION ? actionCode : SHARED_KEY;
}

void seedBrushProperties(const std::vector<int32_t>& codes, float force, float falloff, float elevation)
{
    for (int32_t code : codes) {
        const int32_t key = brushPropertiesKey(code);
        // Keeps settings already changed by the user when seeding runs again.
        if (brushPropertiesTable.count(key))
            continue;
        brushPropertiesTable.emplace(
            key, Shared<BrushProperties>(new BrushProperties{force, falloff, elevation, force, falloff, elevation}));
    }
}

void seedDefaultBrushProperties()
{
    for (const BrushSeed& seed : BRUSH_SEEDS)
        seedBrushProperties(seed.codes, seed.force, seed.falloff, seed.elevation);
    // Must follow the loop above, or code 24 would get force 1 instead of 0.1.
    for (int32_t key = SHARED_KEY; key <= LAST_BRUSH_ACTION; ++key)
        seedBrushProperties({key}, 1.0f, 0.0f, 0.0f);
}

Shared<BrushProperties> brushPropertiesForAction(int32_t actionCode)
{
    ActStruct::instance();
    const int32_t key = brushPropertiesKey(actionCode);
    // Found without building a code list: every brush step looks its settings up.
    const auto found = brushPropertiesTable.find(key);
    if (found != brushPropertiesTable.end())
        return found->second;
    seedBrushProperties({key}, 1.0f, 0.0f, 0.0f);
    return brushPropertiesTable.at(key);
}

} // namespace tav
