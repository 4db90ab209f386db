// The scene-stream record of tav::Tool: the body every tool kind writes first or alone, how it is
// read back in every file version, and how the stream indices it refers to become pointers.
//
// Body (little-endian): transform and pivot (mat34), rotation and translation constraints (3
// float32 each), the four material words, the material flag word, the material value, flags
// (uint16, transient marks cleared), child count and the children's stream indices, the link
// reference, the element index, rotation multiplier (float32), speed, delay and voxel size
// (float64), then the object shader's record (absent for SDF tools).

#include "Scene/ToolTree/Tool.h"

#include "Communicate.h"
#include "Math/Rotation.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/MaterialRecord.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/ToolTree/ToolRecord.h"
#include "Scene/ToolTree/ToolRecordLimits.h"
#include "Scene/Tools/ToolFactory.h"

namespace tav {

namespace {

// The 8 header bytes and the fields of the base body without children and object shader.
constexpr int32_t BASE_STREAM_SIZE = 290;
// The payload size of the default layout: an old record without children.
constexpr int32_t DEFAULT_PAYLOAD_SIZE = 175;
constexpr uint16_t TRANSIENT_MARKS = Tool::FlagHoverMark | Tool::FlagActiveMark | Tool::FlagCopyMark;

// Version gates of the body.
constexpr int32_t DOUBLE_TRANSFORMS_AFTER = 20180605;
constexpr int32_t WORD_FLAGS_FROM = 20180605;
constexpr int32_t MATERIAL_FLAGS_AFTER = 20181221;
constexpr int32_t MATERIAL_VALUE_AFTER = 20200406;
constexpr int32_t PACKED_MATERIAL_FROM = 20161026;
constexpr int32_t LINKS_AFTER = 20181221;
constexpr int32_t TIME_FIELDS_AFTER = 20060410;
constexpr int32_t DOUBLE_TIME_FIELDS_FROM = 20240907;
constexpr int32_t VOXEL_SIZE_AFTER = 20210108;
constexpr int32_t OBJECT_SHADER_AFTER = 20211105;
constexpr int32_t SDF_WITHOUT_OBJECT_SHADER_FROM = 20230602;
constexpr int32_t QUARTER_TURNED_REVOLUTIONS_UP_TO = 20161026;

// Files up to 20161025 keep two colours of four bytes (R, G, B, A) in place of the packed words:
// the colour and the light of a plain material.
void readColourBytes(FileInput& in, Material& material)
{
    uint8_t bytes[8];
    if (!in.readRaw(bytes, 8))
        return;
    const Material::Channels16 colour = Material::channelsFromBytes(bytes);
    material.words = Material::plain(colour, Material::channelsFromBytes(bytes + 4)).words;
}

// Levels of parents above the tool, counted up to the load limit.
int depthInTree(const Tool& tool)
{
    int depth = 0;
    for (const Tool* parent = tool.Parent; parent && depth <= MAX_LOADED_TOOL_DEPTH; parent = parent->Parent)
        ++depth;
    return depth;
}

// Revolutions of files up to 20161026 stood a quarter turn about x away from today's: the tool
// turns by Q and its children's pivots turn back, so the children keep their world placement.
void turnOldRevolution(Tool& tool)
{
    dmat3 turn = quarterTurnXMinus;
    turn *= tool.transform.linear();
    tool.transform.setLinear(turn);
    for (Tool* child : tool.children)
        child->pivot *= quarterTurnXPlus;
}

} // namespace

void writeToolRecord(std::ostream& out, uint32_t tag, Tool& tool, const ElementIndexMap& elements)
{
    writeUInt32(out, tag);
    writeInt32(out, tool.streamSize());
    tool.writeBody(out, elements);
}

Tool* adoptableLoadedTool(const Tool& owner, const std::vector<Tool*>& tools, int32_t index)
{
    if (index < 0 || index >= int32_t(tools.size()) || index <= owner.streamIndex)
        return nullptr;
    Tool* taken = tools[size_t(index)];
    if (!taken || taken->Parent || taken == &owner)
        return nullptr;
    if (depthInTree(owner) + 1 > MAX_LOADED_TOOL_DEPTH)
        return nullptr;
    return taken;
}

int32_t streamIndexOf(const Tool* tool) { return tool ? tool->streamIndex : -1; }

void logLoadWarning(const char* message)
{
    Communicate::instance().log(QString::fromLatin1(message), Communicate::Warning);
}

Tool::Tool(FileInput& in, int32_t payloadSize) : Tool(Shared<Element>(), mat34(), mat34(), Material())
{
    read(in, payloadSize);
}

int32_t Tool::streamSize()
{
    int32_t size = BASE_STREAM_SIZE + 4 * int32_t(children.size());
    if (!isSDFTool())
        size += objectShader.streamSize(!isSDFMapTool());
    return size;
}

void Tool::writeChunk(std::ostream& out, const ElementIndexMap& elements)
{
    writeToolRecord(out, toolRecordTag(type()), *this, elements);
}

void Tool::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    writeMat34(out, transform);
    writeMat34(out, pivot);
    writeVec3(out, rotationConstraint);
    writeVec3(out, translationConstraint);
    writeMaterialWords(out, material.words);
    writeUInt32(out, material.flags);
    writeFloat(out, material.value);
    writeUInt16(out, uint16_t(flags & ~TRANSIENT_MARKS));
    writeInt32(out, int32_t(children.size()));
    for (const Tool* child : children)
        writeInt32(out, child->streamIndex);

