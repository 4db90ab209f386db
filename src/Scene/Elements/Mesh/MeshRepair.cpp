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
//
// The passes over all half-edges and all vertices are shared with the worker threads; each writes
// only records its piece owns, or counts with atomics, so the result never depends on the number
// of threads. Work that only a damaged mesh needs is skipped when the passes show that none of it
// applies: orientation without a reversed half-edge, sharp symmetry without a sharp half-edge, and
// the non-manifold split when every vertex's fan holds all of its half-edges. A mesh that repair
// would leave as it is (a finished one, repaired again) is recognised first and left so.

#include "Communicate.h"
#include "Memory/LargeBlocks.h"
#include "Memory/RelaxedAtomics.h"
#include "Memory/WorkerThreads.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshPasses.h"
#include "Scene/Elements/Mesh/MeshWalks.h"

#include <QString>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace tav {

using mesh_passes::edgesPerPiece;
using mesh_passes::PREFETCH_AHEAD;
using mesh_passes::prefetchEdge;
using mesh_passes::verticesPerPiece;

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

// Sets `flag` when any piece found its local flag set.
void raise(std::atomic<bool>& flag, bool found)
{
    if (found)
        flag.store(true, std::memory_order_relaxed);
}

// Turns the item counts of the buckets of vertices [0, vertexCount) into the buckets' ends, and
// start[vertexCount] into the total, which it answers; placing the items counts each end down to
// its bucket's beginning.
int countsToBucketEnds(LargeArray<int>& start, size_t vertexCount)
{
    int total = 0;
    for (size_t v = 0; v < vertexCount; ++v) {
        total += start[v];
        start[v] = total;
    }
    start[vertexCount] = total;
    return total;
}

// ---- twins -------------------------------------------------------------------------------------

// A half-edge of a bucket, as it is paired: its upper vertex, its index and its direction (1 when
// it runs from the upper vertex) in one key, so that keys order by upper vertex, then index, and
// pairing reads nothing but the bucket.
using BucketKey = uint64_t;

BucketKey bucketKey(const MeshEdge& edge, size_t index)
{
    const bool fromUpper = edge.v0 > edge.v1;
    return BucketKey(uint32_t(std::max(edge.v0, edge.v1))) << 32 | BucketKey(index) << 1 | BucketKey(fromUpper);
}

int keyUpper(BucketKey key) { return int(key >> 32); }
int keyEdge(BucketKey key) { return int(uint32_t(key) >> 1); }
int keyDirection(BucketKey key) { return int(key & 1); }

// What the first pass over the half-edges saw. `incoming` counts the active half-edges ending at
// each vertex, for the fan buckets, while no face has been flipped.
struct EdgeSurvey {
    bool inactive = false;
    bool sharp = false;
    LargeArray<int> incoming;
};

// The active half-edges with distinct end vertices, grouped by their lower vertex: bucket v is
// keys [start[v], start[v + 1]), in no particular order. Building them clears the twin of every
// half-edge left out; pairing writes the twins of the others, which saves this pass writing them.
struct PairBuckets {
    LargeArray<int> start;
    LargeArray<BucketKey> keys;

