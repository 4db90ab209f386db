#pragma once

// What the passes over all the records of a mesh share: the size of their pieces on the worker
// threads (Memory/WorkerThreads.h) and the prefetching of records they reach at random.
//
// A mesh below SHARED_FROM_EDGES half-edges runs its passes on the calling thread: measured on
// grids and scans of up to 4M half-edges, sharing out the passes of a smaller one cost more (waking
// the workers, atomic updates, their caches) than the threads gave back.

#include "Scene/Elements/Mesh/Mesh.h"

#include <cstddef>

namespace tav::mesh_passes {

constexpr size_t SHARED_FROM_EDGES = size_t(1) << 20;
// Smallest piece of a shared pass over half-edges, whatever the mesh's size.
constexpr size_t EDGE_PIECE = size_t(1) << 15;

// Smallest pieces of the shared passes, in records; a whole pass on a small mesh.
inline size_t piece(const Mesh& mesh, size_t records)
{
    return mesh.edges.size() < SHARED_FROM_EDGES ? ~size_t(0) / 4 : records;
}
inline size_t edgesPerPiece(const Mesh& mesh) { return piece(mesh, EDGE_PIECE); }
inline size_t verticesPerPiece(const Mesh& mesh) { return piece(mesh, size_t(1) << 14); }
inline size_t facesPerPiece(const Mesh& mesh) { return piece(mesh, size_t(1) << 14); }

// How far ahead of the record it works on a pass asks for the records it will reach at random.
constexpr size_t PREFETCH_AHEAD = 16;

// Asks for half-edge k's record ahead of a pass that will soon read or write it at random: the
// passes in index order then keep many such misses in flight instead of one. Nothing for k < 0.
inline void prefetchEdge(const Mesh& mesh, int k)
{
    if (k >= 0)
        __builtin_prefetch(&mesh.edges[size_t(k)]);
}

} // namespace tav::mesh_passes
