// Repair: turns the loops the adders left into a finished mesh. In order: pair twins, make the
// orientation of every connected piece consistent, give every vertex an incoming half-edge and drop
// the unused ones, classify vertices, make sharp flags symmetric, compact, split non-manifold
// vertices, and warn about what had to be fixed.
//
// Twins are paired per unordered vertex pair, half-edges in index order, as if by one map from
// directed pairs to half-edges: a half-edge whose direction is still free takes it (and pairs with
// the opposite one when present); one that meets only its own direction taken runs the wrong way and
// is reversed to pair; a third on a pair whose two directions are taken makes the pair non-manifold,
// and all of its half-edges stay without twins.
//
// Orientation is fixed per face, never per half-edge, so loops stay loops whatever the input: each
// connected piece keeps the orientation its lowest half-edge has after pairing, and every face whose
// orientation disagrees with it is flipped. On a piece that cannot be oriented (a Moebius band) the
// pairs that contradict the orientation chosen lose their twins and become borders.

#include "Communicate.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshWalks.h"

#include <QString>

#include <algorithm>
#include <utility>

namespace tav {

using mesh_walks::forEachFanEdge;
using mesh_walks::forEachLoopEdge;
using mesh_walks::previousInFan;

namespace {

struct RepairFindings {
    bool someReversed = false;
    bool nonManifoldEdges = false;
    bool fixedOrientations = false;
    bool notOrientable = false;
    bool lostVertices = false;
    bool fixedVertices = false;
};

void clearLinks(Mesh& mesh)
{
    for (MeshVertex& v : mesh.verts)
        v.e = -1;
    for (MeshEdge& edge : mesh.edges)
        edge.h = -1;
}

// ---- twins -------------------------------------------------------------------------------------

// The active half-edges with distinct end vertices, grouped by their lower vertex: `start` holds
// each vertex's range in `entries`, an entry is (upper vertex, half-edge) in half-edge order.
struct PairBuckets {
    std::vector<int> start;
    std::vector<std::pair<int, int>> entries;

