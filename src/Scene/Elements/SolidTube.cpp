#include "Scene/Elements/SolidTube.h"

#include "Math/PlanarTriangulation.h"
#include "Scene/File/Records/ElementChunkTag.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <unordered_map>
#include <utility>

namespace tav {

namespace {

constexpr double CAP_POINT_TOLERANCE = 1e-4;

double distanceBetween(const dvec3& a, const dvec3& b)
{
    const dvec3 d = a - b;
    return std::sqrt(dot(d, d));
}

// Replaces the cap by the triangulation of the ring (the section's point list). False, the cap as
// it was, when the ring cannot be triangulated without added points.
bool fillCap(Mesh& cap, const std::vector<vec3>& ring)
{
    const size_t S = ring.size();
    // Running positions of the points the triangulation gets: each one away from the one before.
    std::vector<size_t> kept;
    std::deque<dvec3> polygon;
    for (size_t k = 0; k < S; ++k) {
        const dvec3 p(ring[k]);
        if (!polygon.empty() && distanceBetween(p, polygon.back()) < CAP_POINT_TOLERANCE)
            continue;
        if (k + 1 == S && polygon.size() > 1 && distanceBetween(p, polygon.front()) < CAP_POINT_TOLERANCE)
            continue;
        kept.push_back(k);
        polygon.push_back(p);
    }
    std::deque<dvec3> outPoints;
    std::deque<TriangleIndices> triangles;
    if (polygon.size() < 3 || !triangulatePlanarPolygon(polygon, outPoints, triangles, false, false, false)
        || outPoints.size() != polygon.size())
        return false;

    const size_t K = kept.size();
    cap.clearGeometry();
    cap.reserveRecords(S, 3 * triangles.size() + S, triangles.size());
    for (const vec3& p : ring)
        cap.addVertex(p);
    std::vector<int> corners;
    for (const TriangleIndices& t : triangles) {
        corners.clear();
        for (int c = 0; c < 3; ++c) {
            const size_t from = size_t(t[size_t(c)]), to = size_t(t[size_t((c + 1) % 3)]);
            corners.push_back(int(kept[from]));
            // A border side of the triangulation passes the points left out between its ends.
            const bool forward = to == (from + 1) % K, backward = from == (to + 1) % K;
            if (!forward && !backward)
                continue;
            const size_t first = kept[forward ? from : to], last = forward ? kept[to] : kept[from];
            std::vector<int> skipped;
            // The first point is always kept, so only the side back to it wraps round.
            for (size_t k = first + 1; k < (last > first ? last : S); ++k)
                skipped.push_back(int(k));
            if (backward)
                std::reverse(skipped.begin(), skipped.end());
            corners.insert(corners.end(), skipped.begin(), skipped.end());
        }
        cap.addFace(CornerSpan(corners));
    }
    cap.changed(0);
    cap.touch();
    return true;
}

// Whether the cap has the half-edge from vertex a to vertex b.
bool capHasHalfEdge(const Mesh& cap, int a, int b)
{
    for (size_t i = 0; i < cap.edges.size(); ++i) {
        const MeshEdge& e = cap.edges[i];
        if (e.active() && e.v0 == a && e.v1 == b)
            return true;
    }
    return false;
}

// The cap's border sides, each as its two vertices in increasing order.
std::set<std::pair<int, int>> capBorderSides(const Mesh& cap)
{
    std::set<std::pair<int, int>> sides;
    for (size_t i = 0; i < cap.edges.size(); ++i) {
        const MeshEdge& e = cap.edges[i];
        if (e.active() && e.border())
            sides.insert(std::minmax(e.v0, e.v1));
    }
    return sides;
}

// Whether every section point has two segments and the section is one chain: its ring then meets
// the cap's border side for side.
bool isSingleRing(const Curve& section)
{
    if (section.chainCount != 1)
        return false;
    for (const CurveSegment& s : section.segments)
        if (s.live() && (s.prev < 0 || s.next < 0))
            return false;
    return true;
}

} // namespace

SolidTube::SolidTube() : Tube() {}

SolidTube::SolidTube(const Shared<Curve>& path, const Shared<Curve>& ring, const mat34& ringTransform,
                     const Shared<Mesh>& cap)
    : Tube(path, ring, ringTransform), ownCaps(!cap), capMesh(cap)
{
    rebuildCaps(false);
}

int SolidTube::Type() const { return ElementKindSolidTube; }

Element* SolidTube::clone()
{
    SolidTube* copy = new SolidTube(*this);
    copy->capMesh = Shared<Mesh>();
    copy->setAxisCurve(clonedCurve(axis));
    copy->setSectionCurve(clonedCurve(section));
    if (!ownCaps && capMesh)
        copy->setCapMesh(Shared<Mesh>(static_cast<Mesh*>(Mesh::cloneAs(*capMesh.object))));
    copy->copyNormalization(*this);
    return copy;
}

AxisSection* SolidTube::copyWithOwnCurve(bool ofSection)
{
    SolidTube* copy = new SolidTube(*this);
    if (ofSection) {
        if (copy->ownCaps)
            copy->capMesh = Shared<Mesh>();
        copy->setSectionCurve(clonedCurve(section));
    } else {
        copy->setAxisCurve(clonedCurve(axis));
    }
    copy->copyNormalization(*this);
    return copy;
}

uint32_t SolidTube::chunkTag() const { return ElementTagSolidTube; }

void SolidTube::changed(int mode)
{
    Tube::changed(mode);
    rebuildCaps(false);
}

void SolidTube::updateSubElements(const std::vector<Shared<Element>>& elements)
{
    Tube::updateSubElements(elements);
    rebuildCaps(true);
}

void SolidTube::touch()
{
    Tube::touch();
    const bool painting = (axis && axis->paintSwitchedType) || (section && section->paintSwitchedType);
    if (!painting)
        rebuildCaps(false);
}

void SolidTube::setSectionCurve(const Shared<Element>& curve)
{
    Tube::setSectionCurve(curve);
    rebuildCaps(false);
}

void SolidTube::setCapMesh(const Shared<Mesh>& mesh)
{
    capMesh = mesh;
    if (capMesh)
        capMesh->touch();
    touch();
}

void SolidTube::rebuildCaps(bool force)
{
    if (!section || !axis || !ownCaps || !surfaceFits())
        return;
    // A cap made here is filled whatever the stamps say: they may be equal in the frame of its
    // section.
    const bool made = !capMesh;
    if (made)
        capMesh = Shared<Mesh>(new Mesh(0));
    if (!force && !made && capMesh->changeStamp >= section->changeStamp)
        return;
    fillCap(*capMesh, section->pointList(mat34()));
}

void SolidTube::renderList(std::vector<ElementInstance>& pieces) { capInstances(pieces, true); }

void SolidTube::capInstances(std::vector<ElementInstance>& pieces, bool includeSelf)
{
    if (includeSelf)
        pieces.push_back(ElementInstance{this, mat34(), Material::DEFAULT_WORDS});
    if (!capMesh || !axis || axis->segments.empty())
        return;
    Curve& axisCurve = *axis;
    axisCurve.syncSubElements();
    axisCurve.computeFrames(false);
    axisCurve.updateEnds();
    const mat34 T = getSectionTransform();
    const mat34 N = normalizationMatrix(1.0f);
    for (size_t k = 0; k < axisCurve.endPoints.size() && k < axisCurve.endFrames.size(); ++k) {
        mat34 C = T;
        if (axisCurve.oriented) {
            const int point = std::abs(axisCurve.endPoints[k]) - 1;
            C = composeTransforms(C, diagonalTransform(double(axisCurve.pointScale(point)), dvec3()));
        }
        C = composeTransforms(C, axisCurve.endFrames[k]);
        if (includeSelf)
            C = composeTransforms(C, N);
        pieces.push_back(ElementInstance{capMesh.object, C, Material::DEFAULT_WORDS});
    }
}

Mesh* SolidTube::toMesh()
{
    Mesh* M = sweptFaces();
    if (!M)
        return nullptr;
    std::vector<ElementInstance> caps;
    capInstances(caps, false);
    Mesh* cap = caps.empty() || !capMesh ? nullptr : capMesh->toMesh();
    const Curve& sectionCurve = *section;
    const int S = int(sectionCurve.points.size());
    // The cap's border meets the end rings side for side only on a single closed section whose
    // points it holds, all of them, in the order of the map.
    if (!cap || !isSingleRing(sectionCurve) || int(cap->verts.size()) != S || S < 3) {
        finishSweptMesh(*M);
        if (cap) {
            const mat34 capNormalisation = cap->normalizationMatrix(1.0f);
            for (const ElementInstance& instance : caps)
                M->append(cap, composeTransforms(capNormalisation, instance.transform));
            M->changed(0);
        }
        return M;
    }
    std::unordered_map<int, int> weld = sectionCurve.capWeldMap();
    const int w0 = weld[0], w1 = weld[1];
    const int s = sectionCurve.segmentBetween(w0, w1);
    const bool walkRunsAB = s >= 0 && sectionCurve.segments[size_t(s)].a == w0;
    const bool capRunsAlong = capHasHalfEdge(*cap, 0, 1) == walkRunsAB;
    const std::set<std::pair<int, int>> border = capBorderSides(*cap);
    // The cap's faces go onto the end rings' vertices, so the one check pairs their border sides
    // with the rings' open sides.
    std::vector<int> corners;
    std::vector<bool> sharp;
    for (size_t k = 0; k < caps.size(); ++k) {
        const int32_t entry = axis->endPoints[k];
        // The tube's border runs b to a of the section's segments at an axis start (end a of its
        // segment), a to b at an axis end; the cap's border must run the other way to face out.
        const bool reversed = (entry > 0) != capRunsAlong;
        const int ringBase = S * (std::abs(entry) - 1);
        for (size_t f = 0; f < cap->faces.size(); ++f) {
            if (!cap->faces[f].active())
                continue;
            corners = cap->faceVertices(cap->faces[f]);
            if (reversed)
                std::reverse(corners.begin(), corners.end());
            const size_t n = corners.size();
            sharp.assign(n, false);
            for (size_t i = 0; i < n; ++i)
                sharp[i] = border.count(std::minmax(corners[i], corners[(i + 1) % n])) != 0;
            for (int& c : corners)
                c = ringBase + weld[c];
            M->addFaceWithSharpEdges(CornerSpan(corners), sharp);
        }
    }
    finishSweptMesh(*M);
    return M;
}

} // namespace tav
