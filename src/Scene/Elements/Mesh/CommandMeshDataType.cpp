/*
 * Undo and redo run the same exchange between command and mesh, so each reverses the other.
 */
#include "Scene/Elements/Mesh/CommandMeshDataType.h"

#include "Scene/Elements/Mesh/Mesh.h"

namespace tav {

CommandMeshDataType::CommandMeshDataType(Mesh* mesh, int32_t dataType) : Command(Kind), mesh(mesh), dataType(dataType)
{
}

void CommandMeshDataType::swapWithMesh()
{
    // The lists move out before setDataType, which clears those the new type does not use.
    attributes.swap(mesh->edgeAttributes);
    words.swap(mesh->edgeWords);
    const int32_t previous = mesh->getDataType();
    mesh->setDataType(dataType);
    dataType = previous;
    mesh->markDirty();
}

void CommandMeshDataType::undo()
{
    swapWithMesh();
    Command::undo();
}

void CommandMeshDataType::redo()
{
    swapWithMesh();
    Command::redo();
}

std::string CommandMeshDataType::name() const { return "Mesh Type"; }

} // namespace tav
