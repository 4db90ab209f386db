/*
 * Puts two bound ends into the frame's evaluation lists only once the tree walk has met both.
 * update stores the matrix and indices it was called with and waits; the call that finds its
 * partner waiting appends its own end, then calls update on the partner with the partner's stored
 * values. That nested call sets both states back to NotEvaluated. displayMatrix supplies the
 * stretched matrix that goes into the lists.
 */
#include "Scene/Tools/BiTool/BiTool.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

#include <cmath>

namespace tav {

BiTool::BiTool(const Shared<Element>& element, const mat34& endPivot, const Material& endMaterial)
    : BiToolSimple(element, endPivot, endMaterial)
{
}

BiTool::BiTool(FileInput& in, int32_t payloadSize) { read(in, payloadSize); }

int32_t BiTool::type() const { return TypeBiTool; }

Tool* BiTool::clone(bool select, const mat34&, const mat34& newPivot)
{
    // The copy keeps the default length of 1, since length is not carried over. If
    // copyAttributesTo binds two unmarked copies, setBiToolTargets gives one of them the primary
    // mark.
    auto* result = new BiTool(elementHandle, newPivot, material);
    result->kind = kind;
    result->value = -1.0f;
    copyAttributesTo(select, *result, true);
    return result;
}

BiTool* BiTool::partnerEnd() const
{
    return target && target->type() == TypeBiTool ? static_cast<BiTool*>(target) : nullptr;
}

void BiTool::update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                    std::vector<int32_t>& extras, bool recurse, mat34& W, int32_t parentIndex, int32_t extra)
{
    const uint8_t was = state;
    if (was == NotEvaluated) {
        storedParentMatrix = W;
        storedParentIndex = parentIndex;
        storedValue = extra;
        state = Waiting;
    }
    BiTool* partner = partnerEnd();
    bool paired = false;
    if (was == NotEvaluated || was == Waiting) {
        if (!partner || partner->state != Waiting)
            return;
        // Both states have to change before the nested call below: Paired lets the partner's
        // update past the waiting test and leads it to the branch that resets the pair.
        state = Paired;
        partner->state = Paired;
        paired = true;
    } else if (was != Paired) {
        return;
    }
    const mat34 P = W;
    const int32_t ownIndex = int32_t(tools.size());
    const mat34 D = displayMatrix(P);
    matrices.push_back(D);
    parentIndices.push_back(storedParentIndex);
    extras.push_back(storedValue);
    tools.push_back(this);
    previousFrameMatrix = frameMatrix;
    frameMatrix = D;
    for (Tool* child : children) {
        // Children start from the unstretched P, so the scaling in D does not reach them. Each
        // gets a fresh copy because update may overwrite the matrix it is given.
        mat34 childFrame = P;
        child->update(tools, matrices, parentIndices, extras, recurse, childFrame, ownIndex, -1);
    }
    W = D;
    if (paired) {
        mat34 partnerFrame = partner->storedParentMatrix;
        partner->update(tools, matrices, parentIndices, extras, recurse, partnerFrame, partner->storedParentIndex,
                        partner->storedValue);
    } else {
        state = NotEvaluated;
        if (partner)
            partner->state = NotEvaluated;
    }
}

mat34 BiTool::adjustMatrix(const mat34&) const { return storedParentMatrix; }

mat34 BiTool::displayMatrix(const mat34& W0) const
{
    const mat34 D = BiToolSimple::displayMatrix(W0);
    dvec3 scale;
    switch (kind) {
    case KindUniform: scale = dvec3(length, length, length); break;
    case KindThin: scale = dvec3(0.3, 0.3, length); break;
    case KindValue: {
        // A clone's value of -1 (or any value not above 0) leaves the cross-section as it is.
        const double c = value > 0.0f ? std::sqrt(double(value) / double(length)) : 1.0;
        // With value 1 and length 4, c is sqrt(1 / 4) = 0.5, and 0.5² × 4 gives the value 1 again.
        scale = dvec3(c, c, length);
        break;
    }
    default: return D;
    }
    return composeTransforms(toMat34(diagonalMatrix3d(scale)), D);
}

int32_t BiTool::streamSize() { return BiToolSimple::streamSize() + 5; }

void BiTool::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    BiToolSimple::writeBody(out, elements);
    writeUInt8(out, uint8_t(kind));
    writeFloat(out, value);
}

void BiTool::read(FileInput& in, int32_t payloadSize)
{
    // Returning before the base read leaves targetIndex at -1, so resolveLinks leaves the end
    // unbound.
    if (sceneFileVersion < 20160915)
        return;
    BiToolSimple::read(in, payloadSize);
    uint8_t storedKind = 0;
    in >> storedKind >> value;
    kind = storedKind;
}

void BiTool::readDefaultVersion(FileInput&) {}

} // namespace tav
