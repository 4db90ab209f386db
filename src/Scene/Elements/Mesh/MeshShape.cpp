// Whole-mesh shape operations: spherify, the sphere by subdivision and the enclosed volume.

#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshWalks.h"

namespace tav {

using mesh_walks::forEachLoopEdge;

void Mesh::spherify()
{
    const float radius = normScale * 0.5f;
    for (MeshVertex& v : verts)
        v.pos = normOffset + normalizedVec3f(v.pos - normOffset) * radius;
    geometryChanged = 1;
    buffers[1]->dirty = true;
}

Mesh* Mesh::subdivideToSphere(int levels, bool keepSharp, bool subdivisionFlag, bool deleteSource)
{
    Mesh* sphere = static_cast<Mesh*>(clone());
    if (deleteSource)
        delete this;
    for (int level = 0; level < levels; ++level) {
        sphere->updateGeometry(subdivisionFlag ? 1 : 0);
        sphere->spherify();
    }
    if (!keepSharp)
        sphere->clearSharpEdges();
    return sphere;
}

// The fan of each loop from its first corner, every point first lowered by 10 in z (the cloth keeps
// this sum as its rest volume); for a closed mesh the shift changes nothing.
double Mesh::signedVolumeTimes6() const
{
    double sum = 0.0;
    const vec3 shift(0.0f, 0.0f, 10.0f);
    for (const MeshFace& face : faces) {
        vec3 first, previous;
        int n = 0;
        forEachLoopEdge(*this, face.e, [&](int k) {
            const vec3 q = verts[size_t(edges[size_t(k)].v0)].pos - shift;
            if (n == 0)
                first = q;
            else if (n >= 2)
                sum += double(dot(first, cross(previous, q)));
            previous = q;
            ++n;
        });
    }
    return sum;
}

} // namespace tav
