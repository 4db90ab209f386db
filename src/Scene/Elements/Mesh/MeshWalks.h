#pragma once

// Walks of the half-edge structure shared by the mesh sources. A visitor gets a half-edge index and
// may return false to stop early (a visitor returning void visits everything). Every walk is bounded
// by the half-edge count: a walk that would not close is a broken invariant, never an endless loop.

#include "Assert.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <type_traits>

namespace tav::mesh_walks {

template <class Visit>
bool visitStops(Visit& visit, int k)
{
    if constexpr (std::is_same_v<decltype(visit(k)), bool>)
        return !visit(k);
    else {
        visit(k);
        return false;
    }
}

// Visits first, then next(k) after each visited k, until next answers -1 or comes back to first.
template <class Next, class Visit>
void walkEdges(const Mesh& mesh, int first, Next next, Visit& visit)
{
    if (first < 0)
        return;
    size_t steps = 0;
    int k = first;
    do {
        if (visitStops(visit, k))
            return;
        k = next(k);
        TAV_ASSERT(++steps <= mesh.edges.size());
    } while (k >= 0 && k != first);
}

// The loop of a face through e1, starting at its first half-edge.
template <class Visit>
void forEachLoopEdge(const Mesh& mesh, int first, Visit visit)
{
    walkEdges(
        mesh, first, [&mesh](int k) { return int(mesh.edges[k].e1); }, visit);
}

// The incoming half-edges of a vertex fan walked forwards (k -> twin of next of k) from `first`,
// up to a border or back to the start.
template <class Visit>
void forEachFanEdge(const Mesh& mesh, int first, Visit visit)
{
    walkEdges(
        mesh, first, [&mesh](int k) { return int(mesh.edges[mesh.edges[k].e1].h); }, visit);
}

// One step backwards around the end vertex of incoming half-edge k (k -> previous of twin of k);
// -1 at a border.
inline int previousInFan(const Mesh& mesh, int k)
{
    const int twin = mesh.edges[k].h;
    return twin < 0 ? -1 : mesh.edges[twin].e0;
}

} // namespace tav::mesh_walks
