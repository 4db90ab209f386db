// Copying the faces of one component or one patch out into a new mesh, for the view's "Pick Object".

#include "Scene/Elements/Mesh/Mesh.h"

#include <unordered_map>
#include <vector>

namespace tav {

// A side of the piece is sharp where the source side is sharp or on the source's border, so the
// borders of the piece are always sharp. Half-edge j of the loop runs from corner j to corner j + 1:
// it is side j of the new face and carries the attribute of corner j + 1.
Mesh* Mesh::extractFaces(bool byPatch, int groupId, bool withAttributes) const
{
    auto* piece = new Mesh(0);
    piece->setDataType(getDataType());
    const bool copyAttributes = withAttributes && getDataType() == 1;
    std::unordered_map<int, int> newIndex;
    std::vector<int> corners;
    std::vector<bool> sharpSides;
    std::vector<MaterialWords> attributes;
    for (const MeshFace& face : faces) {
        if (!face.active() || (byPatch ? face.p : int(face.c)) != groupId)
            continue;
        const std::vector<int> pairs = faceVertexEdgePairs(face);
        const size_t n = pairs.size() / 2;
        corners.clear();
        sharpSides.clear();
        attributes.clear();
        for (size_t j = 0; j < n; ++j) {
            const int vertex = pairs[2 * j];
            const MeshEdge& side = edges[size_t(pairs[2 * j + 1])];
            const auto [known, added] = newIndex.emplace(vertex, 0);
            if (added) {
                const MeshVertex& v = verts[size_t(vertex)];
                known->second = piece->addVertexWithFlags(v.pos, -1, v.sharp(), v.corner());
            }
            corners.push_back(known->second);
            sharpSides.push_back(side.sharp() || side.border());
            if (copyAttributes)
                attributes.push_back(edgeAttributes[size_t(pairs[2 * ((j + n - 1) % n) + 1])]);
        }
        if (copyAttributes)
            piece->addFaceWithEdgeAttributes(corners, sharpSides, attributes);
        else
            piece->addFaceWithSharpEdges(corners, sharpSides);
    }
    piece->changed(1);
    return piece;
}

Mesh* Mesh::extractComponent(int component) const { return extractFaces(false, component, false); }

Mesh* Mesh::extractPatch(int patch) const { return extractFaces(true, patch, false); }

Mesh* Mesh::extractComponentWithAttributes(int component) const { return extractFaces(false, component, true); }

Mesh* Mesh::extractPatchWithAttributes(int patch) const { return extractFaces(true, patch, true); }

} // namespace tav
