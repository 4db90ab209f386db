// Triangulating rings and planar polygons through the triangulation library.

#include "Math/PlanarTriangulation.h"

#include "Math/PlanarPoints.h"
#include "Math/TriangleLibrary.h"
#include "Memory/ScratchpadMemory.h"

#include <cstdlib>
#include <limits>

namespace tav {

bool triangulatePoints2D(const std::deque<dvec2>& ring, std::deque<dvec2>& outPoints,
                         std::deque<TriangleIndices>& outTriangles, bool quality, bool boundaryFlag, bool pointsOnly)
{
    // The pad holds the points (two doubles each) followed by the segments (two ints each, the size
    // of one double).
    const size_t n = ring.size();
    // Each point takes three doubles of the pad, and dividing the capacity instead of multiplying
    // n keeps the test from overflowing. The second bound protects the int casts below.
    if (n > ScratchPad0::capacity<double>() / 3 || n > size_t(std::numeric_limits<int>::max()))
        return false;
    double* points = ScratchPad0::instance().array<double>(3 * n);
    int* segments = reinterpret_cast<int*>(points + 2 * n);
    for (size_t i = 0; i < n; ++i) {
        points[2 * i] = ring[i].x;
        points[2 * i + 1] = ring[i].y;
        // Adding n before subtracting 1 keeps the unsigned index from wrapping at i = 0: four
        // points give (3, 0), (0, 1), (1, 2), (2, 3).
        segments[2 * i] = int((i + n - 1) % n);
        segments[2 * i + 1] = int(i);
    }
    double* pointList = nullptr;
    int* triangleList = nullptr;
    int pointCount = 0, triangleCount = 0;
    if (!runTriangle(points, int(n), segments, int(n), pointList, pointCount, triangleList, triangleCount, quality,
                     boundaryFlag, pointsOnly))
        return false;
    // The outputs are first touched here, after success, so a failed call leaves them unchanged.
    outPoints.resize(size_t(pointCount));
    for (size_t i = 0; i < size_t(pointCount); ++i)
        outPoints[i] = dvec2(pointList[2 * i], pointList[2 * i + 1]);
    outTriangles.resize(size_t(triangleCount));
    for (size_t i = 0; i < size_t(triangleCount); ++i)
        outTriangles[i] = {triangleList[3 * i], triangleList[3 * i + 1], triangleList[3 * i + 2]};
    std::free(pointList);
    std::free(triangleList);
    return true;
}

bool triangulatePlanarPolygon(const std::deque<dvec3>& polygon, std::deque<dvec3>& outPoints,
                              std::deque<TriangleIndices>& outTriangles, bool quality, bool boundaryFlag,
                              bool pointsOnly)
{
    if (polygon.size() < 3)
        return false;
    std::deque<dvec2> ring, points2D;
    mat34 toSpace;
    // A polygon that leaves the plane is still triangulated, flattened: its corners come back as
    // their projections onto the plane, not at their input positions.
    bestFitPlane(polygon, ring, toSpace, 1e-4);
    if (!triangulatePoints2D(ring, points2D, outTriangles, quality, boundaryFlag, pointsOnly))
        return false;
    // The triangle indices count from the first point appended here, so if outPoints already held
    // 10 points, index 0 means outPoints[10].
    for (const dvec2& p : points2D)
        outPoints.push_back(mat34TransformPoint(toSpace, dvec3(p.x, p.y, 0.0)));
    return true;
}

} // namespace tav
