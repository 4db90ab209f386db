/*
 * Supplies what sets a tube apart from other swept shapes: its copies, its stroke routing and the
 * frames along its axis. The constructor hands both curves to AxisSection before it builds bounds
 * and buffers. Copies start from the copy constructor and then replace the handles that need a
 * curve of their own.
 */
#include "Scene/Elements/Tube.h"

#include "Scene/File/Records/ElementChunkTag.h"

namespace tav {

Shared<Element> clonedCurve(const Shared<Curve>& curve)
{
    return curve ? Shared<Element>(curve->clone()) : Shared<Element>();
}

Tube::Tube() : Tube(Shared<Curve>(), Shared<Curve>(), mat34()) {}

Tube::Tube(const Shared<Curve>& path, const Shared<Curve>& ring, const mat34& ringTransform)
    : AxisSection(path, ring, ringTransform, 0)
{
    updateBoundingSphere(0);
    touch();
    deleteVertexArrays();
    createBuffers();
}

int Tube::Type() const { return ElementKindTube; }

Element* Tube::clone()
{
    Tube* copy = new Tube(*this);
    copy->setAxisCurve(clonedCurve(axis));
    copy->setSectionCurve(clonedCurve(section));
    copy->copyNormalization(*this);
    return copy;
}

// Only the chosen curve is cloned; the other stays shared with this tube.
AxisSection* Tube::copyWithOwnCurve(bool ofSection)
{
    Tube* copy = new Tube(*this);
    if (ofSection)
        copy->setSectionCurve(clonedCurve(section));
    else
        copy->setAxisCurve(clonedCurve(axis));
    copy->copyNormalization(*this);
    return copy;
}

uint32_t Tube::chunkTag() const { return ElementTagTube; }

void Tube::stroke(const std::deque<Sculptor*>& strokes)
{
    if (editSection)
        strokeSection(strokes);
    else if (axis)
        axis->stroke(strokes);
    // Runs after either branch, and also when there is no axis curve to stroke.
    finishStrokeStep(strokes);
}

mat34 Tube::axisFrame(int i, bool& collapsed) const
{
    collapsed = false;
    if (!axis)
        return mat34();
    return toMat34(axis->pointTransform(i, false), dvec3(axis->currentPosition(i)));
}

bool Tube::storesSectionTransform(int32_t version) const { return version >= 20210108; }

} // namespace tav
