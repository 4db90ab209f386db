#pragma once

// Mesh booleans: two meshes, each under its own transform into one common frame, are cut along
// their intersection curve; every piece is classified as inside or outside the other mesh, the
// pieces the operation asks for are kept, and the result is left in the first mesh, in its own
// coordinates. The kernels (world copies, cell grid, intersection tests) are in CSGKernels.h.

#include "Math/Matrix3.h"

namespace tav {

class Mesh;

// The operations, numbered as the view's boolean actions (action code minus 175).
enum CSGOperation : int {
    CSG_UNION = 0,        // A outside B and B outside A
    CSG_INTERSECTION = 1, // A inside B and B inside A
    CSG_SUBTRACTION = 2,  // A outside B and B inside A, turned inside out
    CSG_CONTOUR = 3,      // all of A, cut along the curve
    CSG_CUT = 4,          // as CSG_CONTOUR
    CSG_CLIP = 5,         // A outside B
    CSG_SPLIT = 6         // all of A, cut along the curve
};

// Takes both meshes, which must be the caller's own working copies. On success meshA holds the
// result (a finished mesh whose `check` passes; edges along the curve are sharp, curve points on
// sharp or border edges are corners) and meshB has been deleted. On failure both have been deleted
// and the caller reports it. It fails where the meshes touch without crossing cleanly (coplanar
// faces, shared edges or vertices, a vertex on the other surface), where a cut face cannot be
// triangulated, and where the pieces cannot be classified consistently.
bool csgBoolean(Mesh* meshA, Mesh* meshB, const mat34& transformA, const mat34& transformB, int operation);

} // namespace tav
