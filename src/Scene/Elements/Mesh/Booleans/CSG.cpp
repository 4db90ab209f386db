// The mesh boolean, in the order it runs:
//   1. world copies, the cell grid and the edge/face intersections (CSGKernels.h);
//   2. the faces a hit touches are fanned into triangles in the input meshes, as in the copies,
//      and every hit is filed again under the split meshes' indices;
//   3. one vertex of every connected piece is classified by a ray against the other mesh;
//   4. every hit becomes a new vertex in both meshes; each pair of crossing triangles gives one
//      curve segment, held by the triangle of each mesh;
//   5. the hit edges are split at their new vertices, and each cut face is triangulated again with
//      its curve segments as constraints;
//   6. a flood fill carries the classification over each mesh, turning at the curve;
//   7. the pieces the operation keeps are assembled in A.

#include "Scene/Elements/Mesh/Booleans/CSG.h"

#include "Assert.h"
#include "Math/Rotation.h"
#include "Math/TriangleLibrary.h"
#include "Scene/Elements/Mesh/Booleans/CSGKernels.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshWalks.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tav {

using mesh_walks::forEachLoopEdge;

namespace {

enum Side : uint8_t { UNMARKED = 0, INSIDE = 1, OUTSIDE = 2 };

Side opposite(Side side) { return side == INSIDE ? OUTSIDE : INSIDE; }

// Rays of the inside test run along these directions, none along an axis, so that they do not
// graze the edges of axis-aligned shapes; the next one is tried when a hit lies too close to an edge,
// a corner or the ray's start to count for certain.
const dvec3 RAY_DIRECTIONS[] = {
    {0.5773502691896258, 0.6123724356957946, 0.5400617248673217},
    {-0.4082482904638631, 0.7071067811865476, -0.5773502691896257},
    {0.8017837257372732, -0.2672612419124244, 0.5345224838248488},
    {-0.3015113445777636, -0.3015113445777636, 0.9045340337332909},
};

struct KeepFlags {
    bool a;
    bool b;
};

KeepFlags keepFlags(int operation)
{
    switch (operation) {
    case CSG_UNION:
    case CSG_INTERSECTION:
    case CSG_SUBTRACTION: return {true, true};
    case CSG_CLIP:
    case CSG_SPLIT: return {true, false};
    default: return {false, false};
    }
}

// A hit filed under the split input meshes: the half-edge of one mesh, the face of the other.
struct FiledHit {
    int edge;
    int face;
    CSGHit hit;
};

// One input mesh while the boolean runs.
struct Operand {
    Mesh* mesh = nullptr;
    MeshWorldCopy copy;
    int vertexCount = 0, edgeCount = 0, faceCount = 0; // before anything changed
    std::set<int> facesToSplit;
    std::unordered_map<int, dvec3> normals;
    std::vector<std::pair<int, bool>> tested; // vertex, inside
    std::unordered_map<int, std::vector<std::pair<double, int>>> edgeSplits;
    std::unordered_map<int, std::vector<std::pair<int, int>>> faceSegments;
    std::vector<uint8_t> curveEdge;  // by half-edge, 1 along the curve; short where none follows
    std::vector<dvec3> newPositions; // in this mesh's frame, by new-vertex number
    std::vector<uint8_t> edgeSide, faceSide;

    int faceOf(int edge) const { return mesh->edges[size_t(edge)].f; }
    bool onCurve(int edge) const { return size_t(edge) < curveEdge.size() && curveEdge[size_t(edge)] != 0; }
    int twinOf(int edge) const { return mesh->edges[size_t(edge)].h; }
    dvec3 position(int vertex) const
    {
        return vertex < vertexCount ? dvec3(mesh->verts[size_t(vertex)].pos)
                                    : newPositions[size_t(vertex - vertexCount)];
    }
};

class BooleanOperation {
public:
    BooleanOperation(Mesh* meshA, Mesh* meshB, const mat34& transformA, const mat34& transformB, int operation)
        : operation(operation), keep(keepFlags(operation)), transformA(transformA), transformB(transformB)
    {
        a.mesh = meshA;
        b.mesh = meshB;
    }

    bool run();

private:
    bool intersect();
    void collectFacesToSplit();
    static void splitFaces(Operand& op);
    bool fileHits(const CSGHitTable& hits, Operand& edgeSide, Operand& faceSide, std::vector<FiledHit>& filed);
    static int inputEdge(const Operand& op, int workingEdge);
    static int inputFace(const Operand& op, int workingFace);
    static void keepNormal(Operand& op, int face);
    void classify(Operand& op, const Operand& other);
    bool addCurve();
    static void splitEdges(Operand& op);
    static bool retriangulate(Operand& op);
    static bool retriangulateFace(Operand& op, int face, const std::vector<std::pair<int, int>>& segments);
    static bool floodFill(Operand& op);
    bool assemble();

