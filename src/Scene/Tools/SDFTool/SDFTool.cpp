/*
 * Implements the tool that carries one SDFPrimitive and uses a shared cube as its element. In a
 * frame, update enters the tool in its group root's memberList, and addInstanceToRoot adds copies
 * placed in other groups to a root's extraList. Baking reads that memberList, so the update must
 * have run first; it samples the group on the GPU into a mesh and then removes the other members.
 * Control point handles share one packing of the point's number, written when drawn and read when
 * edited.
 */
#include "Scene/Tools/SDFTool/SDFTool.h"

#include "Assert.h"
#include "Communicate.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Voxel/GpuFieldSlices.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/ShapeDrawing.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Tools/SDFTool/SDFCommands.h"
#include "Scene/Tools/SDFTool/SDFDistanceBound.h"
#include "Scene/Tools/SDFTool/SDFGroupLayout.h"
#include "Scene/Tools/SDFTool/SDFPriority.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <iterator>
#include <memory>

namespace tav {

namespace {

constexpr int32_t PRIMITIVE_BYTES = 167;
constexpr int CONTROL_POINT_COUNT = 4;

Material withoutFeatures(Material material)
{
    material.setFeatures(false);
    return material;
}

// The block is made once, sized to the largest block this GPU takes.
void makeSharedData()
{
    if (SDFTool::sharedData)
        return;
    SDFTool::sharedData = Shared<UBO>(new UBO());
    SDFTool::sharedData->data.resize(size_t(gMaxUniformBlockSize));
}

} // namespace

// The first copy that addInstanceToRoot takes in the current frame; a null tool means none so far.
SDFInstance firstSDFInstance;
SDFInstance previousFirstSDFInstance;
int32_t sdfInstanceFrame = 0;

void startSDFInstanceFrame()
{
    previousFirstSDFInstance = firstSDFInstance;
    firstSDFInstance = SDFInstance();
    // A new number makes the roots' extra lists stale without visiting them; startExtraListFrame
    // empties a list when it is next used.
    ++sdfInstanceFrame;
}

void SDFTool::startExtraListFrame()
{
    // Both update and addInstanceToRoot come through here, in either order: the first call of a
    // frame clears the list, and later ones keep the copies already added.
    if (extraListFrame == sdfInstanceFrame)
        return;
    extraList.clear();
    extraListFrame = sdfInstanceFrame;
}

SDFTool::SDFTool(const SDFPrimitive& primitive, const mat34& toolTransform, const mat34& toolPivot,
                 const Material& toolMaterial)
    : Tool(Shared<Element>(), toolTransform, toolPivot, withoutFeatures(toolMaterial)), primitive(primitive)
{
    makeSharedData();
    elementHandle = SimpleCube::instance().mesh;
}

SDFTool::SDFTool(FileInput& in) : Tool(Shared<Element>(), mat34(), mat34(), Material())
{
    makeSharedData();
    elementHandle = SimpleCube::instance().mesh;
    readDefaultVersion(in);
}

int32_t SDFTool::type() const { return TypeSDFTool; }

bool SDFTool::isGroup() const { return false; }

bool SDFTool::hasObjectShader() const { return true; }

Tool* SDFTool::clone(bool select, const mat34& newTransform, const mat34& newPivot)
{
    SDFTool* result = new SDFTool(primitive, newTransform, newPivot, material);
    copyAttributesTo(select, *result, true);
    return result;
}

void SDFTool::saveParameters(const std::deque<uint8_t>& mask, const SDFPrimitive& edited)
{
    // The old primitive is taken whole before the masked copy, so the command holds the values
    // from before the edit.
    const SDFPrimitive saved = primitive;
    primitive.copyMasked(mask, edited);
    History::instance().pushCommand(std::make_unique<CommandSDFSave>(this, saved));
}

// PRIMITIVE_BYTES stands for what primitive.write puts out in writeBody, so the two must change
// together.
int32_t SDFTool::streamSize() { return Tool::streamSize() + PRIMITIVE_BYTES; }

void SDFTool::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    // The cube is every SDF tool's: the record names no element.
    const Shared<Element> cube = elementHandle;
    // The handle is emptied just while the base writes, and the local copy puts it back. read
    // takes the parts in the same order, base first and primitive second.
    elementHandle = Shared<Element>();
    Tool::writeBody(out, elements);
    elementHandle = cube;
    primitive.write(out);
}

void SDFTool::read(FileInput& in, int32_t payloadSize)
{
    Tool::read(in, payloadSize);
    primitive.read(in);
    elementHandle = SimpleCube::instance().mesh;
}

void SDFTool::resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements)
{
    Tool::resolveLinks(tools, elements);
    elementHandle = SimpleCube::instance().mesh;
}

void SDFTool::applyStroke(const std::deque<Sculptor*>&) {}

