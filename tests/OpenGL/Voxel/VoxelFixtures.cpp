/*
 * Samples analytic shapes into the three column sets of a voxel solid and measures finished
 * meshes, so that tests can compare both with exact values. analyticSolid asks a ShapeRays
 * function for the depths along each column; sphereRays and boxRays supply such functions.
 */
#include "OpenGL/Voxel/VoxelFixtures.h"

#include "Scene/Elements/Mesh/Mesh.h"

#include <cmath>

namespace tav::test {

std::unique_ptr<VoxelSolid> analyticSolid(const ShapeRays& rays, double voxelSize, double extent)
{
    auto solid = std::make_unique<VoxelSolid>();
    // The range reaches past the shape on both sides: extent 1 with voxels of 0.1 gives -12 to 13.
    // Rays that miss return no depths and leave no column behind.
    const int lo = int(std::floor(-extent / voxelSize)) - 2, hi = int(std::floor(extent / voxelSize)) + 3;
    mat34 transform = diagonalTransform(voxelSize, dvec3(0.5 * voxelSize));
    for (VoxelColumns& set : solid->sets) {
        set.transform = transform;
        for (int u = lo; u <= hi; ++u)
            for (int v = lo; v <= hi; ++v) {
                const std::vector<double> depths = rays(set.axis, (u + 0.5) * voxelSize, (v + 0.5) * voxelSize);
                if (depths.empty())
                    continue;
                VoxelColumn& column = set.columns[VoxelColumns::columnKey(u, v)];
                // Inverts the set's transform, which puts lattice coordinate k at (k + 0.5) *
                // voxelSize: with voxels of 0.1 a depth of 1.0 becomes 9.5.
                for (const double d : depths)
                    column.push_back(float(d / voxelSize - 0.5));
            }
    }
    return solid;
}

ShapeRays sphereRays(double radius)
{
    return [radius](int, double p, double q) -> std::vector<double> {
        const double h2 = radius * radius - p * p - q * q;
        // A tangent ray has h2 = 0 and counts as a miss, which avoids an interval of zero length.
        if (h2 <= 0)
            return {};
        return {-std::sqrt(h2), std::sqrt(h2)};
    };
}

ShapeRays boxRays(const dvec3& size)
{
    return [size](int axis, double p, double q) -> std::vector<double> {
        // The column coordinates and depth of each axis: 0 (x, y; z), 1 (y, z; x), 2 (z, x; y).
        const int u = axis == 0 ? 0 : axis == 1 ? 1 : 2, v = (u + 1) % 3, w = (u + 2) % 3;
        // Rays lying exactly in a side face count as misses.
        if (p <= 0 || p >= size[u] || q <= 0 || q >= size[v])
            return {};
        return {0.0, size[w]};
    };
}

double surfaceArea(const Mesh& mesh)
{
    double area = 0;
    for (const MeshFace& face : mesh.faces) {
        if (!face.active())
            continue;
        const std::vector<int> corners = mesh.faceVertices(face);
        const dvec3 a(mesh.verts[size_t(corners[0])].pos);
        // Splits the face into a fan around its first corner; a triangle takes one pass.
        for (size_t k = 1; k + 1 < corners.size(); ++k)
            area += 0.5 * length(cross(dvec3(mesh.verts[size_t(corners[k])].pos) - a,
                                       dvec3(mesh.verts[size_t(corners[k + 1])].pos) - a));
    }
    return area;
}

int eulerCharacteristic(const Mesh& mesh)
{
    int vertices = 0, halfEdges = 0, faces = 0;
    for (const MeshVertex& v : mesh.verts)
        vertices += v.active();
    for (const MeshEdge& e : mesh.edges)
        halfEdges += e.active();
    for (const MeshFace& f : mesh.faces)
        faces += f.active();
    // An inner edge consists of two half-edges, hence the division. A border edge has only one, so
    // the figure is meaningful for closed meshes.
    return vertices - halfEdges / 2 + faces;
}

} // namespace tav::test
