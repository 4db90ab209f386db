// A mesh read from an OBJ file: reading into this mesh, finishing an imported mesh, and sharp
// edges from the normal numbers of its faces.

#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Obj/NormalPairMap.h"
#include "Scene/Elements/Mesh/Obj/ObjReader.h"

#include <algorithm>

namespace tav {

bool Mesh::readObj(const std::string& path, bool ignoreNormals)
{
    resizeVerts(0);
    resizeEdges(0);
    resizeFaces(0);
    return ObjReader(ignoreNormals, this).read(path);
}

void Mesh::finishImport(NormalPairMap& normals, int mode)
{
    // Repair turns whole faces round (every half-edge's next becomes its previous): the entries of
    // such a face change ends with it.
    std::vector<int> nextBefore;
    const size_t mapped = std::min(size_t(normals.span()), edges.size());
    if (!normals.empty()) {
        nextBefore.resize(mapped);
        for (size_t i = 0; i < mapped; ++i)
            nextBefore[i] = edges[i].e1;
    }
    changed(mode);
    if (normals.empty() || invalid || verts.size() < 3)
        return;
    for (size_t i = 0; i < mapped; ++i)
        if (edges[i].e1 != nextBefore[i])
            normals.reverse(int(i));
    markSharpEdgesFromNormalIndices(normals);
    classifyVertices();
    updateComponentsAndPatches();
}

void Mesh::markSharpEdgesFromNormalIndices(const NormalPairMap& normals)
{
    if (normals.empty())
        return;
    for (size_t i = 0; i < edges.size(); ++i) {
        const int b = edges[i].h;
        if (b <= int(i))
            continue;
        const auto* a = normals.find(int(i));
        const auto* twin = normals.find(b);
        if (!a || !twin)
            continue;
        const bool sharp = !(twin->second == a->first && twin->first == a->second);
        edges[i].setSharp(sharp);
        edges[size_t(b)].setSharp(sharp);
    }
}

} // namespace tav
