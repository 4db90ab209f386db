#pragma once

// tav::MeshFromPoints: a mesh whose surface is rebuilt from a point set, here as the convex hull of
// its own vertices and extra points. The points it keeps are not part of its scene record: it is
// saved and read back as a plain mesh.

#include "Scene/Elements/Mesh/Mesh.h"

#include <deque>
#include <vector>

namespace tav {

// The options every convex hull is built with: triangulated facets.
constexpr const char* CONVEX_HULL_QHULL_OPTIONS = "Qt";

class MeshFromPoints : public Mesh {
public:
    MeshFromPoints() : Mesh(0) {}
    MeshFromPoints(const MeshFromPoints& other) = default;
    ~MeshFromPoints() override = default;

    // A MeshFromPoints with this geometry, point set and normalisation: a draw tool copied from the
    // palette keeps the points it places along the stroke.
    Element* clone() override { return cloneAs<MeshFromPoints>(*this); }

    // Replaces the geometry by the convex hull of the vertices and extraPoints: a closed hull for a
    // set with volume, a filled polygon for a set within 1e-4 of a plane. flag refines flat hulls to
    // 30-degree triangles and keeps the edges between coplanar faces smooth; without it every edge is
    // sharp. Nothing changes for no points at all. A set with no hull (fewer than three points, all
    // on one line, a coordinate that is not finite) or one the hull library refuses keeps the mesh
    // as it was, with a warning in the log.
    void buildConvexHull(const std::deque<vec3>& extraPoints, bool flag);
    // Appends the convex hull of the points (buildConvexHull, every edge sharp) as a piece of its
    // own; with replaceLast the piece the previous call appended goes first, so that a solid drawn
    // along a stroke can grow by segments or redo its newest one. The caller finishes the mesh
    // with `changed`. A set without hull appends nothing, with the warning of buildConvexHull.
    void appendHull(const std::deque<vec3>& hullPoints, bool replaceLast);

    // The kept points become these, in order; the mesh is not rebuilt.
    void setPoints(const std::vector<vec3>& newPoints) { points.assign(newPoints.begin(), newPoints.end()); }

    std::deque<vec3> points;

private:
    // The record counts and every counter append sums, before the piece appendHull added last. Unset until
    // its first call, when there is no piece to take back; a copy of the mesh has added none.
    struct HullPieceStart {
        HullPieceStart() = default;
        HullPieceStart(const HullPieceStart&) {}
        HullPieceStart& operator=(const HullPieceStart&)
        {
            set = false;
            return *this;
        }

        bool set = false;
        size_t verts = 0, edges = 0, faces = 0;
        int vertexCount = 0, edgeCount = 0, faceCount = 0, triangleCount = 0;
        int appendCount0 = 0, appendCount1 = 0;
        int componentCount = 0, patchCount = 0;
    };
    HullPieceStart lastHullPiece;
};

} // namespace tav
