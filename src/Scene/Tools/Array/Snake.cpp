#include "Scene/Tools/Array/Snake.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneStream.h"

namespace tav {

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
