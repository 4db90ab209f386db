// The arrow: a box shaft with a pyramid tail and a pyramid head, appended into one mesh.

#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"

#include "Scene/Elements/Mesh/Mesh.h"

#include <memory>

namespace tav {

namespace {

// Appends the piece through M and frees it.
void appendPiece(Mesh& arrow, Mesh* piece, const mat34& M)
{
    const std::unique_ptr<Mesh> owned(piece);
    arrow.append(owned.get(), M);
}

mat34 scaleThenMove(const dvec3& scale, const dvec3& translation)
{
    mat34 M;
    M[0] = scale.x;
    M[4] = scale.y;
    M[8] = scale.z;
    M.setTranslation(translation);
    return M;
}

dmat3 diagonalMap(double x, double y, double z) { return dmat3{{x, 0, 0, 0, y, 0, 0, 0, z}}; }

} // namespace

Mesh* makeArrowMesh(float length, float headSize)
{
    auto arrow = std::make_unique<Mesh>(0);
    const double L = length, s = headSize;
    appendPiece(*arrow, makeCubeMesh(true), scaleThenMove(dvec3(1, 1, L - 0.5), dvec3(-0.5, -0.5, 0.5)));
    // Point on the origin, base square at z = 0.5: a mirror, which append turns back outward.
    mat34 tail = scaleThenMove(dvec3(1, 1, 1), dvec3(-0.5, -0.5, -1.0));
    tail = transformTimesMatrix3(tail, diagonalMap(1, 1, -1));
    tail = transformTimesMatrix3(tail, diagonalMap(1, 1, 0.5));
    appendPiece(*arrow, makeSquarePyramidMesh(), tail);
    appendPiece(*arrow, makeSquarePyramidMesh(), scaleThenMove(dvec3(s, s, s), dvec3(-s / 2, -s / 2, L)));
    return arrow.release();
}

} // namespace tav
