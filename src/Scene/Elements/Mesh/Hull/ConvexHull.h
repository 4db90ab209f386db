#pragma once

// tav::ConvexHull: the mesh of the "Hull" creation mode, rebuilt from its point set each time the
// set changes (MeshFromPoints::buildConvexHull).

#include "Scene/Elements/Mesh/Hull/MeshFromPoints.h"

namespace tav {

class ConvexHull : public MeshFromPoints {
public:
    ConvexHull() = default;
    ConvexHull(const ConvexHull& other) = default;
    ~ConvexHull() override = default;

    // A ConvexHull with this geometry and normalisation.
    Element* clone() override { return cloneAs<ConvexHull>(*this); }
};

} // namespace tav