    PairBuckets(Mesh& mesh, EdgeSurvey& survey) : start(mesh.verts.size() + 1, 0)
    {
        WorkerThreads& pool = WorkerThreads::instance();
        const size_t vertexCount = mesh.verts.size();
        LargeArray<int> incoming(vertexCount + 1, 0);
        std::atomic<bool> inactive{false}, sharp{false};
        const bool shared = pool.shares(mesh.edges.size(), edgesPerPiece(mesh));
        pool.forRanges(mesh.edges.size(), edgesPerPiece(mesh), [&](size_t first, size_t last) {
            bool sawInactive = false, sawSharp = false;
            for (size_t i = first; i < last; ++i) {
                MeshEdge& edge = mesh.edges[i];
                if (!edge.active()) {
                    sawInactive = true;
                    edge.h = -1;
                    continue;
                }
                sawSharp |= edge.sharp();
                TAV_ASSERT(edge.v1 >= 0 && size_t(edge.v1) < vertexCount);
                relaxed::fetchAdd(incoming[size_t(edge.v1)], 1, shared);
                if (edge.v0 == edge.v1) {
                    edge.h = -1;
                    continue;
                }
                TAV_ASSERT(edge.v0 >= 0 && edge.v1 >= 0 && size_t(std::max(edge.v0, edge.v1)) < vertexCount);
                relaxed::fetchAdd(start[size_t(std::min(edge.v0, edge.v1))], 1, shared);
            }
            raise(inactive, sawInactive);
            raise(sharp, sawSharp);
        });
        survey.inactive = inactive;
        survey.sharp = sharp;
        survey.incoming.swap(incoming);
        const int total = countsToBucketEnds(start, vertexCount);
        keys.reset(size_t(total));
        pool.forRanges(mesh.edges.size(), edgesPerPiece(mesh), [&](size_t first, size_t last) {
            for (size_t i = first; i < last; ++i) {
                const MeshEdge& edge = mesh.edges[i];
                if (edge.active() && edge.v0 != edge.v1) {
                    const int slot = relaxed::subFetch(start[size_t(std::min(edge.v0, edge.v1))], 1, shared);
                    keys[size_t(slot)] = bucketKey(edge, i);
                }
            }
        });
    }
};

// Buckets hold a handful of entries: insertion sort beats a general sort there.
void sortBucket(BucketKey* begin, BucketKey* end)
{
    if (end - begin < 2)
        return;
    if (end - begin > 32) {
        std::sort(begin, end);
        return;
    }
    for (BucketKey* i = begin + 1; i < end; ++i) {
        const BucketKey entry = *i;
        BucketKey* j = i;
        for (; j > begin && entry < *(j - 1); --j)
            *j = *(j - 1);
        *j = entry;
    }
}

void makeTwins(Mesh& mesh, int a, int b)
{
    mesh.edges[a].h = b;
    mesh.edges[b].h = a;
}

struct PairFindings {
    std::vector<int> reversed; // the half-edges reversed to pair, rare enough to be listed
    bool nonManifoldEdges = false;
};

// One unordered vertex pair: the half-edges on it in index order. `taken` holds the half-edge that
// holds each direction (0: from the lower vertex), -1 while the direction is free.
void pairGroup(Mesh& mesh, const BucketKey* group, size_t count, PairFindings& findings)
{
    int taken[2] = {-1, -1};
    for (size_t n = 0; n < count; ++n) {
        const int i = keyEdge(group[n]);
        const int own = keyDirection(group[n]);
        const int other = 1 - own;
        mesh.edges[i].h = -1;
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
            findings.reversed.push_back(i);
            makeTwins(mesh, i, taken[own]);
            taken[other] = i;
        }
    }
}

