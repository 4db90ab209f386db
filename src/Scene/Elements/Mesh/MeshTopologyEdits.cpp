// Developer topology edits on keys F5 and F6: collapsing the shortest border edges, and the walk
// that cuts a mesh open along its sharp edges one edge per step. They edit the records in place
// and leave inactive records for compaction.

#include "Communicate.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshWalks.h"

#include <QString>

namespace tav {

using mesh_walks::previousInFan;

namespace {

constexpr int COLLAPSE_PASSES = 10;
constexpr float CUT_SHRINK = 0.95f; // a cut vertex moves 5 % toward the normalisation offset

} // namespace

// ---- F5 ----------------------------------------------------------------------------------------

void Mesh::collapseShortestEdges()
{
    for (int pass = 0; pass < COLLAPSE_PASSES; ++pass) {
        int shortest = -1;
        float best = 0.0f;
        for (size_t i = 0; i < edges.size(); ++i) {
            const MeshEdge& e = edges[i];
            if (!e.active() || !e.border())
                continue;
            const float l = length(verts[size_t(e.v1)].pos - verts[size_t(e.v0)].pos);
            if (shortest < 0 || l < best) {
                shortest = int(i);
                best = l;
            }
        }
        if (shortest < 0)
            break;
        removeBorderTriangle(shortest);
        const std::string failed = check();
        if (!failed.empty())
            Communicate::instance().log(QString::fromStdString("Mesh check failed: " + failed), Communicate::Error);
        compact(false);
    }
    markDirty();
}

// The face of border half-edge h = a -> b taken as the triangle (a, b, c).
int Mesh::removeBorderTriangle(int index)
{
    MeshEdge& h = edges[size_t(index)];
    if (!h.active() || !h.border())
        return -1;
    const int previous = h.e0, next = h.e1;
    const int a = h.v0, b = h.v1, c = edges[size_t(next)].v1;
    needsCompaction = 1;
    h.setActive(false);
    edges[size_t(previous)].setActive(false);
    edges[size_t(next)].setActive(false);
    faces[size_t(h.f)].setActive(false);
    const int previousTwin = edges[size_t(previous)].h, nextTwin = edges[size_t(next)].h;
    if (previousTwin < 0 && nextTwin < 0) {
        for (int v : {a, b, c})
            verts[size_t(v)].setActive(false);
    } else if (previousTwin < 0 || nextTwin < 0) {
        // The vertex between h and the other border half-edge goes; the remaining twin is a border.
        const int twin = previousTwin < 0 ? nextTwin : previousTwin;
        verts[size_t(previousTwin < 0 ? a : b)].setActive(false);
        edges[size_t(twin)].h = -1;
        verts[size_t(edges[size_t(twin)].v1)].e = twin;
    } else {
        verts[size_t(b)].setActive(false);
        edges[size_t(previousTwin)].h = nextTwin;
        edges[size_t(nextTwin)].h = previousTwin;
        relinkVertexRing(a, nextTwin);
        if (verts[size_t(c)].e == next)
            verts[size_t(c)].e = previousTwin;
    }
    return -1;
}

void Mesh::relinkVertexRing(int vertex, int halfEdge)
{
    size_t steps = 0;
    for (int k = halfEdge; k >= 0 && steps++ < edges.size();) {
        edges[size_t(k)].v1 = vertex;
        const int next = edges[size_t(k)].e1;
        edges[size_t(next)].v0 = vertex;
        k = edges[size_t(next)].h;
        if (k == halfEdge)
            break;
    }
}

// ---- F6 ----------------------------------------------------------------------------------------

void Mesh::beginSharpEdgeWalk()
{
    if (sharpWalkRunning)
        return;
    for (size_t v = 0; v < verts.size(); ++v) {
        if (verts[v].sharp() && !verts[v].border()) {
            sharpWalkStartVertex = sharpWalkVertex = int(v);
            sharpWalkEdge = verts[v].e;
            sharpWalkRunning = 1;
            return;
        }
    }
}

void Mesh::stepSharpEdgeWalk()
{
    if (!sharpWalkRunning)
        return;
    // Turn around the vertex from the current incoming half-edge to the first sharp outgoing one.
    int out = -1;
    size_t steps = 0;
    for (int k = sharpWalkEdge; k >= 0 && steps++ < edges.size();) {
        const int candidate = edges[size_t(k)].e1;
        if (edges[size_t(candidate)].sharp() || edges[size_t(candidate)].border()) {
            out = candidate;
            break;
        }
        k = edges[size_t(candidate)].h;
        if (k == sharpWalkEdge)
            break;
    }
    if (out < 0) {
        sharpWalkRunning = 0;
        return;
    }
    cutAlongSharpEdge(sharpWalkVertex, sharpWalkEdge, out);
    sharpWalkEdge = out;
    sharpWalkVertex = edges[size_t(out)].v1;
    markDirty();
    if (sharpWalkVertex == sharpWalkStartVertex)
        sharpWalkRunning = 0;
}

void Mesh::moveTowardOffset(int vertex)
{
    vec3& p = verts[size_t(vertex)].pos;
    p = normOffset + (p - normOffset) * CUT_SHRINK;
}

// Walking backwards around the end vertex of `incoming`: the first sharp or border half-edge.
int Mesh::firstSharpAround(int incoming) const
{
    size_t steps = 0;
    for (int k = incoming; k >= 0 && steps++ <= edges.size();) {
        if (edges[size_t(k)].sharp() || edges[size_t(k)].border())
            return k;
        k = previousInFan(*this, k);
        if (k == incoming)
            break;
    }
    return incoming;
}

int Mesh::cutAlongSharpEdge(int vertex, int in, int out)
{
    if (edges[size_t(out)].border() && verts[size_t(edges[size_t(in)].v0)].border())
        return cutEdge(in);
    if (edges[size_t(in)].border() && verts[size_t(edges[size_t(out)].v1)].border())
        return cutEdge(out);
    const int outTwin = edges[size_t(out)].h;
    // Unlink both pairs; the far vertex of each takes the half-edge of the pair that ends at it.
    for (const int k : {in, out}) {
        const int twin = edges[size_t(k)].h;
        if (twin < 0)
            continue;
        edges[size_t(k)].h = -1;
        edges[size_t(twin)].h = -1;
        const int endingFar = k == in ? twin : out;
        MeshVertex& far = verts[size_t(edges[size_t(endingFar)].v1)];
        far.setSharp(true);
        far.setBorder(true);
        far.e = endingFar;
    }
    MeshVertex& v = verts[size_t(vertex)];
    const int duplicate = addVertexWithFlags(v.pos, outTwin >= 0 ? outTwin : v.e, v.sharp(), v.corner());
    for (const int w : {vertex, duplicate}) {
        verts[size_t(w)].setSharp(true);
        verts[size_t(w)].setBorder(true);
    }
    verts[size_t(vertex)].e = in;
    relinkVertexRing(duplicate, verts[size_t(duplicate)].e);
    moveTowardOffset(vertex);
    return duplicate;
}

int Mesh::cutEdge(int index)
{
    const int twin = edges[size_t(index)].h;
    if (twin < 0)
        return -1;
    const int start = edges[size_t(index)].v0, end = edges[size_t(index)].v1;
    edges[size_t(index)].h = -1;
    edges[size_t(twin)].h = -1;
    const int startCopy = addVertexWithFlags(verts[size_t(start)].pos, twin, true, false);
    const int endCopy =
        addVertexWithFlags(verts[size_t(end)].pos, firstSharpAround(edges[size_t(twin)].e0), true, false);
    verts[size_t(start)].e = firstSharpAround(edges[size_t(index)].e0);
    verts[size_t(end)].e = index;
    for (const int w : {start, end, startCopy, endCopy}) {
        verts[size_t(w)].setSharp(true);
        verts[size_t(w)].setBorder(true);
    }
    relinkVertexRing(startCopy, twin);
    relinkVertexRing(endCopy, verts[size_t(endCopy)].e);
    moveTowardOffset(start);
    moveTowardOffset(end);
    return startCopy;
}

} // namespace tav