Box SDFTool::boundingBox(bool wholeGroup)
{
    if (!wholeGroup)
        return primitive.arrayBounds();
    // The root answers for the group and a member gives an empty box, so the bounds are not
    // counted once per member.
    return isSDFGroupMember(this) ? Box() : groupBounds;
}

int SDFTool::controlPointOf(int index) const
{
    if (primitive.shape != SDFPrimitive::BEZIER_SHAPE)
        return -1;
    // Inverse of the packing in drawControlPoints: 768 is 3 after the shift and gives point 2. An
    // index from 0 to 255 gives -1, which means no control point, and the low eight bits play no
    // part.
    const int k = (index >> 8) - 1;
    return k >= 0 && k < CONTROL_POINT_COUNT ? k : -1;
}

bool SDFTool::hasControlPoints(int) { return primitive.shape == SDFPrimitive::BEZIER_SHAPE; }

bool SDFTool::moveControlPoint(int index, const mat34& M)
{
    const int k = controlPointOf(index);
    if (k < 0)
        return false;
    vec4& point = primitive.bezier[size_t(k)];
    // M acts in the tool's frame: into it through the transform, out again through its inverse.
    mat34 T = transform;
    T *= M;
    T *= mat34Inverse(transform);
    const dvec3 moved = mat34TransformPoint(T, dvec3(point.x, point.y, point.z));
    // w stays as it is, because it scales the point's radius and not its place.
    point = vec4(float(moved.x), float(moved.y), float(moved.z), point.w);
    return true;
}

bool SDFTool::setControlPointValue(int index, double factor)
{
    const int k = controlPointOf(index);
    if (k < 0)
        return false;
    primitive.bezier[size_t(k)].w = float(primitive.bezier[size_t(k)].w * factor);
    return true;
}

void SDFTool::drawControlPoints(const mat34& world, const ControlPointDraw& draw)
{
    if (primitive.shape != SDFPrimitive::BEZIER_SHAPE)
        return;
    const InstanceIds& pick = draw.ids;
    // The handle program, as for spline points: the spheres carry ids into the hint overlay.
    Shader* s = ShaderManager::instance().ShaderRevolutionHandle;
    TAV_ASSERT(s->enable());
    Shader::setUniform("iColor", vec4(1.0f));
    const Material material;
    for (int k = 0; k < CONTROL_POINT_COUNT; ++k) {
        const vec4& point = primitive.bezier[size_t(k)];
        mat34 at;
        at.setTranslation(dvec3(point.x, point.y, point.z));
        at *= world;
        // The point's number goes in from 1 up, so that 0 in these bits means no point; the
        // caller's fourth id is replaced.
        const InstanceIds ids{pick[0], pick[1], pick[2], (k + 1) << 8};
        drawSphere(TRenderState(-1, true), at, point.w * primitive.dims.x * 0.5f, ids, material, 0);
    }
}

