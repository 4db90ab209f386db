// Read-only traversal of finished meshes: face loops through e1 from the face's first half-edge,
// vertex fans from the vertex's e through the twin of the next half-edge.

#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshWalks.h"

namespace tav {

using mesh_walks::forEachFanEdge;
using mesh_walks::forEachLoopEdge;

namespace {

// Each side's neighbour is the face of its twin, so border sides add nothing. The set lists a face
// once even when it shares several sides, in ascending index order.
std::set<int> facesAcross(const Mesh& mesh, const MeshFace& face, bool smoothSidesOnly)
{
    std::set<int> neighbours;
    forEachLoopEdge(mesh, face.e, [&](int k) {
        const MeshEdge& edge = mesh.edges[size_t(k)];
        if (edge.h >= 0 && !(smoothSidesOnly && edge.sharp()))
            neighbours.insert(mesh.edges[size_t(edge.h)].f);
    });
    return neighbours;
}

} // namespace

std::vector<int> Mesh::faceEdges(const MeshFace& face) const
{
    std::vector<int> loop;
    forEachLoopEdge(*this, face.e, [&](int k) { loop.push_back(k); });
    return loop;
}

std::vector<int> Mesh::faceVertices(const MeshFace& face) const
{
    std::vector<int> corners;
    forEachLoopEdge(*this, face.e, [&](int k) { corners.push_back(edges[size_t(k)].v0); });
    return corners;
}

// Flat list in loop order, each corner's vertex followed by the half-edge leaving it: a triangle
// gives six entries.
std::vector<int> Mesh::faceVertexEdgePairs(const MeshFace& face) const
{
    std::vector<int> pairs;
    forEachLoopEdge(*this, face.e, [&](int k) {
        pairs.push_back(edges[size_t(k)].v0);
        pairs.push_back(k);
    });
    return pairs;
}

int Mesh::faceSideCount(const MeshFace& face) const
{
    int sides = 0;
    forEachLoopEdge(*this, face.e, [&](int) { ++sides; });
    return sides;
}

vec3 Mesh::faceCentroid(const MeshFace& face) const
{
    vec3 sum;
    int corners = 0;
    forEachLoopEdge(*this, face.e, [&](int k) {
        sum += verts[size_t(edges[size_t(k)].v0)].pos;
        ++corners;
    });
    // Plain average of the corners, not weighted by area; the test avoids dividing by zero when
    // the walk visits no corner.
    return corners > 0 ? sum / float(corners) : sum;
}

std::vector<int> Mesh::vertexEdges(const MeshVertex& vertex) const
{
    std::vector<int> fan;
    forEachFanEdge(*this, vertex.e, [&](int k) { fan.push_back(k); });
    return fan;
}

// Takes the start of each half-edge ending at the vertex, so there is one entry per half-edge of
// the fan that holds the vertex's e.
std::vector<int> Mesh::vertexNeighbours(const MeshVertex& vertex) const
{
    std::vector<int> ring;
    forEachFanEdge(*this, vertex.e, [&](int k) { ring.push_back(edges[size_t(k)].v0); });
    return ring;
}

// Direction matters: only half-edges ending at b are searched, so swapping a and b asks for the
// twin. Since a is merely compared, an invalid a gives -1, while b is used as an index and needs
// the range check.
int Mesh::findEdge(int a, int b) const
{
    if (b < 0 || size_t(b) >= verts.size())
        return -1;
    int found = -1;
    forEachFanEdge(*this, verts[size_t(b)].e, [&](int k) {
        if (edges[size_t(k)].v0 == a)
            found = k;
        // Returning false ends the walk at the first match.
        return found < 0;
    });
    return found;
}

int Mesh::findEdgeFace(int a, int b) const
{
    const int k = findEdge(a, b);
    return k < 0 ? -1 : int(edges[size_t(k)].f);
}

// Fans triangles out from the first corner; each cross product's length is twice a triangle's
// area, so a unit square gives 1 + 1 = 2. Lengths carry no sign, so winding does not matter.
double Mesh::polygonDoubleArea(const std::vector<int>& indices) const
{
    if (indices.size() < 3)
        return 0.0;
    const vec3 p0 = verts[size_t(indices[0])].pos;
    double sum = 0.0;
    for (size_t i = 2; i < indices.size(); ++i)
        sum += double(length(cross(verts[size_t(indices[i - 1])].pos - p0, verts[size_t(indices[i])].pos - p0)));
    return sum;
}

std::set<int> Mesh::adjacentFaces(const MeshFace& face) const { return facesAcross(*this, face, false); }

std::set<int> Mesh::smoothAdjacentFaces(const MeshFace& face) const { return facesAcross(*this, face, true); }

} // namespace tav
