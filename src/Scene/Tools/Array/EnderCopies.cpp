// The ender's copies: one at every open end of the axis, appended to the frame's instance lists
// each frame, and made into objects by explode.

#include "Scene/Tools/Array/Ender.h"

#include "Assert.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/GroupedEdits.h"

namespace tav {

void layEnderCopies(const Curve& axis, const mat34& F, std::vector<mat34>& copies)
{
    copies.clear();
    // The two lists run in parallel and the shorter one ends the loop, so copies[e] belongs to
    // endPoints[e]; update relies on that.
    for (size_t e = 0; e < axis.endPoints.size() && e < axis.endFrames.size(); ++e) {
        const int32_t reference = axis.endPoints[e];
        // A positive reference marks a segment start and holds the point plus one, any other holds
        // the point's complement: 3 gives point 2, and -3 gives ~-3 = 2 as well.
        const int p = reference > 0 ? reference - 1 : ~reference;
        dmat3 frame = axis.endFrames[e].linear();
        if (reference > 0)
            frame.setAxis(2, -frame.axis(2));
        mat34 copy = toMat34(scaledMatrix(frame, double(axis.pointScale(p))), axis.endFrames[e].translation());
        copy *= F;
        copies.push_back(copy);
    }
}

Tool* Ender::clone(bool select, const mat34& toolTransform, const mat34& toolPivot)
{
    Tool* result = new Ender(elementHandle, nullptr, mat34(), toolTransform, toolPivot, material.words);
    copyAttributesTo(select, *result, true);
    return result;
}

void Ender::update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                   std::vector<int32_t>& extras, bool recurse, mat34& W, int32_t parentIndex, int32_t extra)
{
    Curve* curve = framedAxis();
    if (!curve)
        return;
    curve->updateEnds();
    // Taken before the base update appends anything, so it is the index of the first entry added
    // there, which the copies' top entries name as their parent.
    const int32_t ownIndex = int32_t(tools.size());
    // The ender places its copies by its plain local matrix, whatever its display mode.
    mat34 F = composeTransforms(curve->normalizationMatrix(1.0f), localMatrix());
    // W goes on to the base update by non-const reference, so F takes it in before it can change.
    F *= W;
    Tool::update(tools, matrices, parentIndices, extras, recurse, W, parentIndex, extra);
    if (!item)
        return;

    itemEntries.collect(*item);
    layEnderCopies(*curve, F, copies);
    for (size_t e = 0; e < copies.size(); ++e) {
        const int32_t reference = curve->endPoints[e];
        const int p = reference > 0 ? reference - 1 : ~reference;
        const int32_t segment = curve->points[size_t(p)].segment;
        itemEntries.appendCopy(copies[e], ownIndex, segment, tools, matrices, parentIndices, extras);
    }
}

std::deque<Tool*> Ender::explode()
{
    Curve* curve = framedAxis();
    if (curve)
        curve->updateEnds();
    // Children alone are enough for a group, even without an axis or open ends.
    if ((!curve || curve->endPoints.empty()) && children.empty())
        return {};

    auto* group = new Tool(Shared<Element>(), transform, mat34(), material);
    copyAttributesTo(isSelected(), *group, false);
    if (curve && item) {
        // The group carries the ender's transform, so the copies take only the axis's
        // normalization, without the local matrix and W that update adds.
        layEnderCopies(*curve, curve->normalizationMatrix(1.0f), copies);
        addObjectsToScene(group, item, mat34(), copies);
    }
    if (!children.empty())
        moveChildrenToParent(this, group);
    TAV_ASSERT(group->isGroup());
    return {group};
}

} // namespace tav
