#pragma once

// tav::MeshFromPoints: a mesh whose surface is rebuilt from a point set, here as the convex hull of
// its own vertices and extra points. The points it keeps are not part of its scene record: it is
// saved and read back as a plain mesh.

#include "Scene/Elements/Mesh/Mesh.h"

#include <deque>

namespace tav {

// The options every convex hull is built with: triangulated facets.
constexpr const char* CONVEX_HULL_QHULL_OPTIONS = "Qt";

class MeshFromPoints : public Mesh {
public:
    MeshFromPoints() : Mesh(0) {}
    MeshFromPoints(const MeshFromPoints& other) = default;
    ~MeshFromPoints() override = default;

    // Replaces the geometry by the convex hull of the vertices and extraPoints: a closed hull for a
    // set with volume, a filled polygon for a set within 1e-4 of a plane. flag refines flat hulls to
    // 30-degree triangles and keeps the edges between coplanar faces smooth; without it every edge is
    // sharp. Nothing changes for no points at all. A set with no hull (fewer than three points, all
    // on one line, a coordinate that is not finite) or one the hull library refuses keeps the mesh
    // as it was, with a warning in the log.
    void buildConvexHull(const std::deque<vec3>& extraPoints, bool flag);

    std::deque<vec3> points;
};

} // namespace tav
