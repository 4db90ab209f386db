/*
 * Answers a mesh's queries for bounds and points, copies it, switches its data type and refills
 * its draw streams. buildGeometry first drops a stroke whose working copy is gone, then picks the
 * streams: positions alone while deforming, materials alone while painting, otherwise the set for
 * data type 0 or 1. Staging goes through scratch pad 0, which hull building also borrows, so
 * nothing left there may be relied on later.
 */
#include "Scene/Elements/Mesh/Mesh.h"

#include "Memory/ScratchpadMemory.h"
#include "Scene/Elements/Mesh/MeshDrawBuffers.h"
#include "Scene/Elements/NormalizationFit.h"

#include <algorithm>

namespace tav {

namespace {

bool isIdentity(const mat34& T) { return T == mat34(); }

// The staging pad less four bytes.
constexpr size_t STAGING_BYTES = ScratchPad0::capacity<std::byte>() - 4;

void buildFromStaging(Mesh& mesh, unsigned buffers, const mesh_draw::Sources& sources)
{
    std::byte* staging = ScratchPad0::instance().array<std::byte>(STAGING_BYTES);
    mesh_draw::buildStreams(mesh, buffers, sources, staging, STAGING_BYTES);
}

constexpr unsigned POSITIONS = 1, GEOMETRY_STREAMS = 7, MATERIALS = 8;

} // namespace

Mesh::Mesh(int initialDataType) : MeshVBO(initialDataType) {}

bool Mesh::isEmpty() const { return verts.empty() || edges.empty() || faces.empty(); }

Box Mesh::boundingBox(const mat34& T) const
{
    const bool identity = isIdentity(T);
    Box box;
    for (const MeshVertex& v : verts) {
        const dvec3 p(v.pos);
        box.extend(identity ? p : mat34TransformPoint(T, p));
    }
    return box;
}

void Mesh::computeBoundingSphere(int mode)
{
    fitNormalization(
        *this, verts.size(), [this](size_t i) { return verts[i].pos; }, mode);
}

Element* Mesh::clone() { return cloneAs<Mesh>(*this); }

std::vector<vec3> Mesh::pointList(const mat34& T) const
{
    const bool identity = isIdentity(T);
    std::vector<vec3> points;
    points.reserve(verts.size());
    for (const MeshVertex& v : verts) {
        // Normalised first, so T acts on normalised coordinates, whereas boundingBox maps the
        // stored ones.
        const vec3 p = normalizePoint(v.pos);
        points.push_back(identity ? p : vec3(mat34TransformPoint(T, dvec3(p))));
    }
    return points;
}

bool Mesh::buildGeometry()
{
    if (verts.size() < 3 || edges.empty() || faces.empty())
        return false;
    if (!buffersDirty())
        return true;
    // A stroke whose working copy is gone (interrupted, or the mesh changed under it) ends here.
    if ((deforming && !workingPositions()) || (paintSteps != 0 && !workingMaterials()))
        abandonStroke();
    if (deforming) {
        // Only positions are staged here, and updateNormals is not run, so the stored normals stay
        // as they were.
        buildFromStaging(*this, POSITIONS, {workingPositions(), nullptr});
    } else {
        if (buffers[1]->dirty)
            updateNormals();
        if (paintSteps != 0)
            buildFromStaging(*this, MATERIALS, {nullptr, workingMaterials()});
        else if (getDataType() == 0)
            buildFromStaging(*this, GEOMETRY_STREAMS, {});
        else if (getDataType() == 1)
            buildFromStaging(*this, GEOMETRY_STREAMS | MATERIALS, {});
    }
    setBuffersDirty(false);
    arraysReady = false;
    return true;
}

void Mesh::setDataType(int type)
{
    MeshVBO::setDataType(type);
    // Resizing keeps existing entries: a list of matching length that CommandMeshDataType swapped
    // in comes through unchanged, while an empty one gets default words for every half-edge.
    if (type == 1)
        edgeAttributes.resize(edges.size(), Material::DEFAULT_WORDS);
    else
        edgeAttributes.clear();
    if (type == 2)
        edgeWords.resize(edges.size(), 0u);
    else
        edgeWords.clear();
}

} // namespace tav