namespace {

// Some two consecutive members whose packed material words differ.
bool membersDifferInMaterial(const std::vector<SDFInstance>& members)
{
    // Neighbours are enough: if two members anywhere differ, some neighbouring pair between them
    // differs too. Fewer than two members give false.
    for (size_t i = 1; i < members.size(); ++i)
        if (members[i].tool->material.words != members[i - 1].tool->material.words)
            return true;
    return false;
}

bool finiteValues(std::initializer_list<float> values)
{
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// The first of the primitive's values that is no finite number, by its name; null when all are.
const char* unsoundPrimitiveValue(const SDFPrimitive& p)
{
    const struct {
        const char* name;
        bool finite;
    } values[] = {
        {"size", finiteValues({p.dims.x, p.dims.y, p.dims.z})},
        {"falloff", finiteValues({p.falloff.x, p.falloff.y})},
        {"shell thickness", finiteValues({p.shellThickness})},
        {"shape parameter", finiteValues({p.shapeParam})},
        {"joint size", finiteValues({p.jointSize.x, p.jointSize.y})},
        {"profile", finiteValues({p.profile.x, p.profile.y})},
        {"clip range", finiteValues({p.clipMin.x, p.clipMin.y, p.clipMin.z, p.clipMax.x, p.clipMax.y, p.clipMax.z})},
        {"array step", finiteValues({p.arrayStep.x, p.arrayStep.y, p.arrayStep.z, p.arrayRadius, p.arrayAngle})},
        {"centre offset", finiteValues({p.centerOffset.x, p.centerOffset.y, p.centerOffset.z})},
    };
    // The table's order decides which name is reported when several values are not finite. Bezier
    // points are tested last, whatever the shape.
    for (const auto& value : values)
        if (!value.finite)
            return value.name;
    for (const vec4& point : p.bezier)
        if (!finiteValues({point.x, point.y, point.z, point.w}))
            return "Bezier point";
    return nullptr;
}

// Why the members cannot be sampled, in one line, or an empty text: a value of a member's
// primitive or placement that is no finite number would make the whole grid so.
QString unsoundMembers(const std::vector<SDFInstance>& members)
{
    for (size_t i = 0; i < members.size(); ++i) {
        if (const char* value = unsoundPrimitiveValue(members[i].tool->primitive))
            return QString("SDF group not baked: the %1 of shape %2 is no finite number").arg(value).arg(i);
        if (!std::all_of(std::begin(members[i].matrix.m), std::end(members[i].matrix.m),
                         [](double v) { return std::isfinite(v); }))
            return QString("SDF group not baked: the placement of shape %1 is no finite number").arg(i);
    }
    return QString();
}

} // namespace

Mesh* SDFTool::voxelizeGroupToMesh()
{
    const QString unsound = unsoundMembers(memberList);
    if (!unsound.isEmpty()) {
        Communicate::instance().log(unsound, Communicate::Error);
        return nullptr;
    }
    const bool pbr = membersDifferInMaterial(memberList);
    // The call inside the assertion does the work, so TAV_ASSERT must evaluate its argument. It
    // comes before uploadedArrays is read below.
    TAV_ASSERT(uniforms(memberList, pbr, true, false));
    Shader* s = ShaderManager::instance().sdfGroupProgram(true, pbr, evaluationMode == 0,
                                                          sdfCapacity > SDF_UNIFORM_ARRAY_SLOTS);
    TAV_ASSERT(s);
    // Taken before the slicing reuses the pad the arrays live in.
    const float distanceBound = sdfGroupDistanceBound(uploadedArrays(), evaluationMode == 0);
    Mesh* mesh = sliceFieldOnGpu(
        *s, groupBounds.min, groupBounds.max, voxelSize, pbr, [&] { uniforms(memberList, pbr, false, true); },
        distanceBound);
    if (!mesh)
        return nullptr;
    mesh->smooth(0.2f);
    objectShader.enabled = false;
    // The frame's list may change as members leave: the tools are taken first.
    std::vector<Tool*> others;
    // Counts down from the last member to index 1 and leaves the root at 0: four members give 3,
    // 2, 1. update lists a parent before its children, so children go first. An empty list or a
    // lone root gives none.
    for (size_t i = memberList.size(); i-- > 1;)
        others.push_back(memberList[i].tool);
    for (Tool* member : others)
        deleteOrUngroup(member);
    return mesh;
}

Tool* SDFTool::bakeChildren(bool asGroup, bool withChildren, Mesh*& outMesh)
{
    outMesh = nullptr;
    if (withChildren && !children.empty())
        return Tool::bakeChildren(asGroup, withChildren, outMesh);
    // A member gets no mesh of its own, because its shape is part of what the root samples; its
    // baked tool has an empty element.
    if (!isSDFGroupMember(this))
        outMesh = voxelizeGroupToMesh();
    Mesh* mesh = outMesh;
    const bool cornerMaterials = mesh && mesh->getDataType() == 1;
    Material bakedMaterial = material;
    // Data type 1 means the mesh brings materials of its own, so the tool's is replaced by a
    // default one.
    if (cornerMaterials)
        bakedMaterial = Material();
    Tool* baked = new Tool(Shared<Element>(mesh), transform, pivot, bakedMaterial);
    copyAttributesTo(isSelected(), *baked, true);
    baked->objectShader = ObjectShader();
    return baked;
}

void SDFTool::update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                     std::vector<int32_t>& extras, bool recurse, mat34& W, int32_t parentIndex, int32_t extra)
{
    instancedElsewhere = false;
    if (isSDFGroupMember(this)) {
        // The parent's groupRoot must already be this frame's, so parents have to be updated
        // before their children.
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
    // Read before Tool::update, which appends this tool: with five tools listed so far it gets 5.
    // The matrix is taken first too, as the base receives W by a reference through which it can
    // change.
    member.index = int32_t(tools.size());
    groupRoot->memberList.push_back(member);
    Tool::update(tools, matrices, parentIndices, extras, recurse, W, parentIndex, extra);
}

void SDFTool::addInstanceToRoot(const SDFInstance& instance, SDFTool* parent)
{
    // The root by the tree as it stands: the parent's own field may date from a frame before.
    groupRoot = sdfGroupRoot(parent);
    // When the group already lists this tool as a real member, no copy is entered and
    // instancedElsewhere stays as it was.
    for (const SDFInstance& member : groupRoot->memberList)
        if (member.tool == this)
            return;
    instancedElsewhere = true;
    memberList.clear();
    // Clears copies of an earlier frame before the first one of this frame goes in. The parent
    // must be an SDF tool, or the root found above would be null.
    groupRoot->startExtraListFrame();
    SDFInstance copy = instance;
    copy.extra = 1;
    groupRoot->extraList.push_back(copy);
    if (!firstSDFInstance.tool)
        firstSDFInstance = copy;
}

} // namespace tav
