#pragma once

// tav::SolidDraw: the mesh of the "SolidDraw" creation mode. It keeps the item's points, and the
// stroke appends a convex hull of them placed at each pair of consecutive stroke points
// (MeshFromPoints::appendHull), so the solid grows as a union of hull segments.

#include "Scene/Elements/Mesh/Hull/MeshFromPoints.h"

namespace tav {

class SolidDraw : public MeshFromPoints {
public:
    SolidDraw() = default;
    SolidDraw(const SolidDraw& other) = default;
    ~SolidDraw() override = default;

    // A SolidDraw with this geometry, point set and normalisation: the draw tool copied from the
    // Tool box keeps drawing a solid.
    Element* clone() override { return cloneAs<SolidDraw>(*this); }
};

} // namespace tav
