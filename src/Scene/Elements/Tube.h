#pragma once

// tav::Tube: the section curve swept along the axis curve (kind 8). At every axis point the
// section ring lies across the curve, turned by the curve's frames (twist included), scaled by
// the point's scale and stretched at bends by the mitre.

#include "Scene/Elements/AxisSection.h"

namespace tav {

class Tube : public AxisSection {
public:
    // Both curves empty, identity section transform (the file reader fills them).
    Tube();
    Tube(const Shared<Curve>& axis, const Shared<Curve>& section, const mat34& sectionTransform);
    Tube(const Tube& other) = default;

    int Type() const override;
    // A copy with clones of both curves.
    Element* clone() override;
    uint32_t chunkTag() const override;
    // To the section curve in its coordinates when editSection, else to the axis curve.
    void stroke(const std::deque<Sculptor*>& strokes) override;

    AxisSection* copyWithOwnCurve(bool ofSection) override;
    // The axis curve's point transform with the mitre stretch, at the point's current position.
    // Needs the axis curve's frames (computeFrames). Never collapsed.
    mat34 axisFrame(int i, bool& collapsed) const override;

protected:
    // Tubes store the section transform from 20210108 on.
    bool storesSectionTransform(int32_t version) const override;
};

// A clone of the curve a handle holds, in a new handle; empty for an empty handle.
Shared<Element> clonedCurve(const Shared<Curve>& curve);

} // namespace tav
