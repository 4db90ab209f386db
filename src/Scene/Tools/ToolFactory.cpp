// The tool kinds of the scene reader, by record tag, and the resolution of the loaded tools.

#include "Scene/Tools/ToolFactory.h"

#include "Assert.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/ToolTree/ToolRecord.h"
#include "Scene/ToolTree/ToolRecordLimits.h"
#include "Scene/Tools/Array/Array.h"
#include "Scene/Tools/Array/Ender.h"
#include "Scene/Tools/Array/Snake.h"
#include "Scene/Tools/BiTool/BiTool.h"
#include "Scene/Tools/BiTool/BiToolSimple.h"
#include "Scene/Tools/Bone/Bone.h"
#include "Scene/Tools/Gear.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <algorithm>
#include <iterator>
#include <memory>

namespace tav {

namespace {

// Kinds whose stream constructor takes the record's payload length.
template <class Kind>
Tool* construct(FileInput& in, int32_t payloadLength)
{
    return new Kind(in, payloadLength);
}

// Kinds that read their record in the default layout.
template <class Kind>
Tool* constructDefaultLayout(FileInput& in, int32_t)
{
    return new Kind(in);
}

struct ToolKind {
    uint32_t tag;
    int32_t type;
    Tool* (*read)(FileInput& in, int32_t payloadLength);
};

constexpr ToolKind TOOL_KINDS[] = {
    {ToolTagSimple, Tool::TypeSimple, construct<Tool>},
    {ToolTagArray, Tool::TypeArray, constructDefaultLayout<Array>},
    {ToolTagBiTool, Tool::TypeBiTool, construct<BiTool>},
    {ToolTagEnder, Tool::TypeEnder, constructDefaultLayout<Ender>},
    {ToolTagSnake, Tool::TypeSnake, constructDefaultLayout<Snake>},
    {ToolTagBone, Tool::TypeBone, constructDefaultLayout<Bone>},
    {ToolTagGear, Tool::TypeGear, constructDefaultLayout<Gear>},
    {ToolTagRigidBody, Tool::TypeRigidBody, constructDefaultLayout<RigidBody>},
    {ToolTagConstraint, Tool::TypeConstraint, constructDefaultLayout<Constraint>},
    {ToolTagSDFTool, Tool::TypeSDFTool, constructDefaultLayout<SDFTool>},
    {ToolTagSDFMapTool, Tool::TypeSDFMapTool, constructDefaultLayout<SDFMapTool>},
    {ToolTagBiToolSimple, Tool::TypeBiToolSimple, construct<BiToolSimple>},
};

const ToolKind* findKind(uint32_t tag)
{
    const auto found = std::find_if(std::begin(TOOL_KINDS), std::end(TOOL_KINDS),
                                    [tag](const ToolKind& kind) { return kind.tag == tag; });
    return found == std::end(TOOL_KINDS) ? nullptr : found;
}

// Position of a ring partner; resolveLinks only links loaded tools, which know their position.
size_t partnerPosition(const std::vector<Tool*>& tools, size_t at)
{
    const Tool* partner = tools[at]->linkNext;
    TAV_ASSERT(partner->streamIndex >= 0 && size_t(partner->streamIndex) < tools.size());
    TAV_ASSERT(tools[size_t(partner->streamIndex)] == partner);
    return size_t(partner->streamIndex);
}

// Unlinks every tool whose ring does not lead back to it. Following linkNext from any tool ends
// in a cycle; the tools of the cycles keep their rings, those on the way into one do not.
void closeBrokenRings(const std::vector<Tool*>& tools)
{
    const size_t n = tools.size();
    std::vector<size_t> walkOf(n, 0);
    std::vector<bool> onRing(n, false);
    for (size_t start = 0; start < n; ++start) {
        if (!tools[start] || walkOf[start])
            continue;
        size_t at = start;
        while (!walkOf[at]) {
            walkOf[at] = start + 1;
            at = partnerPosition(tools, at);
        }
        if (walkOf[at] != start + 1)
            continue;
        for (size_t member = at; !onRing[member]; member = partnerPosition(tools, member))
            onRing[member] = true;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!tools[i] || onRing[i])
            continue;
        tools[i]->linkNext = tools[i];
        logLoadWarning(BROKEN_LINK_MESSAGE);
    }
}

} // namespace

uint32_t toolRecordTag(int32_t type)
{
    const auto found = std::find_if(std::begin(TOOL_KINDS), std::end(TOOL_KINDS),
                                    [type](const ToolKind& kind) { return kind.type == type; });
    return found == std::end(TOOL_KINDS) ? ToolTagSimple : found->tag;
}

Tool* readToolRecord(FileInput& in, uint32_t tag, int32_t payloadLength)
{
    const ToolKind* kind = findKind(tag);
    if (!kind) {
        in.skip(payloadLength);
        return nullptr;
    }
    const int64_t recordStart = in.position();
    const int64_t bound = int64_t(std::max(payloadLength, 0)) + TOOL_RECORD_SIZE_SLACK;
    const int64_t enclosingLimit = in.narrowLimit(bound);
    std::unique_ptr<Tool> tool(kind->read(in, payloadLength));
    in.restoreLimit(enclosingLimit);
    // A kind that reads nothing of a record of this version leaves it to its stated size.
    if (!in.failed() && in.position() == recordStart)
        in.skip(std::max(payloadLength, 0));
    if (!in.failed())
        return tool.release();
    // A record that cannot be read whole is dropped; reading goes on after its stated size.
    in.clearFailure();
    if (!in.seek(recordStart + std::max(payloadLength, 0)))
        in.seek(in.limit());
    return nullptr;
}

void resolveLoadedTools(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements)
{
    for (size_t i = 0; i < tools.size(); ++i)
        if (tools[i])
            tools[i]->streamIndex = int32_t(i);
    for (Tool* tool : tools)
        if (tool)
            tool->resolveLinks(tools, elements);
    closeBrokenRings(tools);
}

} // namespace tav
