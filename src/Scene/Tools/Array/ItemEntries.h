#pragma once

// The frame's entries of an item subtree, which arrays and enders lay once per copy of the item.
// Reused from frame to frame, so a frame allocates nothing once the lists have grown.

#include "Math/Matrix3.h"
#include "Scene/ToolTree/Tool.h"

#include <cstdint>
#include <vector>

namespace tav {

struct ItemEntries {
    std::vector<Tool*> tools;
    std::vector<mat34> matrices;
    std::vector<int32_t> parents;
    std::vector<int32_t> extras;

    // The item's subtree as its own update lists it, placed at the identity.
    void collect(Tool& item)
    {
        tools.clear();
        matrices.clear();
        parents.clear();
        extras.clear();
        mat34 frame;
        item.update(tools, matrices, parents, extras, true, frame, 0, -1);
    }

    // One copy of the subtree appended to the frame's lists at the placement: its top under the
    // owner (ownIndex) with the copy's extra value, the rest under their own parents.
    void appendCopy(const mat34& placement, int32_t ownIndex, int32_t topExtra, std::vector<Tool*>& frameTools,
                    std::vector<mat34>& frameMatrices, std::vector<int32_t>& frameParents,
                    std::vector<int32_t>& frameExtras) const
    {
        const int32_t base = int32_t(frameTools.size());
        for (size_t i = 0; i < tools.size(); ++i) {
            frameTools.push_back(tools[i]);
            frameMatrices.push_back(composeTransforms(matrices[i], placement));
            frameParents.push_back(i == 0 ? ownIndex : parents[i] + base);
            frameExtras.push_back(i == 0 ? topExtra : extras[i]);
        }
    }
};

} // namespace tav
