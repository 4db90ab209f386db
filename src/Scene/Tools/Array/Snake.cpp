#include "Scene/Tools/Array/Snake.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/Tools/Array/Array.h"

namespace tav {

Snake::Snake(const Shared<Element>& element, Tool* itemTool, const mat34& itemPivot, uint8_t kind, uint8_t placementMode,
             const mat34& custom, const mat34& toolTransform, const mat34& toolPivot, const MaterialWords& words)
    : ToolItem(element, itemTool, itemPivot, toolTransform, toolPivot, words), alternateMatrix(alternateMatrixOfKind(kind, custom)),
      kind(kind), placementMode(placementMode)
{
}

Snake::Snake(FileInput& in) : ToolItem(Shared<Element>(), nullptr, mat34(), mat34(), mat34(), Material::DEFAULT_WORDS)
{
    readDefaultVersion(in);
}

int32_t Snake::type() const { return TypeSnake; }

bool Snake::isGroup() const { return false; }

int32_t Snake::streamSize() { return ToolItem::streamSize() + 102; }

void Snake::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    ToolItem::writeBody(out, elements);
    writeMat34(out, alternateMatrix);
    writeUInt8(out, kind);
    writeUInt8(out, placementMode);
    writeInt32(out, instanceCount);
}

void Snake::read(FileInput& in, int32_t payloadSize)
{
    ToolItem::read(in, payloadSize);
    in >> alternateMatrix >> kind >> placementMode >> instanceCount;
}

} // namespace tav
