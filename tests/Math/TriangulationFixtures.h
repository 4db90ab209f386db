#pragma once

// Planar outlines and measures of triangulations for the triangulation tests: a triangulation as
// plain lists, run through the switch strings; its smallest angle, area and edges; named outlines,
// turned and moved so that no side is parallel to an axis.

#include "Math/PlanarTriangulation.h"
#include "Math/TriangleLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace tav::test {

using Segment = std::array<int, 2>;

struct PlanarMesh {
    std::vector<dvec2> points;
    std::vector<TriangleIndices> triangles;
};

// triangulate with the switches; the output lists are copied and freed. ok tells success.
inline PlanarMesh triangulated(const std::string& switches, const std::vector<dvec2>& points,
                               const std::vector<Segment>& segments, bool& ok)
{
    std::vector<double> coordinates;
    for (const dvec2& p : points) {
        coordinates.push_back(p.x);
        coordinates.push_back(p.y);
    }
    std::vector<int> indices;
    for (const Segment& s : segments)
        indices.insert(indices.end(), s.begin(), s.end());
    TriangleInput in;
    in.points = coordinates.data();
    in.pointCount = int(points.size());
    in.segments = indices.data();
    in.segmentCount = int(segments.size());
    TriangleOutput out;
    ok = triangulate(switches.c_str(), in, out);
    PlanarMesh mesh;
    for (int i = 0; i < out.pointCount; ++i)
        mesh.points.emplace_back(out.points[2 * i], out.points[2 * i + 1]);
    for (int i = 0; i < out.triangleCount; ++i)
        mesh.triangles.push_back({out.triangles[3 * i], out.triangles[3 * i + 1], out.triangles[3 * i + 2]});
    std::free(out.points);
    std::free(out.triangles);
    return mesh;
}

// As above, expecting success.
inline PlanarMesh triangulated(const std::string& switches, const std::vector<dvec2>& points,
                               const std::vector<Segment>& segments = {})
{
    bool ok = false;
    PlanarMesh mesh = triangulated(switches, points, segments, ok);
    EXPECT_TRUE(ok) << switches;
    return mesh;
}

inline double crossZ(const dvec2& a, const dvec2& b) { return a.x * b.y - a.y * b.x; }

inline double signedArea(const dvec2& a, const dvec2& b, const dvec2& c) { return 0.5 * crossZ(b - a, c - a); }

inline double angleDegrees(const dvec2& at, const dvec2& b, const dvec2& c)
{
    const dvec2 u = b - at, w = c - at;
    return std::atan2(std::fabs(crossZ(u, w)), dot(u, w)) * 180.0 / 3.14159265358979323846;
}

inline double smallestAngle(const PlanarMesh& mesh)
{
    double smallest = 180.0;
    for (const TriangleIndices& t : mesh.triangles)
        for (int k = 0; k < 3; ++k)
            smallest = std::min(smallest,
                                angleDegrees(mesh.points[size_t(t[k])], mesh.points[size_t(t[(k + 1) % 3])],
                                             mesh.points[size_t(t[(k + 2) % 3])]));
    return smallest;
}

// The sum of the signed areas: the covered area when every triangle is counter-clockwise.
inline double totalArea(const PlanarMesh& mesh)
{
    double area = 0.0;
    for (const TriangleIndices& t : mesh.triangles)
        area += signedArea(mesh.points[size_t(t[0])], mesh.points[size_t(t[1])], mesh.points[size_t(t[2])]);
    return area;
}

inline bool allCounterClockwise(const PlanarMesh& mesh)
{
    for (const TriangleIndices& t : mesh.triangles)
        if (!(signedArea(mesh.points[size_t(t[0])], mesh.points[size_t(t[1])], mesh.points[size_t(t[2])]) > 0.0))
            return false;
    return true;
}

inline std::set<std::pair<int, int>> edgesOf(const PlanarMesh& mesh)
{
    std::set<std::pair<int, int>> edges;
    for (const TriangleIndices& t : mesh.triangles)
        for (int k = 0; k < 3; ++k)
            edges.emplace(std::min(t[k], t[(k + 1) % 3]), std::max(t[k], t[(k + 1) % 3]));
    return edges;
}

// p on the segment a-b, away from its ends, within a small multiple of its length.
inline bool insideSegment(const dvec2& p, const dvec2& a, const dvec2& b)
{
    const dvec2 d = b - a;
    const double t = dot(p - a, d) / dot(d, d);
    return t > 1e-9 && t < 1 - 1e-9 && std::fabs(crossZ(d, p - a)) <= 1e-9 * dot(d, d);
}

// The added points (after the input's) that lie inside one of the segments.
inline int addedPointsOnSegments(const PlanarMesh& mesh, size_t inputCount, const std::vector<Segment>& segments)
{
    int count = 0;
    for (size_t i = inputCount; i < mesh.points.size(); ++i)
        for (const Segment& s : segments)
            if (insideSegment(mesh.points[i], mesh.points[size_t(s[0])], mesh.points[size_t(s[1])])) {
                ++count;
                break;
            }
    return count;
}

inline double polygonArea(const std::vector<dvec2>& ring)
{
    double area = 0.0;
    for (size_t i = 0; i < ring.size(); ++i)
        area += 0.5 * crossZ(ring[i], ring[(i + 1) % ring.size()]);
    return area;
}

// Sides (n-1, 0), (0, 1), ... of a ring of n points starting at first.
inline std::vector<Segment> ringSegments(int n, int first = 0)
{
    std::vector<Segment> segments;
    for (int i = 0; i < n; ++i)
        segments.push_back({first + (i + n - 1) % n, first + i});
    return segments;
}

// Turned by angle radians about the origin, then moved.
inline std::vector<dvec2> turned(const std::vector<dvec2>& ring, double angle, const dvec2& offset = dvec2(0.3, -1.7))
{
    const double c = std::cos(angle), s = std::sin(angle);
    std::vector<dvec2> result;
    for (const dvec2& p : ring)
        result.emplace_back(offset.x + c * p.x - s * p.y, offset.y + s * p.x + c * p.y);
    return result;
}

// Counter-clockwise outlines.
inline std::vector<dvec2> rectangle(double w, double h) { return {{0, 0}, {w, 0}, {w, h}, {0, h}}; }

inline std::vector<dvec2> lShape() { return {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2.5}, {0, 2.5}}; }

inline std::vector<dvec2> ellipse(int n, double a, double b)
{
    std::vector<dvec2> ring;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * 3.14159265358979323846 * i / n;
        ring.emplace_back(a * std::cos(t), b * std::sin(t));
    }
    return ring;
}

// A disc whose radius waves three times around: concave and convex stretches.
inline std::vector<dvec2> wavyDisc(int n)
{
    std::vector<dvec2> ring;
    for (int i = 0; i < n; ++i) {
        const double t = 2 * 3.14159265358979323846 * i / n;
        const double r = 1 + 0.3 * std::sin(3 * t);
        ring.emplace_back(r * std::cos(t), r * std::sin(t));
    }
    return ring;
}

} // namespace tav::test
