// Bounding boxes, outline clean-up and best-fit planes of planar point sets.

#include "Math/PlanarPoints.h"

#include "Math/PolygonNormal.h"
#include "Math/Rotation.h"

#include <cmath>
#include <map>
#include <vector>

namespace tav {

void pointsBoundingBox(const std::deque<dvec3>& points, Box& box, const mat34& M)
{
    const bool identity = M == mat34();
    for (const dvec3& p : points)
        box.extend(identity ? p : mat34TransformPoint(M, p));
}

namespace {

// Keeps each point in order unless a point kept before it lies closer than the tolerance. The kept
// points are found through their x coordinate, so an outline costs about n log n, not n².
void removePointsNearEarlierOnes(std::deque<dvec3>& points, double tolerance)
{
    const double squared = tolerance * tolerance;
    std::multimap<double, dvec3> kept;
    std::deque<dvec3> result;
    for (const dvec3& p : points) {
        // A point without a finite x is near nothing, and kept out of the ordered map.
        if (!std::isfinite(p.x)) {
            result.push_back(p);
            continue;
        }
        bool near = false;
        for (auto it = kept.lower_bound(p.x - tolerance); it != kept.end() && it->first <= p.x + tolerance; ++it) {
            const dvec3 d = it->second - p;
            if (dot(d, d) < squared) {
                near = true;
                break;
            }
        }
        if (!near) {
            kept.emplace(p.x, p);
            result.push_back(p);
        }
    }
    points.swap(result);
}

// The ring pass over a doubly linked ring of the points, which removes in constant time.
void removeStraightCorners(std::deque<dvec3>& points, double tolerance)
{
    const int n = int(points.size());
    if (n == 0)
        return;
    std::vector<int> previous(points.size()), next(points.size());
    for (int i = 0; i < n; ++i) {
        previous[size_t(i)] = (i + n - 1) % n;
        next[size_t(i)] = (i + 1) % n;
    }
    std::vector<bool> removed(points.size(), false);
    const double squared = tolerance * tolerance;
    int last = n - 1;
    // The walk ends once the current last point has been tested, whether it stays or goes.
    for (int current = 0;;) {
        const dvec3 d1 = points[size_t(previous[size_t(current)])] - points[size_t(current)];
        const dvec3 d2 = points[size_t(next[size_t(current)])] - points[size_t(current)];
        const dvec3 c = cross(d1, d2);
        const bool straight = squared * dot(d1, d1) * dot(d2, d2) > dot(c, c);
        const bool wasLast = current == last;
        const int following = next[size_t(current)];
        if (straight) {
            removed[size_t(current)] = true;
            next[size_t(previous[size_t(current)])] = following;
            previous[size_t(following)] = previous[size_t(current)];
            if (wasLast)
                last = previous[size_t(current)];
        }
        if (wasLast || following == current)
            break;
        current = following;
    }
    std::deque<dvec3> result;
    for (int i = 0; i < n; ++i)
        if (!removed[size_t(i)])
            result.push_back(points[size_t(i)]);
    points.swap(result);
}

} // namespace

int removeClosePoints(std::deque<dvec3>& points, double tolerance)
{
    removePointsNearEarlierOnes(points, tolerance);
    removeStraightCorners(points, tolerance);
    return int(points.size());
}

namespace {

// The axis the plane is fitted along: the one of strictly least extent, else x.
int dependentAxis(const dvec3& extent)
{
    if (extent.x < extent.y && extent.x < extent.z)
        return 0;
    if (extent.y < extent.z && extent.y < extent.x)
        return 1;
    if (extent.z < extent.x && extent.z < extent.y)
        return 2;
    return 0;
}

// Least squares for coordinate d as A u + B w + C of the other two (u before w): the normal with -1
// at d, A at u and B at w. False when the u, w coordinates are collinear and nothing is solved.
bool fittedNormal(const std::deque<dvec3>& points, int d, dvec3& normal)
{
    const int u = d == 0 ? 1 : 0, w = d == 2 ? 1 : 2;
    double su = 0, sw = 0, sd = 0, suu = 0, sww = 0, suw = 0, sdu = 0, sdw = 0;
    for (const dvec3& p : points) {
        su += p[u];
        sw += p[w];
        sd += p[d];
        suu += p[u] * p[u];
        sww += p[w] * p[w];
        suw += p[u] * p[w];
        sdu += p[d] * p[u];
        sdw += p[d] * p[w];
    }
    // Symmetric, so the storage order of the groups does not matter.
    const dmat3 system{{suu, suw, su, suw, sww, sw, su, sw, double(points.size())}};
    if (!isInvertible(system))
        return false;
    const dvec3 solution = dmat3Transform(dvec3(sdu, sdw, sd), dmat3Inverse(system));
    normal = dvec3();
    normal[d] = -1.0;
    normal[u] = solution.x;
    normal[w] = solution.y;
    return std::isfinite(dot(normal, normal));
}

// The normal of points whose fit has no solution: the polygon's own normal, else (collinear points)
// one perpendicular to their line, else z.
dvec3 fallbackNormal(const std::deque<dvec3>& points)
{
    FanNormal<double> fan;
    for (const dvec3& p : points)
        fan.add(p);
    const dvec3 n = fan.normal();
    if (dot(n, n) > 1e-20)
        return n;
    dvec3 farthest;
    for (const dvec3& p : points)
        if (dot(p - points.front(), p - points.front()) > dot(farthest, farthest))
            farthest = p - points.front();
    if (dot(farthest, farthest) > 1e-20)
        return normalizedVec3d(perpendicularVec3d(farthest));
    return dvec3(0, 0, 1);
}

} // namespace

mat34 FittedPlane::toSpace() const { return toMat34(dmat3Transpose(toPlane), origin); }

FittedPlane fitPlane(const std::deque<dvec3>& points)
{
    Box box;
    pointsBoundingBox(points, box, mat34());
    const dvec3 extent = box.size();
    const int d = dependentAxis(extent);
    dvec3 normal;
    if (!fittedNormal(points, d, normal))
        normal = fallbackNormal(points);
    normal = normalizedVec3d(normal);
    return {normal, rotationBetweenVectors(normal, dvec3(0, 0, 1)), points.front(), extent[d]};
}

bool liesInPlane(const std::deque<dvec3>& points, const FittedPlane& plane, double tolerance)
{
    if (tolerance > plane.leastExtent)
        return true;
    for (const dvec3& p : points)
        if (!(std::fabs(dot(plane.normal, p - plane.origin)) <= tolerance))
            return false;
    return true;
}

void appendPlaneCoordinates(const std::deque<dvec3>& points, const FittedPlane& plane, std::deque<dvec2>& planar)
{
    for (const dvec3& p : points) {
        const dvec3 q = dmat3Transform(p - plane.origin, plane.toPlane);
        planar.emplace_back(q.x, q.y);
    }
}

bool bestFitPlane(const std::deque<dvec3>& points, std::deque<dvec2>& planar, mat34& toSpace, double tolerance)
{
    planar.clear();
    if (points.empty())
        return false;
    const FittedPlane plane = fitPlane(points);
    appendPlaneCoordinates(points, plane, planar);
    toSpace = plane.toSpace();
    return liesInPlane(points, plane, tolerance);
}

} // namespace tav
