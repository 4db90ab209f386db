#include "Scene/Tools/SDFTool/SDFMapTool.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

#include <utility>

namespace tav {

namespace {

constexpr int32_t CLIP_AND_SCALE_FROM = 20231020;

} // namespace

SDFMapTool::SDFMapTool(std::string code, const mat34& toolTransform, const mat34& toolPivot,
                       const Material& toolMaterial)
    : Tool(Shared<Element>(), toolTransform, toolPivot, toolMaterial), code(std::move(code))
{
    this->material.setFeatures(false);
    objectShader.enabled = true;
}

SDFMapTool::SDFMapTool(FileInput& in) : Tool(Shared<Element>(), mat34(), mat34(), Material())
{
    readDefaultVersion(in);
}

int32_t SDFMapTool::type() const { return TypeSDFMapTool; }

bool SDFMapTool::isGroup() const { return false; }

Tool* SDFMapTool::clone(bool select, const mat34& newTransform, const mat34& newPivot)
{
    SDFMapTool* result = new SDFMapTool(code, newTransform, newPivot, material);
    result->parameters = parameters;
    copyAttributesTo(select, *result, true);
    return result;
}

int32_t SDFMapTool::streamSize() { return Tool::streamSize() + textFieldSize(code) + 28; }

void SDFMapTool::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    Tool::writeBody(out, elements);
    writeText(out, code);
    writeVec3(out, parameters.clipMin);
    writeVec3(out, parameters.clipMax);
    writeFloat(out, parameters.scale);
}

void SDFMapTool::read(FileInput& in, int32_t payloadSize)
{
    Tool::read(in, payloadSize);
    in >> code;
    if (sceneFileVersion >= CLIP_AND_SCALE_FROM)
        in >> parameters.clipMin >> parameters.clipMax >> parameters.scale;
}

void SDFMapTool::resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements)
{
    Tool::resolveLinks(tools, elements);
    elementHandle = Shared<Element>();
}

} // namespace tav
