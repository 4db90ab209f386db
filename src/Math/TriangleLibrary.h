#pragma once

// Constrained triangulation of planar point sets with the interface of the Triangle library, which
// the geometry code drives by switch strings:
//   "p"        the segments constrain (a planar straight-line graph); the triangles outside the
//              outermost segments go, every region enclosed by segments keeps its triangles.
//              Without "p" the points fill their convex hull and the segments are ignored.
//   "q<angle>" adds points until no triangle has an angle below <angle> degrees ("q" alone: 20).
//              Angles that the input fixes (two segments meeting at a small angle) stay.
//   "Y"        no point is added on a boundary segment (one with the outside on a side; without
//              "p" the convex hull's sides); "YY" none on any segment.
//   "z"        indices count from zero, else from one.
//   "Q"        quiet; nothing is ever printed.
//
// The output holds the input points first, in input order, then every added point; its triangles
// are counter-clockwise. The output lists are allocated with malloc and released by the caller with
// free. Refinement stops after a bounded number of added points, so any input ends.
//
// Degenerate input fails with nothing allocated and the output record left empty: fewer than three
// points, a coordinate that is not finite, two equal points, all points on one line (to 1e-12 of
// their extent, as points rounded into a plane may be), a segment that names no point or joins a
// point to itself, crossing segments where no point may be added, and segments that enclose no area.
// Nothing is thrown to the caller.
//
// The implementation (TriangleLibrary.cpp) is the only source that includes CGAL.

#include <string>

namespace tav {

struct TriangleInput {
    const double* points = nullptr; // x, y of each point
    int pointCount = 0;
    const int* segments = nullptr; // two point indices per segment
    int segmentCount = 0;
};

struct TriangleOutput {
    double* points = nullptr; // x, y of each point
    int pointCount = 0;
    int* triangles = nullptr; // three point indices per triangle
    int triangleCount = 0;
};

// Triangulates in by the switch string into out, whose lists it allocates. out is reset first.
bool triangulate(const char* switches, const TriangleInput& in, TriangleOutput& out);

// The switch string of the three flags: "Q"; "p" unless pointsOnly; "Y" unless boundaryFlag; then
// "q30" when quality, else "Y"; "z". All false gives "QpYYz", quality alone "QpYq30z".
std::string triangleSwitches(bool quality, bool boundaryFlag, bool pointsOnly);

// triangulate with triangleSwitches of the flags, zero-based; the outputs are set on success and
// null and 0 on failure.
bool runTriangle(const double* points, int pointCount, const int* segments, int segmentCount, double*& outPoints,
                 int& outPointCount, int*& outTriangles, int& outTriangleCount, bool quality, bool boundaryFlag,
                 bool pointsOnly);

} // namespace tav
