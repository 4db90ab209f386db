#pragma once

// Marching cubes over the slabs of a sampled field (FieldSlices.h), a run of slabs at a time, in
// pieces on the worker threads. Each piece marches its slabs in the dense order into lists of its
// own, numbering its vertices from 0; a prefix sum over the pieces then gives every vertex the number
// one marcher going slab by slab would have given it, and the faces follow piece by piece. So the
// mesh is the same, vertex for vertex and face for face, whatever the number of threads.

#include "OpenGL/Voxel/FieldSlices.h"
#include "Scene/Base/Material.h"

#include <memory>
#include <mutex>
#include <vector>

namespace tav {

class Mesh;

class SlabMarcher {
public:
    SlabMarcher(Mesh& mesh, const SliceGrid& grid, const SliceBlocks& blocks, bool materials);
    ~SlabMarcher();
    SlabMarcher(const SlabMarcher&) = delete;
    SlabMarcher& operator=(const SlabMarcher&) = delete;

    // Marches the slabs between layers first and last (the cells first .. last - 1); layer k is
    // layers[k % ringSize]. Runs follow each other up the grid, each starting at the last layer of
    // the one before. False when the vertex materials outgrow scratch pad 1.
    bool march(const FieldLayer* layers, int ringSize, int first, int last);
    // Appends the vertices of the runs marched, placed in the grid's space, and their faces to the
    // mesh.
    void finish();

    struct EdgeCaches;
    struct Piece;

private:
    void writeVertices(const Piece& piece, MaterialWords* vertexMaterials);
    void writeFaces(const Piece& piece, const Piece* below, MaterialWords* vertexMaterials);
    std::unique_ptr<EdgeCaches> takeCaches();
    void returnCaches(std::unique_ptr<EdgeCaches> caches);

    Mesh& mesh;
    const SliceGrid& grid;
    const SliceBlocks& blocks;
    const bool materials;
    const size_t samples;
    size_t maxPieces = 1;
    size_t vertexCount = 0;
    std::vector<std::unique_ptr<Piece>> pieces;
    std::mutex cachesMutex;
    std::vector<std::unique_ptr<EdgeCaches>> freeCaches;
};

} // namespace tav