// The buckets of different lower vertices share no half-edge, so they pair on any thread. Answers
// the half-edges reversed to pair, in no particular order.
std::vector<int> pairTwins(Mesh& mesh, RepairFindings& findings, EdgeSurvey& survey)
{
    PairBuckets buckets(mesh, survey);
    std::atomic<bool> nonManifoldEdges{false};
    std::mutex reversedMutex;
    std::vector<int> reversed;
    WorkerThreads::instance().forRanges(mesh.verts.size(), verticesPerPiece(mesh), [&](size_t first, size_t last) {
        PairFindings found;
        for (size_t v = first; v < last; ++v) {
            // The records of the buckets ahead, whose twins are written next.
            const size_t ahead = std::min(size_t(buckets.start[v]) + PREFETCH_AHEAD, buckets.keys.size());
            for (size_t k = std::min(size_t(buckets.start[v + 1]) + PREFETCH_AHEAD, buckets.keys.size()); k > ahead;
                 --k)
                prefetchEdge(mesh, keyEdge(buckets.keys[k - 1]));
            BucketKey* begin = buckets.keys.data() + buckets.start[v];
            BucketKey* const end = buckets.keys.data() + buckets.start[v + 1];
            sortBucket(begin, end);
            while (begin != end) {
                BucketKey* groupEnd = begin;
                while (groupEnd != end && keyUpper(*groupEnd) == keyUpper(*begin))
                    ++groupEnd;
                pairGroup(mesh, begin, size_t(groupEnd - begin), found);
                begin = groupEnd;
            }
        }
        raise(nonManifoldEdges, found.nonManifoldEdges);
        if (!found.reversed.empty()) {
            const std::lock_guard<std::mutex> lock(reversedMutex);
            reversed.insert(reversed.end(), found.reversed.begin(), found.reversed.end());
        }
    });
    findings.someReversed = !reversed.empty();
    findings.nonManifoldEdges = nonManifoldEdges;
    return reversed;
}

// ---- orientation -------------------------------------------------------------------------------

// Twins must run opposite ways once each face has its flip: the flips of their faces differ exactly
// when one of the two was reversed while pairing. The walk fills `flip` (1: flip, 0: keep, -1: no
// active half-edge) from each piece's lowest half-edge, face after face across the twins.
void walkFaceFlips(Mesh& mesh, const LargeArray<uint8_t>& reversed, std::vector<int8_t>& flip, RepairFindings& findings)
{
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
}

// The faces joined across twins, each with the parity of its flip against its set's root.
class FaceParities {
public:
    explicit FaceParities(size_t faceCount) : parent(faceCount), parity(faceCount, 0), size(faceCount, 1)
    {
        for (size_t f = 0; f < faceCount; ++f)
            parent[f] = int(f);
    }

    // The root of f's set; `toRoot` receives f's parity against it. Points the faces walked at the root.
    int find(int f, uint8_t& toRoot)
    {
        int root = f;
        uint8_t walked = 0;
        while (parent[size_t(root)] != root) {
            walked ^= parity[size_t(root)];
            root = parent[size_t(root)];
        }
        toRoot = walked;
        for (int node = f; parent[size_t(node)] != root;) {
            const int up = parent[size_t(node)];
            const uint8_t step = parity[size_t(node)];
            parent[size_t(node)] = root;
            parity[size_t(node)] = walked;
            walked ^= step;
            node = up;
        }
        return root;
    }

    // Asks that the flips of a and b differ by `differ`; false when their sets already disagree.
    bool join(int a, int b, uint8_t differ)
    {
        uint8_t pa = 0, pb = 0;
        int ra = find(a, pa), rb = find(b, pb);
        if (ra == rb)
            return (pa ^ pb) == differ;
        if (size[size_t(ra)] < size[size_t(rb)])
            std::swap(ra, rb);
        parent[size_t(rb)] = ra;
        parity[size_t(rb)] = uint8_t(differ ^ pa ^ pb);
        size[size_t(ra)] += size[size_t(rb)];
        return true;
    }

private:
    std::vector<int> parent;
    std::vector<uint8_t> parity;
    std::vector<int> size;
};

