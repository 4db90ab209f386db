#pragma once

// The undo command of a mesh's data type: it holds a data type and a per-half-edge attribute list
// and word list, and swaps them with the mesh's. A paint stroke on a mesh that was not of data
// type 1 creates one with type 1 and empty lists and applies it, so the mesh's own lists move into
// the command and come back on undo.

#include "Memory/ChunkedArray.h"
#include "Scene/Base/Material.h"
#include "Scene/History/SceneHistory.h"

#include <cstdint>
#include <string>

namespace tav {

class Mesh;

class CommandMeshDataType : public Command {
public:
    static constexpr int32_t Kind = 100;

    CommandMeshDataType(Mesh* mesh, int32_t dataType);

    // Exchanges the lists with the mesh's, gives the mesh the stored type (which sizes its lists to
    // the type) and keeps its previous type.
    void swapWithMesh();
    void undo() override;
    void redo() override;
    std::string name() const override;

    Mesh* mesh;
    int32_t dataType;
    ChunkedArray<MaterialWords> attributes;
    ChunkedArray<uint32_t> words;
};

} // namespace tav
