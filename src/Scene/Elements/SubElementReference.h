#pragma once

// References between elements in scene records: composite elements (swept surfaces, derived
// curves) store the index of each curve they hold, and resolve it once every element record is
// read. The indices come from the file, so a reference is taken only when it names a curve and
// keeps the element graph free of cycles and shallow enough to walk.

#include "Memory/Shared.h"
#include "Scene/Base/Element.h"

#include <cstdint>
#include <vector>

namespace tav {

class Curve;

// Elements a referenced curve may gather (itself included, shared ones counted each time).
constexpr size_t MAX_COLLECTED_SUB_ELEMENTS = 64;
// References resolved inside one another at most (each resolved curve resolves its own).
constexpr int MAX_REFERENCE_NESTING = 16;

// The element's index in the writer's map; -1 without element or when it is not in the map.
int32_t elementIndexIn(const ElementIndexMap& elements, const Element* element);

// When index names a loaded curve (kind 5, 6, 15 or 16) that owner may hold (it is not owner,
// does not already hold owner, gathers at most MAX_COLLECTED_SUB_ELEMENTS, and the resolution
// is not nested deeper than MAX_REFERENCE_NESTING), handle shares it and the curve resolves its
// own references. The index is consumed either way (set to -1); a rejected or missing reference
// leaves handle empty.
void resolveCurveReference(Element& owner, const std::vector<Shared<Element>>& elements, int32_t& index,
                           Shared<Curve>& handle);

} // namespace tav