    // The next ring member that is being written (the writer marks them all before any body);
    // a ring without another written member refers to the tool itself.
    const Tool* partner = linkNext;
    while (partner != this && !(partner->flags & FlagActiveMark))
        partner = partner->linkNext;
    writeInt32(out, partner->streamIndex);

    const auto found = elements.find(element());
    const bool indexed = element() && !isPrimitive() && found != elements.end();
    writeInt32(out, indexed ? found->second : -1);

    writeFloat(out, rotationMultiplier);
    writeDouble(out, speed);
    writeDouble(out, delay);
    writeDouble(out, voxelSize);
    if (!isSDFTool())
        objectShader.write(out, !isSDFMapTool());
}

void Tool::readDefaultVersion(FileInput& in) { read(in, DEFAULT_PAYLOAD_SIZE); }

void Tool::read(FileInput& in, int32_t payloadSize)
{
    const int32_t version = sceneFileVersion;
    linksResolved = false;
    streamLinks = ToolStreamLinks();

    if (version > DOUBLE_TRANSFORMS_AFTER) {
        in >> transform >> pivot;
    } else {
        readFloatTransform(in, transform, toolRecordMatrixOrder());
        readFloatTransform(in, pivot, toolRecordMatrixOrder());
    }
    in >> rotationConstraint >> translationConstraint;

    if (version > MATERIAL_FLAGS_AFTER) {
        in >> material >> material.flags;
        if (version > MATERIAL_VALUE_AFTER)
            in >> material.value;
    } else if (version >= PACKED_MATERIAL_FROM) {
        in >> material;
    } else {
        in.skip(payloadSize == DEFAULT_PAYLOAD_SIZE ? 2 : 4);
        readColourBytes(in, material);
    }

    if (version >= WORD_FLAGS_FROM) {
        in >> flags;
    } else {
        uint8_t byteFlags = 0;
        in >> byteFlags;
        flags = byteFlags;
        material.flags |= Material::FlagTwoSided;
    }
    flags &= uint16_t(~TRANSIENT_MARKS);

    // Every child index takes four bytes of the record: a count the record cannot hold is damage.
    int32_t childCount = 0;
    in >> childCount;
    if (childCount < 0 || int64_t(childCount) * 4 > in.bytesLeft()) {
        in.markFailed();
        return;
    }
    streamLinks.children.assign(size_t(childCount), -1);
    for (int32_t& index : streamLinks.children)
        in >> index;
    in >> streamLinks.link >> streamLinks.element;
    if (version <= LINKS_AFTER)
        streamLinks.link = -1;

    if (version > TIME_FIELDS_AFTER) {
        in >> rotationMultiplier;
        if (version >= DOUBLE_TIME_FIELDS_FROM) {
            in >> speed >> delay;
        } else {
            float s = 1.0f;
            float d = 0.0f;
            in >> s >> d;
            speed = s;
            delay = double(d) * double(s);
        }
    }
    if (version > VOXEL_SIZE_AFTER)
        in >> voxelSize;
    if (version > OBJECT_SHADER_AFTER && (version < SDF_WITHOUT_OBJECT_SHADER_FROM || !isSDFTool()))
        objectShader.read(in);
    if (isSDFTool()) {
        // The replaced shader's references must not bind the new one when the load finishes.
        objectShader.leavePendingTables();
        objectShader = ObjectShader();
    }
}

void Tool::resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements)
{
    linksResolved = true;
    for (int32_t index : streamLinks.children) {
        Tool* child = adoptableLoadedTool(*this, tools, index);
        if (!child) {
            logLoadWarning(DROPPED_OBJECT_MESSAGE);
            continue;
        }
        child->Parent = this;
        children.push_back(child);
    }

    const int32_t link = streamLinks.link;
    linkNext = this;
    if (link >= 0) {
        if (link < int32_t(tools.size()) && tools[size_t(link)])
            linkNext = tools[size_t(link)];
        else
            logLoadWarning(BROKEN_LINK_MESSAGE);
    }

    const int32_t element = streamLinks.element;
    elementHandle = Shared<Element>();
    if (element >= 0 && element < int32_t(elements.size()))
        elementHandle = elements[size_t(element)];
    streamLinks = ToolStreamLinks();
    if (!elementHandle)
        return;
    if (sceneFileVersion <= QUARTER_TURNED_REVOLUTIONS_UP_TO && elementHandle->Type() == ElementKindRevoluton)
        turnOldRevolution(*this);
    elementHandle->updateSubElements(elements);
}

} // namespace tav
