// The object actions a press starts at once: the grab of the transform actions, Add Bones, Split
// Bone and Copy-Transform Objects. Each records what it changes and leaves the objects for the
// transform drag.

#include "OpenGL/View/GLView.h"

#include "OpenGL/Device/ObjectIdFlags.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "Scene/Base/Action.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ParameterCommands.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Bone/Bone.h"
#include "Scene/Tools/Physics/RigidBody.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace tav {

namespace {

// One transform command over the objects at the instance (with links their selected ring, with
// children each followed by its descendants), taken before the drag moves them. A grab on a
// control point of the picked tool's spline keeps the control points in the same step.
void pushTransformCommandAtPick(int32_t id, bool links, bool withChildren, const Tool* picked, int32_t handle)
{
    std::vector<Tool*> objects;
    Scene::instance().collectInstanceTools(objects, id, links, false, withChildren);
    const Shared<Element> spline = picked && handle >= BaseSpline::CONTROL_POINT_CODE_STEP
        ? controlPointSpline(picked->elementHandle)
        : Shared<Element>();
    if (spline)
        History::instance().pushCommand(std::make_unique<CommandTransformControlPoints>(objects, spline));
    else
        History::instance().pushCommand(std::make_unique<CommandTransformObjects>(objects));
}

// A bone to split: the bone, its parent bone and the parent instance's world transform.
struct BoneSplit {
    Tool* bone;
    Tool* parent;
    mat34 parentTransform;
};

// The candidates whose parent instance is another bone.
std::vector<BoneSplit> bonesToSplit(const std::vector<Tool*>& candidates)
{
    Scene& scene = Scene::instance();
    std::vector<BoneSplit> splits;
    for (Tool* bone : candidates) {
        if (!bone->isBone())
            continue;
        BoneSplit split{bone, nullptr, mat34()};
        if (scene.parentOfInstance(scene.toolIndex(bone), split.parent, split.parentTransform) && split.parent
            && split.parent != bone && split.parent->isBone())
            splits.push_back(split);
    }
    return splits;
}

// The parent end's radius: half the uniform scale of the parent frame itself.
constexpr double PARENT_END_RADIUS = 0.5;

// A bone's place relative to its parent: its local matrix, the child end's radius, its translation
// and that one's length.
struct BoneSpan {
    mat34 local;
    double childRadius;
    dvec3 t;
    double d;
};

// Nothing for a bone at its parent's place or one whose end spheres hold each other.
std::optional<BoneSpan> splittableSpan(const Tool* bone)
{
    BoneSpan span{bone->localMatrix(), 0.0, dvec3(), 0.0};
    span.childRadius = 0.5 * matrixUniformScale(span.local.linear());
    span.t = span.local.translation();
    span.d = length(span.t);
    if (span.local == mat34()
        || std::min(PARENT_END_RADIUS, span.childRadius) + span.d <= std::max(PARENT_END_RADIUS, span.childRadius))
        return std::nullopt;
    return span;
}

// Where along the bone (0 at the parent end, 1 at the child end) the point X of the parent's frame
// lies, the ends' radii weighing its distance from the axis.
double splitParameter(const dvec3& X, const BoneSpan& span)
{
    const dvec3 u = span.t / span.d;
    const double a = dot(X, u);
    const double h = length(X - u * a);
    return (std::fabs(a) + h / span.d * (span.childRadius - PARENT_END_RADIUS)) / span.d;
}

} // namespace

void GLView::grabPickedObjects()
{
    Tool* tool = currentPick.tool;
    if (tool && tool->isRigidBody() && tool->isPhysicsActive()) {
        RigidBody::beginDrag(tool, translationTransform(currentPick.position));
        return;
    }
    if (tool && splitPackedId(currentPick.handle)[1] != 0 && tool->isSDFTool()) {
        sdfParameterBackup = static_cast<SDFTool*>(tool)->primitive;
        return;
    }
    pushTransformCommandAtPick(currentPick.objectItemsElement[0], computeToolOptionFlag(), pickLevel() == 0, tool,
                               currentPick.handle);
}

