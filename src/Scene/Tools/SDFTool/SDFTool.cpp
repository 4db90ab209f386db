#include "Scene/Tools/SDFTool/SDFTool.h"

#include "Scene/History/SceneHistory.h"
#include "Scene/Tools/SDFTool/SDFCommands.h"
#include "Scene/Tools/SDFTool/SDFPriority.h"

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

SDFInstance firstSDFInstance;
SDFInstance previousFirstSDFInstance;
int32_t sdfInstanceFrame = 0;

void startSDFInstanceFrame()
{
    previousFirstSDFInstance = firstSDFInstance;
    firstSDFInstance = SDFInstance();
    ++sdfInstanceFrame;
}

void SDFTool::startExtraListFrame()
{
    if (extraListFrame == sdfInstanceFrame)
        return;
    extraList.clear();
    extraListFrame = sdfInstanceFrame;
}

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

void SDFTool::update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                     std::vector<int32_t>& extras, bool recurse, mat34& W, int32_t parentIndex, int32_t extra)
{
    instancedElsewhere = false;
    if (isSDFGroupMember(this)) {
        groupRoot = static_cast<SDFTool*>(Parent)->groupRoot;
    } else {
        // A root's members are listed anew at its visit, before its members'.
        memberList.clear();
        startExtraListFrame();
        groupRoot = this;
    }
    SDFInstance member;
    member.tool = this;
    member.matrix = displayMatrix(W);
    member.index = int32_t(tools.size());
    groupRoot->memberList.push_back(member);
    Tool::update(tools, matrices, parentIndices, extras, recurse, W, parentIndex, extra);
}

void SDFTool::addInstanceToRoot(const SDFInstance& instance, SDFTool* parent)
{
    // The root by the tree as it stands: the parent's own field may date from a frame before.
    groupRoot = sdfGroupRoot(parent);
    for (const SDFInstance& member : groupRoot->memberList)
        if (member.tool == this)
            return;
    instancedElsewhere = true;
    memberList.clear();
    groupRoot->startExtraListFrame();
    SDFInstance copy = instance;
    copy.extra = 1;
    groupRoot->extraList.push_back(copy);
    if (!firstSDFInstance.tool)
        firstSDFInstance = copy;
}

} // namespace tav