// The flips the walk gives, found in passes over the half-edges in index order instead of across
// memory, when no twin contradicts them: each piece's flips are then fixed by its lowest half-edge
// alone. False, with `flip` untouched, on a piece that cannot be oriented: which of its twins the
// walk cuts depends on the order of the walk.
bool orientableFaceFlips(const Mesh& mesh, const LargeArray<uint8_t>& reversed, std::vector<int8_t>& flip)
{
    FaceParities parities(mesh.faces.size());
    const size_t edgeCount = mesh.edges.size();
    for (size_t j = 0; j < edgeCount; ++j) {
        if (j + PREFETCH_AHEAD < edgeCount)
            prefetchEdge(mesh, mesh.edges[j + PREFETCH_AHEAD].h);
        const MeshEdge& edge = mesh.edges[j];
        if (!edge.active() || edge.h < 0 || size_t(edge.h) < j)
            continue;
        const MeshEdge& twin = mesh.edges[size_t(edge.h)];
        if (!parities.join(edge.f, twin.f, uint8_t(reversed[j] ^ reversed[size_t(edge.h)])))
            return false;
    }
    std::vector<int8_t> rootFlip(mesh.faces.size(), -1);
    for (size_t s = 0; s < edgeCount; ++s) {
        const MeshEdge& seed = mesh.edges[s];
        if (!seed.active())
            continue;
        uint8_t toRoot = 0;
        const int root = parities.find(seed.f, toRoot);
        if (rootFlip[size_t(root)] < 0)
            rootFlip[size_t(root)] = int8_t(reversed[s] ^ toRoot);
    }
    for (size_t face = 0; face < mesh.faces.size(); ++face) {
        uint8_t toRoot = 0;
        const int8_t seeded = rootFlip[size_t(parities.find(int(face), toRoot))];
        flip[face] = seeded < 0 ? int8_t(-1) : int8_t(seeded ^ toRoot);
    }
    return true;
}

void orientFaces(Mesh& mesh, const LargeArray<uint8_t>& reversed, RepairFindings& findings)
{
    std::vector<int8_t> flip(mesh.faces.size(), -1);
    if (!orientableFaceFlips(mesh, reversed, flip))
        walkFaceFlips(mesh, reversed, flip, findings);
    for (size_t face = 0; face < mesh.faces.size(); ++face) {
        if (flip[face] == 1) {
            mesh.flipFace(int(face));
            findings.fixedOrientations = true;
        }
    }
}

// ---- vertices ----------------------------------------------------------------------------------

// An incoming half-edge as the classification of its end vertex sees it: the incoming half-edge
// after it in the fan (the twin of its next; -1 when that next is a border), whether it is a border
// itself, and whether it or its next is sharp. Eight bytes, as the pairing keys are, so that the
// fan buckets take the memory the pairing buckets gave back.
struct FanEntry {
    int32_t edge;
    int32_t next : 30; // a record index (27 bits) or -1
    uint32_t border : 1;
    uint32_t sharp : 1;
};
static_assert(sizeof(FanEntry) == sizeof(BucketKey), "a fan entry fills a pairing key's place");

// Counts the active half-edges ending at each vertex into incoming, which has a zero per vertex.
void countIncoming(const Mesh& mesh, LargeArray<int>& incoming)
{
    WorkerThreads& pool = WorkerThreads::instance();
    const bool shared = pool.shares(mesh.edges.size(), edgesPerPiece(mesh));
    pool.forRanges(mesh.edges.size(), edgesPerPiece(mesh), [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            const MeshEdge& edge = mesh.edges[i];
            if (!edge.active())
                continue;
            TAV_ASSERT(edge.v1 >= 0 && size_t(edge.v1) < mesh.verts.size());
            relaxed::fetchAdd(incoming[size_t(edge.v1)], 1, shared);
        }
    });
}

// The active half-edges grouped by their end vertex: bucket v is entries [start[v], start[v + 1]),
// in no particular order. Built in passes over the half-edges in index order, so that classifying
// the vertices reads their fans from the buckets instead of walking the half-edges across memory.
// Takes the counts of the incoming half-edges, when the survey still holds them, as its start.
struct FanBuckets {
    LargeArray<int> start;
    LargeArray<FanEntry> entries;