void GLView::poseThroughBoundBone()
{
    const Tool* part = currentPick.tool;
    Tool* bone = currentPick.parentTool;
    if (!part || part->isBone() || !bone || bone == part || !bone->isBone() || currentPick.handle != 0)
        return;
    Scene& scene = Scene::instance();
    const int32_t boneId = scene.parentInstanceId(currentPick.objectItemsElement[0] & REAL_ID);
    if (boneId == 0)
        return;
    scene.pickInstance(boneId, currentPick.grandparentTool, currentPick.parentTool, currentPick.tool,
                       currentPick.grandparentTransform, currentPick.parentTransform, currentPick.instanceTransform,
                       true);
    currentPick.objectItemsElement = {boneId, 0, 0, 0};
}

void GLView::addBones()
{
    Tool* box = toolBoxTool();
    HistoryGroup group("Add Bones");
    // The copies join the template's ring; a template without children leaves its own ring first.
    if (box->children.empty())
        box->unlink(false);
    const mat34 placement = composeTransforms(placementBaseTransform, placementTransform);
    std::vector<Tool*> added;
    addObjectsWithHistory(added, currentPick.objectItemsElement[0], box, placement, symmetryTransforms,
                          selectionLevel(false), computeToolOptionFlag(), false);
    actionObjects.insert(actionObjects.end(), added.begin(), added.end());
    History::instance().pushCommand(std::make_unique<CommandTransformObjects>(actionObjects));
    lastBrushSize = brushSize;
    ActStruct::instance().current = 107;
}

bool GLView::splitBone()
{
    Tool* picked = currentPick.tool;
    Tool* pickedParent = currentPick.parentTool;
    if (!picked || !picked->isBone() || !pickedParent || pickedParent == picked || !pickedParent->isBone())
        return false;
    const std::vector<Tool*> candidates =
        computeToolOptionFlag() ? picked->selectedLinkedTools() : std::vector<Tool*>{picked};
    const std::vector<BoneSplit> splits = bonesToSplit(candidates);
    if (splits.empty())
        return false;

    // The walk ends at a first bone that cannot be split: then nothing is inserted at all.
    const std::optional<BoneSpan> first = splittableSpan(splits.front().bone);
    if (!first)
        return false;
    // The press point in the first parent's frame fixes where every bone is split.
    const mat34 firstParentWorld =
        composeTransforms(splits.front().parent->localMatrix(), splits.front().parentTransform);
    currentPick.instanceTransform = firstParentWorld;
    const double s = splitParameter(transformPoint(mat34Inverse(firstParentWorld), currentPick.position), *first);

    History& history = History::instance();
    HistoryGroup group("Split Bone");
    addedObjects.clear();
    Bone* boneTemplate = new Bone(mat34(), mat34(), Material::plain({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}));
    for (const BoneSplit& split : splits) {
        const std::optional<BoneSpan> span = splittableSpan(split.bone);
        if (!span)
            continue;
        // The inserted bone's radius goes from the parent end's to the child end's along s.
        const double k = (PARENT_END_RADIUS + (span->childRadius - PARENT_END_RADIUS) * s) / span->childRadius;
        const mat34 N = toMat34(scaledMatrix(span->local.linear(), k), span->t * s);
        const std::vector<Tool*> inserted = addObjectsToScene(split.parent, boneTemplate, mat34(), {N});
        split.bone->setParentWithHistory(inserted.front(), mat34Inverse(N));
        history.pushCommand(std::make_unique<CommandTransformObjects>(inserted));
        addedObjects.push_back(inserted.front());
    }
    secondPick = currentPick;
    actionObjects = addedObjects;
    ActStruct::instance().current = 107;
    interacting = 1;
    lastBrushSize = brushSize;
    deleteObjectWithHistory(boneTemplate);
    return true;
}

void GLView::copyTransformObjects()
{
    Tool* source = currentPick.tool;
    HistoryGroup group("Copy-Transform Objects");
    Tool* copy =
        addObjectsToScene(source->Parent, source, mat34Inverse(source->transform), {source->transform}).front();
    currentPick.grandparentTool = source;
    currentPick.grandparentTransform = currentPick.instanceTransform;
    currentPick.tool = copy;
    Scene& scene = Scene::instance();
    scene.rebuildInstances(true, false);
    const std::vector<ToolInstance>& tools = scene.sceneInstances.tools;
    const auto row = std::find_if(tools.begin(), tools.end(), [copy](const ToolInstance& t) { return t.tool == copy; });
    const int32_t id = int32_t(row - tools.begin()) + 1;
    currentPick.objectItemsElement[0] = id;
    transformPick.objectItemsElement[0] = id;
    grabPickedObjects();
    secondPick = currentPick;
    interacting = 1;
}

} // namespace tav
