/*
 * Resolves the curve indices of scene records into shared handles and looks up the indices for
 * writing. resolveCurveReference tests range, kind and mayHold, takes the curve, then lets it
 * resolve its own references, which can lead back into the same function. The per-thread counter
 * bounds that recursion.
 */
#include "Scene/Elements/SubElementReference.h"

#include "Scene/Elements/Curve/Curve.h"

#include <algorithm>

namespace tav {

namespace {

// How deep the resolution currently runs inside resolveCurveReference (loads run on one thread).
thread_local int resolutionNesting = 0;

class NestedResolution {
public:
    NestedResolution() { ++resolutionNesting; }
    ~NestedResolution() { --resolutionNesting; }
    NestedResolution(const NestedResolution&) = delete;
    NestedResolution& operator=(const NestedResolution&) = delete;
};

bool mayHold(Element& owner, Element& target)
{
    if (&target == &owner || resolutionNesting >= MAX_REFERENCE_NESTING)
        return false;
    std::vector<Element*> held;
    target.collectElements(held);
    return held.size() <= MAX_COLLECTED_SUB_ELEMENTS && std::find(held.begin(), held.end(), &owner) == held.end();
}

} // namespace

int32_t elementIndexIn(const ElementIndexMap& elements, const Element* element)
{
    if (!element)
        return -1;
    const auto found = elements.find(element);
    return found == elements.end() ? -1 : found->second;
}

void resolveCurveReference(Element& owner, const std::vector<Shared<Element>>& elements, int32_t& index,
                           Shared<Curve>& handle)
{
    const int32_t stored = index;
    // Cleared before the checks, so a reference is tried once and a nested pass finds -1 here.
    index = -1;
    if (stored < 0 || stored >= int32_t(elements.size()))
        return;
    const Shared<Element>& candidate = elements[size_t(stored)];
    if (!candidate || !isCurveKind(candidate->Type()) || !mayHold(owner, *candidate.object))
        return;
    // Set before the recursion: if the curve refers back to owner, mayHold then finds that curve
    // among owner's elements and refuses the cycle.
    handle = Shared<Curve>(candidate);
    NestedResolution nested;
    candidate->updateSubElements(elements);
}

} // namespace tav