    FanBuckets(const Mesh& mesh, EdgeSurvey& survey)
    {
        WorkerThreads& pool = WorkerThreads::instance();
        const size_t vertexCount = mesh.verts.size();
        const bool shared = pool.shares(mesh.edges.size(), edgesPerPiece(mesh));
        start.swap(survey.incoming);
        if (start.size() != vertexCount + 1) {
            start = LargeArray<int>(vertexCount + 1, 0);
            countIncoming(mesh, start);
        }
        const int total = countsToBucketEnds(start, vertexCount);
        entries.reset(size_t(total));
        pool.forRanges(mesh.edges.size(), edgesPerPiece(mesh), [&](size_t first, size_t last) {
            for (size_t i = first; i < last; ++i) {
                const MeshEdge& edge = mesh.edges[i];
                if (!edge.active())
                    continue;
                const MeshEdge& next = mesh.edges[size_t(edge.e1)];
                const int slot = relaxed::subFetch(start[size_t(edge.v1)], 1, shared);
                entries[size_t(slot)] = {int32_t(i), next.h, edge.border(), edge.sharp() || next.sharp()};
            }
        });
    }
};

// Larger fans are walked through the half-edges: finding an entry in a bucket is a linear search.
constexpr size_t LARGEST_LISTED_FAN = 16;

const FanEntry* findEntry(const FanEntry* begin, const FanEntry* end, int edge)
{
    for (const FanEntry* entry = begin; entry != end; ++entry)
        if (entry->edge == edge)
            return entry;
    return nullptr;
}

// Classifies a vertex, whose e is its incoming half-edge of highest index, from its bucket alone
// when its half-edges form a single fan without sharp ones: the common case, for which this gives
// what classifyVertex gives. Answers the fan's half-edge count, or 0 when the vertex is left to
// classifyVertex.
size_t classifySingleFan(MeshVertex& vertex, const FanEntry* begin, const FanEntry* end)
{
    const size_t count = size_t(end - begin);
    if (count > LARGEST_LISTED_FAN)
        return 0;
    const FanEntry* border = nullptr;
    for (const FanEntry* entry = begin; entry != end; ++entry) {
        if (entry->sharp || (entry->border && border))
            return 0;
        if (entry->border)
            border = entry;
    }
    // Forwards from the border, the only half-edge nothing precedes, or from e round to e.
    const FanEntry* first = border ? border : findEntry(begin, end, vertex.e);
    size_t walked = 1;
    int next = first->next;
    while (next >= 0 && next != first->edge) {
        const FanEntry* entry = findEntry(begin, end, next);
        if (!entry || ++walked > count)
            return 0;
        next = entry->next;
    }
    const bool ended = border ? next < 0 : next == first->edge;
    if (!ended || walked != count)
        return 0;
    const bool open = border != nullptr;
    if (open)
        vertex.e = border->edge;
    vertex.setSharp(open);
    vertex.setBorder(open);
    vertex.setCorner(open && vertex.corner());
    return count;
}

// Every vertex's e becomes its incoming active half-edge of highest index, or -1 without one; an
// active vertex without one is made inactive. Then the vertices are classified. Answers how many
// half-edges the fans of the vertices' e hold in all: every active half-edge exactly when each
// vertex has a single fan. `severalFans` receives the vertices whose fan leaves some of their
// half-edges out, in no particular order.
size_t startAndClassifyVertices(Mesh& mesh, RepairFindings& findings, EdgeSurvey& survey, std::vector<int>& severalFans)
{
    const FanBuckets buckets(mesh, survey);
    std::atomic<bool> lost{false};
    std::atomic<size_t> fanEdges{0};
    std::mutex severalFansMutex;
    // A vertex's classification reads half-edges and writes only that vertex.
    WorkerThreads::instance().forRanges(mesh.verts.size(), verticesPerPiece(mesh), [&](size_t first, size_t last) {
        bool sawLost = false;
        size_t walked = 0;
        std::vector<int> found;
        for (size_t v = first; v < last; ++v) {
            MeshVertex& vertex = mesh.verts[v];
            const FanEntry* begin = buckets.entries.data() + buckets.start[v];
            const FanEntry* end = buckets.entries.data() + buckets.start[v + 1];
            int lastIncoming = -1;
            for (const FanEntry* entry = begin; entry != end; ++entry)
                lastIncoming = std::max(lastIncoming, entry->edge);
            vertex.e = lastIncoming;
            if (vertex.active() && vertex.e < 0)
                vertex.setActive(false);
            if (!vertex.active()) {
                sawLost = true;
                continue;
            }
            size_t fan = classifySingleFan(vertex, begin, end);
            if (fan == 0) {
                fan = mesh.classifyVertex(int(v));
                if (fan < size_t(end - begin))
                    found.push_back(int(v));
            }
            walked += fan;
        }
        raise(lost, sawLost);
        if (!found.empty()) {
            const std::lock_guard<std::mutex> lock(severalFansMutex);
            severalFans.insert(severalFans.end(), found.begin(), found.end());
        }
        fanEdges.fetch_add(walked, std::memory_order_relaxed);
    });
    findings.lostVertices = lost;
    return fanEdges;
}

