#pragma once

#include "Math/Matrix3.h"
#include "Scene/Base/Material.h"

namespace tav {

class Element;

// One drawable piece of an element, placed in its tool's frame.
struct ElementInstance {
    Element* element = nullptr; // borrowed; null for tool-level entries
    mat34 transform;            // identity for a plain element
    MaterialWords material = Material::DEFAULT_WORDS;
};

} // namespace tav
