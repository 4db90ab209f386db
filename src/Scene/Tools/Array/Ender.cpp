#include "Scene/Tools/Array/Ender.h"

#include "Scene/File/Records/SceneFileVersion.h"

namespace tav {

Ender::Ender(FileInput& in) : ToolItem(Shared<Element>(), nullptr, mat34(), mat34(), mat34(), Material::DEFAULT_WORDS)
{
    readDefaultVersion(in);
}

int32_t Ender::type() const { return TypeEnder; }

void Ender::read(FileInput& in, int32_t payloadSize)
{
    if (sceneFileVersion >= 20181221)
        ToolItem::read(in, payloadSize);
}

} // namespace tav
