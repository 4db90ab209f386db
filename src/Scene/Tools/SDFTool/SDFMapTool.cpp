#include "Scene/Tools/SDFTool/SDFMapTool.h"

#include "Scene/FileInput.h"
#include "Scene/SceneFileVersion.h"
#include "Scene/SceneStream.h"
#include "Scene/ToolFactory.h"
#include "Scene/ToolRecord.h"

namespace tav {

namespace {

constexpr int32_t CLIP_AND_SCALE_FROM = 20231020;

} // namespace

SDFMapTool::SDFMapTool(FileInput& in) : Tool(Shared<Element>(), mat34(), mat34(), Material())
{
    readDefaultVersion(in);
}

int32_t SDFMapTool::type() const { return TypeSDFMapTool; }

int32_t SDFMapTool::streamSize() { return Tool::streamSize() + textFieldSize(code) + 28; }

void SDFMapTool::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    Tool::writeBody(out, elements);
    writeText(out, code);
    writeVec3(out, clipMin);
    writeVec3(out, clipMax);
    writeFloat(out, scale);
}

void SDFMapTool::read(FileInput& in, int32_t payloadSize)
{
    Tool::read(in, payloadSize);
    in >> code;
    if (sceneFileVersion >= CLIP_AND_SCALE_FROM)
        in >> clipMin >> clipMax >> scale;
}

void SDFMapTool::resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements)
{
    Tool::resolveLinks(tools, elements);
    elementHandle = Shared<Element>();
}

} // namespace tav
