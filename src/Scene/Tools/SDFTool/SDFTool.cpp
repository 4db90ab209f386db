#include "Scene/Tools/SDFTool/SDFTool.h"

#include "Scene/History/SceneHistory.h"
#include "Scene/Tools/SDFTool/SDFCommands.h"

#include <memory>

namespace tav {

namespace {

constexpr int32_t PRIMITIVE_BYTES = 167;

Material withoutFeatures(Material material)
{
    material.setFeatures(false);
    return material;
}

} // namespace

SDFTool::SDFTool(const SDFPrimitive& primitive, const mat34& toolTransform, const mat34& toolPivot,
                 const Material& toolMaterial)
    : Tool(Shared<Element>(), toolTransform, toolPivot, withoutFeatures(toolMaterial)), primitive(primitive)
{
}

SDFTool::SDFTool(FileInput& in) : Tool(Shared<Element>(), mat34(), mat34(), Material()) { readDefaultVersion(in); }

int32_t SDFTool::type() const { return TypeSDFTool; }

bool SDFTool::isGroup() const { return false; }

Tool* SDFTool::clone(bool select, const mat34& newTransform, const mat34& newPivot)
{
    SDFTool* result = new SDFTool(primitive, newTransform, newPivot, material);
    copyAttributesTo(select, *result, true);
    return result;
}

void SDFTool::saveParameters(const std::deque<uint8_t>& mask, const SDFPrimitive& edited)
{
    const SDFPrimitive saved = primitive;
    primitive.copyMasked(mask, edited);
    History::instance().pushCommand(std::make_unique<CommandSDFSave>(this, saved));
}

int32_t SDFTool::streamSize() { return Tool::streamSize() + PRIMITIVE_BYTES; }

void SDFTool::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    Tool::writeBody(out, elements);
    primitive.write(out);
}

void SDFTool::read(FileInput& in, int32_t payloadSize)
{
    Tool::read(in, payloadSize);
    primitive.read(in);
}

void SDFTool::resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements)
{
    Tool::resolveLinks(tools, elements);
    elementHandle = Shared<Element>();
}

} // namespace tav
