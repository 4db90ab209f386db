// The triangulation behind TriangleLibrary.h, on CGAL's constrained Delaunay triangulation with
// exact predicates and double constructions. The only source that includes CGAL.
//
// Contents
//   types            the triangulation with an output index per vertex and a domain mark per face
//   switches         parsing the switch string
//   input            checks of the input record
//   building         points, segments, the domain (which faces are kept)
//   refinement       Ruppert's refinement: encroached segments are split at their midpoints, bad
//                    triangles get their circumcentre, segments guarded by "Y" are never split
//   output           the record the caller frees

#include "Math/TriangleLibrary.h"

#include "Math/Angles.h"

#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <utility>
#include <vector>

namespace tav {

namespace {

// ---- types ---------------------------------------------------------------------------------------

struct VertexInfo {
    int index = -1; // position in the output point list
};

struct FaceInfo {
    bool inDomain = false; // the face is kept (infinite faces never are)
    unsigned visit = 0;    // the last conflict-zone search that reached the face
};

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<VertexInfo, Kernel>;
using FaceBase =
    CGAL::Constrained_triangulation_face_base_2<Kernel, CGAL::Triangulation_face_base_with_info_2<FaceInfo, Kernel>>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase, FaceBase>;
using CDT = CGAL::Constrained_Delaunay_triangulation_2<Kernel, Tds, CGAL::Exact_predicates_tag>;
using Point = CDT::Point;
using Vertex = CDT::Vertex_handle;
using Face = CDT::Face_handle;

int ccw(int i) { return CDT::ccw(i); }
int cw(int i) { return CDT::cw(i); }

// The two ends of edge i of f, f lying on the left of the first towards the second.
std::pair<Vertex, Vertex> edgeEnds(Face f, int i) { return {f->vertex(ccw(i)), f->vertex(cw(i))}; }

bool isFinitePoint(const Point& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

// ---- switches ------------------------------------------------------------------------------------

struct Switches {
    bool segments = false;     // p
    bool zeroBased = false;    // z
    int guard = 0;             // Y count: 1 keeps boundary segments whole, 2 every segment
    double minimumAngle = 0.0; // q, in degrees; 0 without refinement
};

constexpr double DEFAULT_MINIMUM_ANGLE = 20.0;

// Digits with an optional fraction, read without the locale; advances text past them. Negative when
// there are none.
double readAngle(const char*& text)
{
    double value = 0.0, scale = 1.0;
    bool digits = false, fraction = false;
    for (;; ++text) {
        if (*text >= '0' && *text <= '9') {
            digits = true;
            if (fraction)
                value += (scale *= 0.1) * (*text - '0');
            else
                value = value * 10.0 + (*text - '0');
        } else if (*text == '.' && !fraction) {
            fraction = true;
        } else {
            return digits ? value : -1.0;
        }
    }
}

bool parseSwitches(const char* text, Switches& switches)
{
    if (!text)
        return false;
    while (*text) {
        switch (*text++) {
        case 'Q': break;
        case 'p': switches.segments = true; break;
        case 'z': switches.zeroBased = true; break;
        case 'Y': switches.guard = std::min(switches.guard + 1, 2); break;
        case 'q': {
            const double angle = readAngle(text);
            switches.minimumAngle = angle < 0.0 ? DEFAULT_MINIMUM_ANGLE : angle;
            // No triangulation has all angles above 60 degrees.
            if (!(switches.minimumAngle > 0.0 && switches.minimumAngle < 60.0))
                return false;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// ---- input ---------------------------------------------------------------------------------------

bool validInput(const TriangleInput& in, const Switches& switches)
{
    if (in.pointCount < 3 || !in.points)
        return false;
    const size_t n = size_t(in.pointCount);
    for (size_t i = 0; i < 2 * n; ++i)
        if (!std::isfinite(in.points[i]))
            return false;
    if (!switches.segments)
        return true;
    if (in.segmentCount < 0 || (in.segmentCount > 0 && !in.segments))
        return false;
    const int base = switches.zeroBased ? 0 : 1;
    for (size_t i = 0; i < 2 * size_t(in.segmentCount); i += 2) {
        const long a = long(in.segments[i]) - base, b = long(in.segments[i + 1]) - base;
        if (a < 0 || b < 0 || a >= in.pointCount || b >= in.pointCount || a == b)
            return false;
    }
    return true;
}

// ---- building ------------------------------------------------------------------------------------

// Whether every point lies within a hair of the line through the first point and the one farthest
// from it: points put in a plane by rounded transforms are not exactly collinear, yet only give
// triangles without area.
bool nearlyCollinear(const TriangleInput& in)
{
    const size_t n = size_t(in.pointCount);
    const double* p = in.points;
    size_t far = 0;
    double farthest = 0.0;
    for (size_t i = 1; i < n; ++i) {
        const double d = std::hypot(p[2 * i] - p[0], p[2 * i + 1] - p[1]);
        if (d > farthest) {
            farthest = d;
            far = i;
        }
    }
    if (!(farthest > 0.0 && std::isfinite(farthest)))
        return true;
    const double ux = (p[2 * far] - p[0]) / farthest, uy = (p[2 * far + 1] - p[1]) / farthest;
    for (size_t i = 1; i < n; ++i)
        if (std::fabs(ux * (p[2 * i + 1] - p[1]) - uy * (p[2 * i] - p[0])) > 1e-12 * farthest)
            return false;
    return true;
}

// Inserts the points; the input vertices by input index. False for equal points or when all lie
// on one line.
bool insertPoints(CDT& cdt, const TriangleInput& in, std::vector<Vertex>& vertices)
{
    const size_t n = size_t(in.pointCount);
    if (nearlyCollinear(in))
        return false;
    std::vector<std::pair<Point, VertexInfo>> points;
    points.reserve(n);
    for (size_t i = 0; i < n; ++i)
        points.emplace_back(Point(in.points[2 * i], in.points[2 * i + 1]), VertexInfo{int(i)});
    cdt.insert(points.begin(), points.end());
    if (cdt.number_of_vertices() != n || cdt.dimension() < 2)
        return false;
    vertices.assign(n, Vertex());
    for (Vertex v : cdt.finite_vertex_handles())
        vertices[size_t(v->info().index)] = v;
    return true;
}

void insertSegments(CDT& cdt, const TriangleInput& in, const Switches& switches, const std::vector<Vertex>& vertices)
{
    const int base = switches.zeroBased ? 0 : 1;
    for (size_t i = 0; i < 2 * size_t(in.segmentCount); i += 2)
        cdt.insert_constraint(vertices[size_t(in.segments[i] - base)], vertices[size_t(in.segments[i + 1] - base)]);
}

// The convex hull's sides become segments, so that refinement keeps the hull and "Y" guards it.
void constrainHull(CDT& cdt)
{
    std::vector<std::pair<Vertex, Vertex>> sides;
    for (Face f : cdt.all_face_handles())
        if (cdt.is_infinite(f)) {
            const int i = f->index(cdt.infinite_vertex());
            sides.push_back(edgeEnds(f, i));
        }
    for (const auto& [a, b] : sides)
        cdt.insert_constraint(a, b);
}

// Every finite face is kept; by segments, those reached from outside the hull without crossing a
// segment go.
void markDomain(CDT& cdt, bool bySegments)
{
    std::vector<Face> outside;
    for (Face f : cdt.all_face_handles()) {
        f->info().inDomain = !cdt.is_infinite(f);
        if (!f->info().inDomain)
            outside.push_back(f);
    }
    if (!bySegments)
        return;
    while (!outside.empty()) {
        const Face f = outside.back();
        outside.pop_back();
        for (int i = 0; i < 3; ++i) {
            const Face across = f->neighbor(i);
            if (across->info().inDomain && !f->is_constrained(i)) {
                across->info().inDomain = false;
                outside.push_back(across);
            }
        }
    }
}

bool isBoundary(Face f, int i) { return f->info().inDomain != f->neighbor(i)->info().inDomain; }

// Points made where segments cross get the output indices after the input points. False when a
// guarded segment had to take one.
bool acceptCrossings(CDT& cdt, int guard, int& nextIndex)
{
    for (Vertex v : cdt.finite_vertex_handles()) {
        if (v->info().index >= 0)
            continue;
        if (guard >= 2)
            return false;
        if (guard == 1) {
            CDT::Edge_circulator edge = cdt.incident_edges(v), end = edge;
            do {
                if (!cdt.is_infinite(edge) && edge->first->is_constrained(edge->second)
                    && isBoundary(edge->first, edge->second))
                    return false;
            } while (++edge != end);
        }
        v->info().index = nextIndex++;
    }
    return true;
}

size_t keptFaceCount(const CDT& cdt)
{
    size_t count = 0;
    for (Face f : cdt.finite_face_handles())
        count += f->info().inDomain ? 1 : 0;
    return count;
}

// ---- refinement ----------------------------------------------------------------------------------

// Ruppert's refinement. Encroached segments (a kept triangle's apex inside their diametral circle)
// are split first; then each bad triangle gets its circumcentre, unless that point encroaches a
// segment that may be split, which is split instead, or lies beyond a segment or on one that must
// stay whole, which leaves the triangle as it is. Every step adds a point or drops a triangle, and
// the points added are bounded, so the work ends.
class Refiner {
public:
    Refiner(CDT& cdt, const Switches& switches, int& nextIndex, size_t pointBudget)
        : cdt(cdt), guard(switches.guard), nextIndex(nextIndex), pointsLeft(pointBudget)
    {
        const double radians = switches.minimumAngle * PI / 180.0;
        cosMinimumAngle = std::cos(radians);
        double extent = 0.0;
        for (Vertex v : cdt.finite_vertex_handles())
            extent = std::max({extent, std::fabs(v->point().x()), std::fabs(v->point().y())});
        // Shorter edges are not split: their midpoints would not differ from their ends.
        shortestEdge = extent * 1e-12;
    }

    void run()
    {
        queueEncroachedSegments();
        for (Face f : cdt.finite_face_handles())
            queueIfBad(f);
        while (pointsLeft > 0) {
            if (!segmentQueue.empty()) {
                const auto [a, b] = segmentQueue.front();
                segmentQueue.pop_front();
                Face f;
                int i;
                if (cdt.is_edge(a, b, f, i) && f->is_constrained(i) && encroached(f, i))
                    splitSegment(f, i);
            } else if (!faceQueue.empty()) {
                const std::array<Vertex, 3> corners = faceQueue.front();
                faceQueue.pop_front();
                Face f;
                if (cdt.is_face(corners[0], corners[1], corners[2], f) && isBad(f))
                    refineFace(f);
            } else {
                break;
            }
        }
    }

private:
    // The faces whose circumcircle holds a point, reached from a start face without crossing a
    // segment; the segments on its boundary; the face holding the point, if reached.
    struct Zone {
        std::vector<Face> pending;
        std::vector<std::pair<Face, int>> segments;
        Face container;
    };

    bool mayTakePoints(Face f, int i) const
    {
        if (guard >= 2 || (guard == 1 && isBoundary(f, i)))
            return false;
        const auto [a, b] = edgeEnds(f, i);
        return CGAL::squared_distance(a->point(), b->point()) > shortestEdge * shortestEdge;
    }

    // p strictly inside the circle on edge i of f as diameter.
    static bool encroachedBy(const Point& p, Face f, int i)
    {
        const auto [a, b] = edgeEnds(f, i);
        return (a->point() - p) * (b->point() - p) < 0.0;
    }

    // Encroached by the apex of a kept face on either side, and free to be split.
    bool encroached(Face f, int i) const
    {
        if (!mayTakePoints(f, i))
            return false;
        const Face across = f->neighbor(i);
        const Face sides[2] = {f, across};
        const int apexes[2] = {i, across->index(f)};
        for (int s = 0; s < 2; ++s)
            if (sides[s]->info().inDomain && encroachedBy(sides[s]->vertex(apexes[s])->point(), f, i))
                return true;
        return false;
    }

    // A kept face with an angle below the minimum that points can improve: not one between two
    // segments, not one whose shortest side is too short to split.
    bool isBad(Face f) const
    {
        if (!f->info().inDomain || cdt.is_infinite(f))
            return false;
        int k = 0;
        double shortest = -1.0;
        for (int j = 0; j < 3; ++j) {
            const double side = CGAL::squared_distance(f->vertex(ccw(j))->point(), f->vertex(cw(j))->point());
            if (shortest < 0.0 || side < shortest) {
                shortest = side;
                k = j;
            }
        }
        if (shortest <= shortestEdge * shortestEdge || (f->is_constrained(ccw(k)) && f->is_constrained(cw(k))))
            return false;
        const Point& p = f->vertex(k)->point();
        const auto u = f->vertex(ccw(k))->point() - p, w = f->vertex(cw(k))->point() - p;
        return u * w > cosMinimumAngle * std::sqrt(u.squared_length() * w.squared_length());
    }

    void queueIfBad(Face f)
    {
        if (isBad(f))
            faceQueue.push_back({f->vertex(0), f->vertex(1), f->vertex(2)});
    }

    void queueEncroachedSegments()
    {
        for (const auto& [f, i] : cdt.finite_edges())
            if (f->is_constrained(i) && encroached(f, i))
                segmentQueue.push_back(edgeEnds(f, i));
    }

    // After a new vertex: its bad faces and the encroached segments around it.
    void queueStar(Vertex v)
    {
        CDT::Face_circulator f = cdt.incident_faces(v), end = f;
        do {
            if (cdt.is_infinite(f))
                continue;
            queueIfBad(f);
            for (int j = 0; j < 3; ++j)
                if (f->is_constrained(j) && encroached(f, j))
                    segmentQueue.push_back(edgeEnds(f, j));
        } while (++f != end);
    }

    void takeVertex(Vertex v)
    {
        v->info().index = nextIndex++;
        --pointsLeft;
    }

    // The midpoint goes into the segment, which stays constrained in two halves. The faces on each
    // side keep that side's domain mark: turning counter-clockwise about the new vertex from the
    // half towards a to the half towards b sweeps the right side of a -> b.
    bool splitSegment(Face f, int i)
    {
        const auto [a, b] = edgeEnds(f, i);
        const Point m = CGAL::midpoint(a->point(), b->point());
        if (!isFinitePoint(m))
            return false;
        const bool left = f->info().inDomain, right = f->neighbor(i)->info().inDomain;
        const Vertex v = cdt.insert(m, CDT::EDGE, f, i);
        takeVertex(v);
        CDT::Face_circulator face = cdt.incident_faces(v);
        while (face->vertex(ccw(face->index(v))) != a)
            ++face;
        const CDT::Face_circulator start = face;
        bool onRight = true;
        do {
            const int at = face->index(v);
            face->info().inDomain = !cdt.is_infinite(face) && (onRight ? right : left);
            if (face->vertex(cw(at)) == (onRight ? b : a))
                onRight = !onRight;
        } while (++face != start);
        queueStar(v);
        return true;
    }

    void findZone(const Point& p, Face start)
    {
        ++visit;
        zone.pending.assign(1, start);
        zone.segments.clear();
        zone.container = Face();
        start->info().visit = visit;
        while (!zone.pending.empty()) {
            const Face f = zone.pending.back();
            zone.pending.pop_back();
            if (zone.container == Face() && cdt.oriented_side(f, p) != CGAL::ON_NEGATIVE_SIDE)
                zone.container = f;
            for (int i = 0; i < 3; ++i) {
                const Face across = f->neighbor(i);
                if (f->is_constrained(i))
                    zone.segments.emplace_back(f, i);
                else if (across->info().visit != visit && !cdt.is_infinite(across)
                         && cdt.side_of_oriented_circle(across, p) == CGAL::ON_POSITIVE_SIDE) {
                    across->info().visit = visit;
                    zone.pending.push_back(across);
                }
            }
        }
    }

    void refineFace(Face f)
    {
        const Point c = CGAL::circumcenter(f->vertex(0)->point(), f->vertex(1)->point(), f->vertex(2)->point());
        if (!isFinitePoint(c))
            return;
        findZone(c, f);
        // Segments to split in place of the centre: those it encroaches and, when it lies beyond the
        // zone, those it lies beyond.
        splits.clear();
        for (const auto& [g, i] : zone.segments) {
            const auto [a, b] = edgeEnds(g, i);
            const bool beyond = CGAL::orientation(a->point(), b->point(), c) == CGAL::RIGHT_TURN;
            if (mayTakePoints(g, i) && (encroachedBy(c, g, i) || (zone.container == Face() && beyond)))
                splits.emplace_back(a, b);
        }
        if (!splits.empty()) {
            // The face is tried again once the segments are split.
            const std::array<Vertex, 3> corners = {f->vertex(0), f->vertex(1), f->vertex(2)};
            bool split = false;
            for (const auto& [a, b] : splits) {
                Face g;
                int i;
                if (pointsLeft > 0 && cdt.is_edge(a, b, g, i))
                    split = splitSegment(g, i) || split;
            }
            if (split)
                faceQueue.push_back(corners);
            return;
        }
        if (zone.container == Face())
            return;
        CDT::Locate_type type;
        int li;
        const Face at = cdt.locate(c, type, li, zone.container);
        if (type == CDT::VERTEX || (type == CDT::EDGE && at->is_constrained(li)))
            return;
        const Vertex v = cdt.insert(c, type, at, li);
        takeVertex(v);
        CDT::Face_circulator face = cdt.incident_faces(v), end = face;
        do
            face->info().inDomain = true;
        while (++face != end);
        queueStar(v);
    }

    CDT& cdt;
    const int guard;
    int& nextIndex;
    size_t pointsLeft;
    double cosMinimumAngle = 1.0;
    double shortestEdge = 0.0;
    unsigned visit = 0;
    Zone zone;
    std::vector<std::pair<Vertex, Vertex>> splits;
    std::deque<std::pair<Vertex, Vertex>> segmentQueue;
    std::deque<std::array<Vertex, 3>> faceQueue;
};

// Refinement of n input points adds at most this many.
size_t refinementBudget(size_t n) { return 16 * n + 65536; }

// ---- output --------------------------------------------------------------------------------------

bool writeOutput(const CDT& cdt, const TriangleInput& in, bool zeroBased, TriangleOutput& out)
{
    const size_t points = cdt.number_of_vertices(), triangles = keptFaceCount(cdt);
    if (points > size_t(std::numeric_limits<int>::max() / 2) || triangles > size_t(std::numeric_limits<int>::max() / 3))
        return false;
    auto* pointList = static_cast<double*>(std::malloc(2 * points * sizeof(double)));
    auto* triangleList = static_cast<int*>(std::malloc(std::max<size_t>(3 * triangles, 1) * sizeof(int)));
    if (!pointList || !triangleList) {
        std::free(pointList);
        std::free(triangleList);
        return false;
    }
    // The input points exactly as given; the added ones as the triangulation holds them.
    std::memcpy(pointList, in.points, 2 * size_t(in.pointCount) * sizeof(double));
    for (Vertex v : cdt.finite_vertex_handles()) {
        const size_t k = size_t(v->info().index);
        if (k >= size_t(in.pointCount)) {
            pointList[2 * k] = v->point().x();
            pointList[2 * k + 1] = v->point().y();
        }
    }
    const int base = zeroBased ? 0 : 1;
    int* corner = triangleList;
    for (Face f : cdt.finite_face_handles())
        if (f->info().inDomain)
            for (int j = 0; j < 3; ++j)
                *corner++ = f->vertex(j)->info().index + base;
    out.points = pointList;
    out.pointCount = int(points);
    out.triangles = triangleList;
    out.triangleCount = int(triangles);
    return true;
}

bool triangulateChecked(const Switches& switches, const TriangleInput& in, TriangleOutput& out)
{
    CDT cdt;
    std::vector<Vertex> vertices;
    if (!insertPoints(cdt, in, vertices))
        return false;
    if (switches.segments)
        insertSegments(cdt, in, switches, vertices);
    else if (switches.minimumAngle > 0.0)
        constrainHull(cdt);
    markDomain(cdt, switches.segments);
    int nextIndex = in.pointCount;
    if (!acceptCrossings(cdt, switches.guard, nextIndex) || keptFaceCount(cdt) == 0)
        return false;
    if (switches.minimumAngle > 0.0)
        Refiner(cdt, switches, nextIndex, refinementBudget(size_t(in.pointCount))).run();
    return writeOutput(cdt, in, switches.zeroBased, out);
}

} // namespace

bool triangulate(const char* switchText, const TriangleInput& in, TriangleOutput& out)
{
    out = TriangleOutput();
    Switches switches;
    if (!parseSwitches(switchText, switches) || !validInput(in, switches))
        return false;
    try {
        return triangulateChecked(switches, in, out);
    } catch (...) {
        // CGAL reports broken preconditions and exhausted memory by exceptions; out is still empty.
        return false;
    }
}

std::string triangleSwitches(bool quality, bool boundaryFlag, bool pointsOnly)
{
    std::string switches = "Q";
    if (!pointsOnly)
        switches += 'p';
    if (!boundaryFlag)
        switches += 'Y';
    switches += quality ? "q30" : "Y";
    switches += 'z';
    return switches;
}

bool runTriangle(const double* points, int pointCount, const int* segments, int segmentCount, double*& outPoints,
                 int& outPointCount, int*& outTriangles, int& outTriangleCount, bool quality, bool boundaryFlag,
                 bool pointsOnly)
{
    TriangleInput in;
    in.points = points;
    in.pointCount = pointCount;
    in.segments = segments;
    in.segmentCount = segmentCount;
    TriangleOutput out;
    const bool ok = triangulate(triangleSwitches(quality, boundaryFlag, pointsOnly).c_str(), in, out);
    outPoints = out.points;
    outPointCount = out.pointCount;
    outTriangles = out.triangles;
    outTriangleCount = out.triangleCount;
    return ok;
}

} // namespace tav