    explicit PairBuckets(const Mesh& mesh) : start(mesh.verts.size() + 1, 0)
    {
        for (const MeshEdge& edge : mesh.edges) {
            if (!edge.active() || edge.v0 == edge.v1)
                continue;
            TAV_ASSERT(edge.v0 >= 0 && edge.v1 >= 0 && size_t(std::max(edge.v0, edge.v1)) < mesh.verts.size());
            ++start[size_t(std::min(edge.v0, edge.v1)) + 1];
        }
        for (size_t v = 1; v < start.size(); ++v)
            start[v] += start[v - 1];
        entries.resize(size_t(start.back()));
        std::vector<int> fill(start.begin(), start.end() - 1);
        for (size_t i = 0; i < mesh.edges.size(); ++i) {
            const MeshEdge& edge = mesh.edges[i];
            if (edge.active() && edge.v0 != edge.v1)
                entries[size_t(fill[size_t(std::min(edge.v0, edge.v1))]++)] = {std::max(edge.v0, edge.v1), int(i)};
        }
    }
};

void makeTwins(Mesh& mesh, int a, int b)
{
    mesh.edges[a].h = b;
    mesh.edges[b].h = a;
}

// One unordered vertex pair: the half-edges on it in index order. `taken` holds the half-edge that
// holds each direction (0: from the lower vertex), -1 while the direction is free.
void pairGroup(Mesh& mesh, const std::pair<int, int>* group, size_t count, std::vector<uint8_t>& reversed,
               RepairFindings& findings)
{
    int taken[2] = {-1, -1};
    for (size_t n = 0; n < count; ++n) {
        const int i = group[n].second;
        const int own = mesh.edges[i].v0 < mesh.edges[i].v1 ? 0 : 1;
        const int other = 1 - own;
        if (taken[own] < 0) {
            if (taken[other] >= 0)
                makeTwins(mesh, i, taken[other]);
            taken[own] = i;
        } else if (taken[other] >= 0) {
            mesh.edges[i].h = -1;
            mesh.edges[taken[own]].h = -1;
            mesh.edges[taken[other]].h = -1;
            findings.nonManifoldEdges = true;
        } else {
            reversed[size_t(i)] = 1;
            findings.someReversed = true;
            makeTwins(mesh, i, taken[own]);
            taken[other] = i;
        }
    }
}

void pairTwins(Mesh& mesh, std::vector<uint8_t>& reversed, RepairFindings& findings)
{
    PairBuckets buckets(mesh);
    for (size_t v = 0; v + 1 < buckets.start.size(); ++v) {
        auto* begin = buckets.entries.data() + buckets.start[v];
        auto* end = buckets.entries.data() + buckets.start[v + 1];
        std::sort(begin, end);
        while (begin != end) {
            auto* groupEnd = begin;
            while (groupEnd != end && groupEnd->first == begin->first)
                ++groupEnd;
            pairGroup(mesh, begin, size_t(groupEnd - begin), reversed, findings);
            begin = groupEnd;
        }
    }
}

// ---- orientation -------------------------------------------------------------------------------

// Twins must run opposite ways once each face has its flip: the flips of their faces differ exactly
// when one of the two was reversed while pairing.
void orientFaces(Mesh& mesh, const std::vector<uint8_t>& reversed, RepairFindings& findings)
{
    std::vector<int8_t> flip(mesh.faces.size(), -1);
    std::vector<int> pending;
    for (size_t s = 0; s < mesh.edges.size(); ++s) {
        const MeshEdge& seed = mesh.edges[s];
        if (!seed.active())
            continue;
        TAV_ASSERT(seed.f >= 0 && size_t(seed.f) < mesh.faces.size());
        if (flip[size_t(seed.f)] >= 0)
            continue;
        flip[size_t(seed.f)] = int8_t(reversed[s]);
        pending.push_back(seed.f);
        while (!pending.empty()) {
            const int face = pending.back();
            pending.pop_back();
            forEachLoopEdge(mesh, mesh.faces[size_t(face)].e, [&](int j) {
                const int t = mesh.edges[j].h;
                if (t < 0)
                    return;
                const int across = mesh.edges[t].f;
                const int8_t wanted = int8_t(flip[size_t(face)] ^ reversed[size_t(j)] ^ reversed[size_t(t)]);
                if (flip[size_t(across)] < 0) {
                    flip[size_t(across)] = wanted;
                    pending.push_back(across);
                } else if (flip[size_t(across)] != wanted) {
                    mesh.edges[j].h = -1;
                    mesh.edges[t].h = -1;
                    findings.notOrientable = true;
                }
            });
        }
    }
    for (size_t face = 0; face < mesh.faces.size(); ++face) {
        if (flip[face] == 1) {
            mesh.flipFace(int(face));
            findings.fixedOrientations = true;
        }
    }
}

// ---- vertices ----------------------------------------------------------------------------------

void assignVertexEdges(Mesh& mesh)
{
    for (size_t i = 0; i < mesh.edges.size(); ++i)
        if (mesh.edges[i].active())
            mesh.verts[size_t(mesh.edges[i].v1)].e = int(i);
}

void dropUnusedVertices(Mesh& mesh, RepairFindings& findings)
{
    for (MeshVertex& v : mesh.verts) {
        if (v.active() && v.e < 0)
            v.setActive(false);
        if (!v.active())
            findings.lostVertices = true;
    }
}

void makeSharpFlagsSymmetric(Mesh& mesh)
{
    for (size_t i = 0; i < mesh.edges.size(); ++i) {
        MeshEdge& edge = mesh.edges[i];
        if (edge.h < 0 || size_t(edge.h) >= i)
            continue;
        MeshEdge& twin = mesh.edges[size_t(edge.h)];
        const bool sharp = edge.sharp() || twin.sharp();
        edge.setSharp(sharp);
        twin.setSharp(sharp);
    }
}

// The incoming half-edge that starts the fan of k: the border end reached walking backwards, or k
// itself when the fan is closed.
int fanStart(const Mesh& mesh, int k)
{
    size_t steps = 0;
    for (int current = k;;) {
        const int previous = previousInFan(mesh, current);
        if (previous < 0)
            return current;
        if (previous == k)
            return k;
        current = previous;
        TAV_ASSERT(++steps <= mesh.edges.size());
    }
}

// A vertex whose half-edges form more than one fan keeps the fan of its e; every other fan gets a
// new vertex at the same position, numbered in the order of the fans' lowest half-edges.
void splitNonManifoldVertices(Mesh& mesh, RepairFindings& findings)
{
    std::vector<uint8_t> seen(mesh.edges.size(), 0);
    for (size_t i = 0; i < mesh.edges.size(); ++i) {
        if (seen[i])
            continue;
        const int keptStart = mesh.verts[size_t(mesh.edges[i].v1)].e;
        const int start = fanStart(mesh, int(i));
        bool holdsVertexEdge = false;
        forEachFanEdge(mesh, start, [&](int k) {
            seen[size_t(k)] = 1;
            holdsVertexEdge |= k == keptStart;
        });
        if (holdsVertexEdge)
            continue;
        findings.fixedVertices = true;
        const int split = mesh.addVertex(mesh.verts[size_t(mesh.edges[i].v1)].pos);
        mesh.verts[size_t(split)].e = start;
        forEachFanEdge(mesh, start, [&](int k) {
            mesh.edges[k].v1 = split;
            mesh.edges[size_t(mesh.edges[k].e1)].v0 = split;
        });
        mesh.updateVertexStart(split);
    }
}

// ---- message -----------------------------------------------------------------------------------

QString repairMessage(const RepairFindings& findings, int skippedPolygons, int droppedHalfEdges)
{
    QString message;
    if (findings.nonManifoldEdges)
        message += "Mesh has non-manifold edges. ";
    if (findings.fixedOrientations)
        message += "Fixed orientations. ";
    if (findings.fixedVertices)
        message += "Fixed non-manifold vertices. ";
    if (findings.notOrientable)
        message += "Mesh is not orientable. ";
    if (skippedPolygons > 0)
        message += QString("Skipped %1 invalid polygons. ").arg(skippedPolygons);
    if (droppedHalfEdges > 0)
        message += QString("Dropped %1 half-edges that close no face. ").arg(droppedHalfEdges);
    return message;
}

} // namespace

bool Mesh::repair()
{
    RepairFindings findings;
    clearLinks(*this);
    for (const MeshEdge& edge : edges)
        if (!edge.active())
            needsCompaction = 1;
    std::vector<uint8_t> reversed(edges.size(), 0);
    pairTwins(*this, reversed, findings);
    if (findings.someReversed)
        orientFaces(*this, reversed, findings);
    assignVertexEdges(*this);
    dropUnusedVertices(*this, findings);
    classifyVertices();
    makeSharpFlagsSymmetric(*this);
    compact(findings.lostVertices || findings.nonManifoldEdges);
    splitNonManifoldVertices(*this, findings);
    vertexCount = int(verts.size());

    const QString message = repairMessage(findings, skippedPolygons, droppedHalfEdges);
    skippedPolygons = 0;
    droppedHalfEdges = 0;
    if (!message.isEmpty())
        Communicate::instance().log(message, 1);
    return true;
}

} // namespace tav