    const int operation;
    const KeepFlags keep;
    const mat34 transformA, transformB;
    Operand a, b;
    CSGHitTable hitsAB, hitsBA;
    std::vector<FiledHit> filedAB, filedBA;
};

bool BooleanOperation::run()
{
    if (!intersect())
        return false;
    collectFacesToSplit();
    splitFaces(a);
    splitFaces(b);
    if (!fileHits(hitsAB, a, b, filedAB) || !fileHits(hitsBA, b, a, filedBA))
        return false;
    if (keep.a)
        classify(a, b);
    if (keep.b)
        classify(b, a);
    a.copy.working.reset();
    b.copy.working.reset();
    if (!addCurve())
        return false;
    for (Operand* op : {&a, &b}) {
        splitEdges(*op);
        if (!retriangulate(*op))
            return false;
        // Pairs the new half-edges and drops the replaced faces; the rest of the refresh is left to
        // the result.
        op->mesh->repair();
    }
    if ((keep.a && !floodFill(a)) || (keep.b && !floodFill(b)))
        return false;
    return assemble();
}

// ---- intersections -------------------------------------------------------------------------------

bool BooleanOperation::intersect()
{
    for (Operand* op : {&a, &b}) {
        op->vertexCount = int(op->mesh->verts.size());
        op->edgeCount = int(op->mesh->edges.size());
        op->faceCount = int(op->mesh->faces.size());
    }
    copyMeshToWorld(*a.mesh, transformA, a.copy);
    copyMeshToWorld(*b.mesh, transformB, b.copy);
    const CellGrid grid = csgCellGrid(a.copy, b.copy);
    // Kept from one boolean to the next, so that the tables allocate nothing once grown.
    thread_local CellTable edgeCellsA, faceCellsA, edgeCellsB, faceCellsB;
    registerMeshCells(*a.copy.working, grid, a.copy.positions, edgeCellsA, faceCellsA);
    registerMeshCells(*b.copy.working, grid, b.copy.positions, edgeCellsB, faceCellsB);
    return intersectEdgesWithFaces(a.copy, b.copy, edgeCellsA, faceCellsA, edgeCellsB, faceCellsB, hitsAB, hitsBA);
}

// The faces of a hit's half-edge (both sides) in its own mesh and the crossed face in the other.
void BooleanOperation::collectFacesToSplit()
{
    const auto collect = [](const CSGHitTable& hits, Operand& edgeSide, Operand& faceSide) {
        const Mesh& edgeWorking = *edgeSide.copy.working;
        const Mesh& faceWorking = *faceSide.copy.working;
        for (const auto& [key, hit] : hits) {
            const int e = int(uint32_t(key)), f = int(key >> 32);
            edgeSide.facesToSplit.insert(edgeWorking.faces[size_t(edgeWorking.edges[size_t(e)].f)].p);
            if (e < edgeSide.edgeCount && edgeSide.twinOf(e) >= 0)
                edgeSide.facesToSplit.insert(edgeSide.faceOf(edgeSide.twinOf(e)));
            faceSide.facesToSplit.insert(faceWorking.faces[size_t(f)].p);
        }
    };
    collect(hitsAB, a, b);
    collect(hitsBA, b, a);
}

void BooleanOperation::splitFaces(Operand& op)
{
    for (int f : op.facesToSplit)
        if (op.mesh->faceSideCount(op.mesh->faces[size_t(f)]) > 3)
            op.mesh->triangulateFace(op.mesh->faces[size_t(f)], f, false);
}

int BooleanOperation::inputEdge(const Operand& op, int workingEdge)
{
    if (workingEdge < op.edgeCount)
        return workingEdge;
    const MeshEdge& e = op.copy.working->edges[size_t(workingEdge)];
    return op.mesh->findEdge(e.v0, e.v1);
}

int BooleanOperation::inputFace(const Operand& op, int workingFace)
{
    if (workingFace < op.faceCount)
        return workingFace;
    const Mesh& working = *op.copy.working;
    const MeshEdge& first = working.edges[size_t(working.faces[size_t(workingFace)].e)];
    return op.mesh->findEdgeFace(first.v0, first.v1);
}

void BooleanOperation::keepNormal(Operand& op, int face)
{
    if (face >= 0 && op.normals.count(face) == 0)
        op.normals.emplace(face, op.mesh->faceNormal(op.mesh->faces[size_t(face)]));
}

// In key order, so that the result does not depend on the hash table's layout.
bool BooleanOperation::fileHits(const CSGHitTable& hits, Operand& edgeSide, Operand& faceSide,
                                std::vector<FiledHit>& filed)
{
    std::vector<uint64_t> keys;
    keys.reserve(hits.size());
    for (const auto& entry : hits)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    for (uint64_t key : keys) {
        const int e = inputEdge(edgeSide, int(uint32_t(key))), f = inputFace(faceSide, int(key >> 32));
        if (e < 0 || f < 0)
            return false;
        filed.push_back({e, f, hits.at(key)});
        keepNormal(faceSide, f);
        keepNormal(edgeSide, edgeSide.faceOf(e));
        if (edgeSide.twinOf(e) >= 0)
            keepNormal(edgeSide, edgeSide.faceOf(edgeSide.twinOf(e)));
    }
    return true;
}

// ---- inside test ---------------------------------------------------------------------------------

// Whether p lies inside the closed surface of the working copy: the parity of the ray's crossings.
bool insideOf(const dvec3& p, const MeshWorldCopy& other)
{
    const dvec3 diagonal = other.box.size();
    const double startTolerance = CLEAN_CROSSING_TOLERANCE * length(diagonal);
    const Mesh& working = *other.working;
    int crossings = 0;
    for (const dvec3& direction : RAY_DIRECTIONS) {
        crossings = 0;
        bool certain = true;
        for (size_t f = 0; f < working.faces.size() && certain; ++f) {
            int c[3];
            triangleCorners(working, int(f), c);
            dvec3 x;
            double t = 0.0, s = 0.0, v = 0.0;
            const int code =
                intersectSegmentTriangle(p, p + direction, other.positions[size_t(c[0])], other.positions[size_t(c[1])],
                                         other.positions[size_t(c[2])], x, t, s, v, true);
            if (code == SEGMENT_HITS_TRIANGLE) {
                const double tolerance = CLEAN_CROSSING_TOLERANCE;
                certain = t > startTolerance && s > tolerance && v > tolerance && 1.0 - s - v > tolerance;
                ++crossings;
            } else if (code == COPLANAR_SEGMENT) {
                certain = false;
            }
        }
        if (certain)
            break;
    }
    return crossings % 2 == 1;
}

// The first vertex of every connected piece, in vertex order, by its world position.
void BooleanOperation::classify(Operand& op, const Operand& other)
{
    std::unordered_set<int> components;
    for (int i = 0; i < op.vertexCount; ++i) {
        const MeshVertex& vertex = op.mesh->verts[size_t(i)];
        if (vertex.e < 0)
            continue;
        if (components.insert(op.mesh->faces[size_t(op.faceOf(vertex.e))].c).second)
            op.tested.emplace_back(i, insideOf(op.copy.positions[size_t(i)], other.copy));
    }
}

// ---- the curve -----------------------------------------------------------------------------------

void pin(Mesh& mesh, int vertex)
{
    MeshVertex& v = mesh.verts[size_t(vertex)];
    v.setSharp(true);
    v.setCorner(true);
}

// New vertices for every hit, and for every pair of crossing triangles the segment between the two
// hits it holds. A curve point on a sharp or border edge becomes a corner in both meshes.
bool BooleanOperation::addCurve()
{
    const mat34 inverseA = mat34Inverse(transformA), inverseB = mat34Inverse(transformB);
    std::unordered_map<uint64_t, std::vector<int>> pairs;
    int k = 0;
    const auto addHits = [&](const std::vector<FiledHit>& filed, Operand& edgeSide, bool edgeInA) {
        for (const FiledHit& h : filed) {
            const dvec3 inA = mat34TransformPoint(inverseA, h.hit.point);
            a.mesh->addVertex(toVec3(inA));
            b.mesh->addVertex(toVec3(inA));
            a.newPositions.push_back(inA);
            b.newPositions.push_back(mat34TransformPoint(inverseB, h.hit.point));
            edgeSide.edgeSplits[h.edge].emplace_back(h.hit.t, edgeSide.vertexCount + k);
            const MeshEdge& edge = edgeSide.mesh->edges[size_t(h.edge)];
            if (edge.sharp() || edge.border()) {
                pin(*a.mesh, a.vertexCount + k);
                pin(*b.mesh, b.vertexCount + k);
            }
            for (int e : {h.edge, edgeSide.twinOf(h.edge)}) {
                if (e < 0)
                    continue;
                const int own = edgeSide.faceOf(e);
                pairs[edgeInA ? packIndexPair(own, h.face) : packIndexPair(h.face, own)].push_back(k);
            }
            ++k;
        }
    };
    addHits(filedAB, a, true);
    addHits(filedBA, b, false);
    for (const auto& [key, points] : pairs) {
        if (points.size() != 2)
            return false;
        a.faceSegments[int(uint32_t(key))].emplace_back(a.vertexCount + points[0], a.vertexCount + points[1]);
        b.faceSegments[int(key >> 32)].emplace_back(b.vertexCount + points[0], b.vertexCount + points[1]);
    }
    return true;
}

// Each hit edge takes its new vertices in ascending parameter.
void BooleanOperation::splitEdges(Operand& op)
{
    std::vector<int> keys;
    for (const auto& entry : op.edgeSplits)
        keys.push_back(entry.first);
    std::sort(keys.begin(), keys.end());
    for (int e : keys) {
        std::vector<std::pair<double, int>>& splits = op.edgeSplits[e];
        std::sort(splits.begin(), splits.end());
        int current = e;
        for (const auto& split : splits) {
            op.mesh->splitEdge(current, split.second);
            current = op.mesh->edges[size_t(current)].e1;
        }
    }
}

bool BooleanOperation::retriangulate(Operand& op)
{
    std::vector<int> faces;
    for (const auto& entry : op.faceSegments)
        faces.push_back(entry.first);
    std::sort(faces.begin(), faces.end());
    for (int f : faces)
        if (!retriangulateFace(op, f, op.faceSegments[f]))
            return false;
    return true;
}

bool BooleanOperation::retriangulateFace(Operand& op, int face, const std::vector<std::pair<int, int>>& segments)
{
    Mesh& mesh = *op.mesh;
    const auto normal = op.normals.find(face);
    TAV_ASSERT(normal != op.normals.end());
    const dmat3 R = rotationBetweenVectors(normal->second, dvec3(0.0, 0.0, 1.0));
    const dvec3 origin = op.position(mesh.edges[size_t(mesh.faces[size_t(face)].e)].v0);

    std::vector<int> vertices, loop;
    std::unordered_map<int, int> local;
    const auto localIndex = [&](int vertex) {
        const auto [entry, added] = local.emplace(vertex, int(vertices.size()));
        if (added)
            vertices.push_back(vertex);
        return entry->second;
    };
    int oldVertices = 0;
    forEachLoopEdge(mesh, mesh.faces[size_t(face)].e, [&](int k) {
        loop.push_back(k);
        oldVertices += mesh.edges[size_t(k)].v0 < op.vertexCount ? 1 : 0;
        localIndex(mesh.edges[size_t(k)].v0);
    });
    if (oldVertices > 3)
        return false;
    std::vector<int> constraints;
    const int n = int(loop.size());
    for (int i = 0; i < n; ++i) {
        constraints.push_back((i + n - 1) % n);
        constraints.push_back(i);
    }
    Mesh::EdgeMap edgeMap;
    for (const auto& [from, to] : segments) {
        if (from < op.vertexCount && to < op.vertexCount)
            return false;
        constraints.push_back(localIndex(from));
        constraints.push_back(localIndex(to));
        for (const auto& [p, q] : {std::pair(from, to), std::pair(to, from)}) {
            const int half = mesh.addEdge(p, q, -1, -1, -1, -1);
            op.curveEdge.resize(mesh.edges.size(), 0);
            op.curveEdge[size_t(half)] = 1;
            edgeMap[Mesh::edgeKey(p, q)] = ~half;
        }
    }
    std::vector<double> points;
    for (int vertex : vertices) {
        const dvec3 p = transformVector(R, op.position(vertex) - origin);
        points.push_back(p.x);
        points.push_back(p.y);
    }
    double* outPoints = nullptr;
    int* outTriangles = nullptr;
    int outPointCount = 0, outTriangleCount = 0;
    const bool triangulated =
        runTriangle(points.data(), int(vertices.size()), constraints.data(), int(constraints.size() / 2), outPoints,
                    outPointCount, outTriangles, outTriangleCount, false, false, false);
    const std::vector<int> triangles(outTriangles, outTriangles + 3 * size_t(outTriangleCount));
    std::free(outPoints);
    std::free(outTriangles);
    if (!triangulated || outPointCount != int(vertices.size()))
        return false;

    mesh.faces[size_t(face)].setActive(false);
    mesh.needsCompaction = 1;
    for (int k : loop)
        edgeMap[Mesh::edgeKey(mesh.edges[size_t(k)].v0, mesh.edges[size_t(k)].v1)] = k;
    for (size_t t = 0; t < triangles.size(); t += 3)
        mesh.addPolygon(
            {vertices[size_t(triangles[t])], vertices[size_t(triangles[t + 1])], vertices[size_t(triangles[t + 2])]},
            edgeMap);
    return true;
}

// ---- classification and assembly -----------------------------------------------------------------

// From each tested vertex over its whole piece: a face takes the side of the half-edge it is reached
// by, and the side turns where the walk crosses the curve.
bool BooleanOperation::floodFill(Operand& op)
{
    Mesh& mesh = *op.mesh;
    op.edgeSide.assign(mesh.edges.size(), UNMARKED);
    op.faceSide.assign(mesh.faces.size(), UNMARKED);
    std::deque<int> queue;
    for (const auto& [vertex, inside] : op.tested) {
        const int start = mesh.verts[size_t(vertex)].e;
        if (start < 0)
            continue;
        if (op.edgeSide[size_t(start)] == UNMARKED)
            op.edgeSide[size_t(start)] = inside ? INSIDE : OUTSIDE;
        queue.push_back(start);
        while (!queue.empty()) {
            const int h = queue.front();
            queue.pop_front();
            const Side side = Side(op.edgeSide[size_t(h)]);
            const int face = mesh.edges[size_t(h)].f;
            if (op.faceSide[size_t(face)] != UNMARKED)
                continue;
            op.faceSide[size_t(face)] = side;
            bool consistent = true;
            forEachLoopEdge(mesh, mesh.faces[size_t(face)].e, [&](int g) {
                uint8_t& mark = op.edgeSide[size_t(g)];
                if (mark != UNMARKED && mark != side)
                    consistent = false;
                mark = side;
                const int t = mesh.edges[size_t(g)].h;
                if (t >= 0 && op.edgeSide[size_t(t)] == UNMARKED) {
                    op.edgeSide[size_t(t)] = op.onCurve(t) ? opposite(side) : side;
                    queue.push_back(t);
                }
            });
            if (!consistent)
                return false;
        }
    }
    for (size_t f = 0; f < mesh.faces.size(); ++f)
        if (mesh.faces[f].active() && op.faceSide[f] == UNMARKED)
            return false;
    return true;
}

void removeFace(Mesh& mesh, int face)
{
    mesh.faces[size_t(face)].setActive(false);
    forEachLoopEdge(mesh, mesh.faces[size_t(face)].e, [&](int k) { mesh.edges[size_t(k)].setActive(false); });
    mesh.needsCompaction = 1;
}

bool BooleanOperation::assemble()
{
    Mesh& result = *a.mesh;
    if (keep.b) {
        const mat34 inverseA = mat34Inverse(transformA);
        for (int i = 0; i < b.vertexCount; ++i)
            b.mesh->verts[size_t(i)].pos = toVec3(mat34TransformPoint(inverseA, b.copy.positions[size_t(i)]));
        const int VA = int(result.verts.size()), FA = int(result.faces.size()), EA = int(result.edges.size());
        result.append(b.mesh, mat34());
        if (int(result.edges.size()) != EA + int(b.mesh->edges.size()))
            return false;
        // B's copies of the curve points become A's.
        for (size_t i = size_t(EA); i < result.edges.size(); ++i)
            for (int* end : {&result.edges[i].v0, &result.edges[i].v1})
                if (*end >= VA + b.vertexCount)
                    *end = *end - VA - b.vertexCount + a.vertexCount;
        const Side dropA = operation == CSG_INTERSECTION ? OUTSIDE : INSIDE;
        const Side dropB = operation == CSG_UNION ? INSIDE : OUTSIDE;
        for (int f = 0; f < FA; ++f)
            if (a.faceSide[size_t(f)] == dropA)
                removeFace(result, f);
        for (int f = FA; f < int(result.faces.size()); ++f) {
            if (b.faceSide[size_t(f - FA)] == dropB)
                removeFace(result, f);
            else if (operation == CSG_SUBTRACTION)
                result.flipFace(f);
        }
    } else if (operation == CSG_CLIP) {
        for (int f = 0; f < int(result.faces.size()); ++f)
            if (a.faceSide[size_t(f)] == INSIDE)
                removeFace(result, f);
    }
    result.changed(0);
    if (!result.check().empty())
        return false;
    result.setBuffersDirty(true);
    return true;
}

} // namespace

bool csgBoolean(Mesh* meshA, Mesh* meshB, const mat34& transformA, const mat34& transformB, int operation)
{
    std::unique_ptr<Mesh> a(meshA), b(meshB);
    if (!BooleanOperation(meshA, meshB, transformA, transformB, operation).run())
        return false;
    a.release();
    return true;
}

} // namespace tav