// A half-edge with a twin of lower index writes itself and that twin, which no other half-edge
// names: pieces never share a record.
void makeSharpFlagsSymmetric(Mesh& mesh)
{
    WorkerThreads::instance().forRanges(mesh.edges.size(), edgesPerPiece(mesh), [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            MeshEdge& edge = mesh.edges[i];
            if (edge.h < 0 || size_t(edge.h) >= i)
                continue;
            MeshEdge& twin = mesh.edges[size_t(edge.h)];
            const bool sharp = edge.sharp() || twin.sharp();
            edge.setSharp(sharp);
            twin.setSharp(sharp);
        }
    });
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
// new vertex at the same position, numbered in the order of the fans' lowest half-edges. When
// `severalFans` lists the vertices that have more than one (by the vertices' present numbers), the
// fans of the others are not walked: they hold their vertex's e and stay.
void splitNonManifoldVertices(Mesh& mesh, RepairFindings& findings, const std::vector<int>* severalFans)
{
    std::vector<uint8_t> listed;
    if (severalFans) {
        if (severalFans->empty())
            return;
        listed.assign(mesh.verts.size(), 0);
        for (int v : *severalFans)
            listed[size_t(v)] = 1;
    }
    std::vector<uint8_t> seen(mesh.edges.size(), 0);
    for (size_t i = 0; i < mesh.edges.size(); ++i) {
        if (seen[i])
            continue;
        // Every half-edge of a vertex split off here has been seen: v1 is one of the listed numbers.
        const size_t end = size_t(mesh.edges[i].v1);
        if (severalFans && end < listed.size() && !listed[end])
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

// ---- a mesh that repair leaves as it is -------------------------------------------------------

// A finished mesh that nothing has changed since is repaired again by every caller of `changed`
// (a scene load repairs each mesh it reads, then marks it changed). One pass over the vertices
// proves from the records alone, without buckets, that repair would write nothing: every half-edge
// is active, runs between two distinct vertices and sits in a consistent loop, its twin (if any)
// names it back the other way with the same sharpness, and no vertex pair carries any other
// half-edge; every vertex is active, its half-edges form the single fan its e reaches, and
// classifying it again gives its record. A fresh mesh fails at its first vertex, which has no
// half-edge yet. Any link is checked before it is followed, so the pass is safe on whatever the
// records hold.

bool isEdgeIndex(const Mesh& mesh, int k) { return isRecordIndex(k, mesh.edges.size()); }

// Whether half-edge i is as the pairing leaves it, as far as i itself, its next and its twin show.
bool edgeIsRepaired(const Mesh& mesh, size_t i)
{
    const MeshEdge& edge = mesh.edges[i];
    const size_t vertexCount = mesh.verts.size();
    if (!edge.active() || edge.v0 == edge.v1 || !isRecordIndex(edge.v0, vertexCount)
        || !isRecordIndex(edge.v1, vertexCount) || !isEdgeIndex(mesh, edge.e1))
        return false;
    const MeshEdge& next = mesh.edges[size_t(edge.e1)];
    if (size_t(next.e0) != i || next.v0 != edge.v1)
        return false;
    if (edge.h == -1)
        return true;
    if (!isEdgeIndex(mesh, edge.h))
        return false;
    const MeshEdge& twin = mesh.edges[size_t(edge.h)];
    return size_t(twin.h) == i && twin.v0 == edge.v1 && twin.v1 == edge.v0 && twin.sharp() == edge.sharp();
}

// A vertex's fan as the check lists it: its incoming half-edges as fan entries, and the vertices
// across each of them and across the outgoing half-edge that follows each in its loop.
struct ListedFan {
    struct Neighbour {
        int vertex;
        bool twinned;
    };
    FanEntry entries[LARGEST_LISTED_FAN];
    Neighbour neighbours[2 * LARGEST_LISTED_FAN];
    size_t count = 0;
};

// Lists incoming half-edge k of vertex v. False when the fan is full, k does not end at v or is not
// as the pairing leaves it, or the twin of its next does not name that next back: that last check
// keeps a walk forwards from meeting a half-edge twice.
bool listIncoming(const Mesh& mesh, size_t v, int k, ListedFan& fan)
{
    const MeshEdge& edge = mesh.edges[size_t(k)];
    if (fan.count == LARGEST_LISTED_FAN || size_t(edge.v1) != v || !edgeIsRepaired(mesh, size_t(k)))
        return false;
    const MeshEdge& next = mesh.edges[size_t(edge.e1)];
    if (next.h >= 0 && (!isEdgeIndex(mesh, next.h) || mesh.edges[size_t(next.h)].h != edge.e1))
        return false;
    fan.entries[fan.count] = {int32_t(k), next.h, edge.border(), edge.sharp() || next.sharp()};
    fan.neighbours[2 * fan.count] = {edge.v0, !edge.border()};
    fan.neighbours[2 * fan.count + 1] = {next.v1, !next.border()};
    ++fan.count;
    return true;
}

// Lists the fan of vertex v that its e lies in: forwards from e, round to it or to the border, then
// backwards from e to the other border, each step back checked to be the inverse of a step forwards
// so that no half-edge is listed twice. False when a check fails or a link names no record.
bool listFan(const Mesh& mesh, size_t v, ListedFan& fan)
{
    fan.count = 0;
    const int e = mesh.verts[v].e;
    if (!isEdgeIndex(mesh, e))
        return false;
    int k = e;
    do {
        if (!listIncoming(mesh, v, k, fan))
            return false;
        k = fan.entries[fan.count - 1].next;
    } while (k >= 0 && k != e);
    if (k == e)
        return true;
    for (k = e;;) {
        const int twin = mesh.edges[size_t(k)].h;
        if (twin < 0)
            return true;
        const int previous = mesh.edges[size_t(twin)].e0;
        if (!isEdgeIndex(mesh, previous) || mesh.edges[size_t(previous)].e1 != twin
            || !listIncoming(mesh, v, previous, fan))
            return false;
        k = previous;
    }
}

// Whether every vertex across the listed half-edges is met once across a half-edge without twin or
// twice across a pair of twins: the pairing then gives each of these half-edges the twin it has.
bool neighboursPairAsTwinned(const ListedFan& fan)
{
    const size_t n = 2 * fan.count;
    for (size_t a = 0; a < n; ++a) {
        size_t met = 0;
        for (size_t b = 0; b < n; ++b)
            met += fan.neighbours[b].vertex == fan.neighbours[a].vertex ? 1 : 0;
        if (met != (fan.neighbours[a].twinned ? 2 : 1))
            return false;
    }
    return true;
}

// Whether starting and classifying vertex v, whose incoming half-edges are all listed, gives its
// record back; false too when the fan is left to classifyVertex.
bool classifiesAsItIs(const MeshVertex& vertex, const FanEntry* entries, size_t count)
{
    MeshVertex classified = vertex;
    int lastIncoming = -1;
    for (const FanEntry* entry = entries; entry != entries + count; ++entry)
        lastIncoming = std::max(lastIncoming, entry->edge);
    classified.e = lastIncoming;
    return classifySingleFan(classified, entries, entries + count) == count && classified.e == vertex.e
        && classified.flags == vertex.flags;
}

// The vertices' part; fanEdges receives the half-edges their fans hold in all.
bool verticesAreRepaired(const Mesh& mesh, size_t& fanEdgeCount)
{
    std::atomic<bool> repaired{true};
    std::atomic<size_t> fanEdges{0};
    WorkerThreads::instance().forRanges(mesh.verts.size(), verticesPerPiece(mesh), [&](size_t first, size_t last) {
        ListedFan fan;
        size_t listed = 0;
        for (size_t v = first; v < last && repaired.load(std::memory_order_relaxed); ++v) {
            if (!mesh.verts[v].active() || !listFan(mesh, v, fan) || !neighboursPairAsTwinned(fan)
                || !classifiesAsItIs(mesh.verts[v], fan.entries, fan.count)) {
                repaired.store(false, std::memory_order_relaxed);
                return;
            }
            listed += fan.count;
        }
        fanEdges.fetch_add(listed, std::memory_order_relaxed);
    });
    fanEdgeCount = fanEdges;
    return repaired;
}

// Each half-edge ends at one vertex and no fan lists one twice, so the listed fans hold every
// half-edge, each checked, exactly when they hold as many as there are: each vertex's half-edges
// then form one fan.
bool repairLeavesAsItIs(const Mesh& mesh)
{
    if (mesh.needsCompaction || mesh.skippedPolygons > 0 || mesh.droppedHalfEdges > 0)
        return false;
    size_t fanEdges = 0;
    return verticesAreRepaired(mesh, fanEdges) && fanEdges == mesh.edges.size();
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
    if (repairLeavesAsItIs(*this)) {
        compact(false);
        vertexCount = int(verts.size());
        return true;
    }
    RepairFindings findings;
    EdgeSurvey survey;
    const std::vector<int> reversedEdges = pairTwins(*this, findings, survey);
    if (survey.inactive)
        needsCompaction = 1;
    if (findings.someReversed) {
        LargeArray<uint8_t> reversed(edges.size(), 0);
        for (int i : reversedEdges)
            reversed[size_t(i)] = 1;
        orientFaces(*this, reversed, findings);
        // Flipped faces end their half-edges elsewhere.
        if (findings.fixedOrientations)
            survey.incoming.reset(0);
    }
    std::vector<int> severalFans;
    const size_t fanEdges = startAndClassifyVertices(*this, findings, survey, severalFans);
    if (survey.sharp)
        makeSharpFlagsSymmetric(*this);
    const bool force = findings.lostVertices || findings.nonManifoldEdges;
    const bool compacts = needsCompaction || force;
    const size_t vertexRecords = verts.size();
    compact(force);
    // Without compaction the fans are those just walked; a vertex with more than one fan leaves
    // some of its half-edges out of the count. Compaction keeps the fans and, while it drops no
    // vertex, the vertices' numbers.
    if (compacts || fanEdges != edges.size())
        splitNonManifoldVertices(*this, findings, verts.size() == vertexRecords ? &severalFans : nullptr);
    vertexCount = int(verts.size());

    const QString message = repairMessage(findings, skippedPolygons, droppedHalfEdges);
    skippedPolygons = 0;
    droppedHalfEdges = 0;
    if (!message.isEmpty())
        Communicate::instance().log(message, Communicate::Warning);
    return true;
}

} // namespace tav
