#include "OpenGL/ObjectWindow/ObjectOperations.h"

#include "Math/Matrix3.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Gui/GuiState.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/AxisSection.h"
#include "Scene/Elements/Curve/CurveCommands.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Cloth/Cloth.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshCommands.h"
#include "OpenGL/Voxel/VoxelizeMeshes.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/ParameterCommands.h"
#include "Scene/Remesher.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Bone/Bone.h"
#include "SettingsFile.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <set>
#include <vector>

namespace tav {

namespace {

void requestRedraw()
{
    if (mainView)
        mainView->redraw = 1;
}

int elementKind(const Tool& tool) { return tool.element() ? tool.element()->Type() : 0; }

Element* clayOrClothOf(int kind, const Mesh& mesh)
{
    if (kind == ElementKindClay)
        return new Clay(mesh);
    return new Cloth(mesh);
}


// Clay and Cloth go through a subdivided mesh copy and come back as their kind: two replacements.
void subdivideThroughMesh(Tool* tool, int kind)
{
    Mesh* mesh = convertToMesh(tool->element());
    if (!mesh)
        return;
    HistoryGroup group(kind == ElementKindClay ? "Subdivide Clay" : "Subdivide Cloth");
    mesh->updateGeometry(1);
    History& history = History::instance();
    const Shared<Element> subdivided(mesh);
    history.pushCommand(std::make_unique<CommandReplaceElement>(tool, subdivided));
    history.pushCommand(std::make_unique<CommandReplaceElement>(tool, Shared<Element>(clayOrClothOf(kind, *mesh))));
}

void subdivideCurve(const Shared<Curve>& curve)
{
    if (curve)
        History::instance().pushCommand(std::make_unique<CommandSubdivideCurve>(Shared<Element>(curve)));
}

// The menu's part of a swept shape; otherwise both curves outside the sculpt actions, the edited
// one during them.
void subdivideAxisSection(AxisSection& shape)
{
    if (gObjectEditorOpen && (gUniqueTarget == 1 || gUniqueTarget == 2)) {
        subdivideCurve(gUniqueTarget == 1 ? shape.axis : shape.section);
        return;
    }
    const int32_t selected = ActStruct::instance().selected;
    if (selected < FIRST_ELEMENT_ACTION || selected > LAST_ELEMENT_ACTION) {
        HistoryGroup group("Subdivide Axis-Section");
        subdivideCurve(shape.axis);
        subdivideCurve(shape.section);
        return;
    }
    subdivideCurve(shape.editSection ? shape.section : shape.axis);
}

// The bone neighbours of a bone: its parent when that is a bone, then its bone children in order.
std::vector<Tool*> boneNeighbours(const Tool* bone)
{
    std::vector<Tool*> neighbours;
    if (bone->Parent && bone->Parent->isBone())
        neighbours.push_back(bone->Parent);
    for (Tool* child : bone->children)
        if (child->isBone())
            neighbours.push_back(child);
    return neighbours;
}

double placementScale(const mat34& M) { return matrixUniformScale(M.linear()); }

// A new bone in the middle of the link between the child end C and its parent P, with P's
// orientation and the mean scale of both; C goes under it and keeps its place in the world.
Tool* splitBoneLink(Tool* C, Tool* P)
{
    const mat34 WC = C->worldMatrix();
    const mat34 WP = P->worldMatrix();
    const double sC = placementScale(WC);
    const double sP = placementScale(WP);
    mat34 WN;
    WN.setLinear(scaledMatrix(WP.linear(), (sP + sC) / (2.0 * sP)));
    WN.setTranslation((WP.translation() + WC.translation()) * 0.5);

    // The default material: value 1, lit, contours, features, two-sided.
    Tool* temporary = new Bone(mat34(), mat34(), Material());
    Tool* N = nullptr;
    {
        HistoryGroup group("Add Objects");
        N = Scene::instance().addToolCopies(P, temporary, mat34(), {composeTransforms(WN, mat34Inverse(WP))}).front();
    }
    deleteObjectWithHistory(temporary);
    C->setParentWithHistory(N, composeTransforms(C->parentMatrix(), mat34Inverse(WN)));
    return N;
}

// The bone moves by d in the world; its children keep their world placements.
void moveBoneKeepingChildren(Tool* bone, const dvec3& d)
{
    const mat34 WPB = bone->parentMatrix();
    const mat34 LB = bone->localMatrix();
    const mat34 D = composeTransforms(composeTransforms(WPB, translationTransform(d)), mat34Inverse(WPB));
    const mat34 childCorrection = composeTransforms(composeTransforms(LB, mat34Inverse(D)), mat34Inverse(LB));
    for (Tool* child : bone->children)
        child->pivot *= childCorrection;
    bone->pivot *= D;
}

// Every link of the connected bone structure around the bone is split by a new bone at its middle,
// and each bone with two or more bone neighbours is pulled halfway towards the middle of the new
// ones. A link is split when the first of its bones is visited; from then on both ends see only the
// new bone, which is in the created set.
void subdivideBones(Tool* start)
{
    HistoryGroup group("Subdivide bones");
    std::deque<Tool*> queue{start};
    std::set<Tool*> created;
    while (!queue.empty()) {
        Tool* B = queue.front();
        queue.pop_front();
        const std::vector<Tool*> neighbours = boneNeighbours(B);
        std::vector<Tool*> links;
        for (Tool* X : neighbours)
            if (!created.count(X)) {
                links.push_back(X);
                queue.push_back(X);
            }
        for (Tool* X : links) {
            const bool parentLink = X == B->Parent;
            created.insert(splitBoneLink(parentLink ? B : X, parentLink ? X : B));
        }
        if (neighbours.size() < 2)
            continue;
        std::vector<Tool*> moved(B->children.begin(), B->children.end());
        moved.push_back(B);
        History::instance().pushCommand(std::make_unique<CommandTransformObjects>(moved));
        const std::vector<Tool*> middles = boneNeighbours(B);
        dvec3 mean;
        for (const Tool* middle : middles)
            mean = mean + middle->worldMatrix().translation();
        mean = mean * (1.0 / double(middles.size()));
        moveBoneKeepingChildren(B, (mean - B->worldMatrix().translation()) * 0.5);
    }
}

} // namespace

void explodeObject(Tool* tool)
{
    if (!tool || tool->isRoot())
        return;
    History& history = History::instance();
    history.openGroup("Explode Object", false);
    const std::deque<Tool*> items = tool->explode();
    if (items.empty()) {
        history.closeGroup();
        // Only the empty group this call opened goes again.
        const auto* last = dynamic_cast<const SuperCommand*>(history.last());
        if (history.isRecording() && last && last->label == "Explode Object" && last->commands.empty())
            history.dropLastCommand();
        return;
    }
    Tool* parent = tool->Parent ? tool->Parent : static_cast<Tool*>(Scene::instance().root.get());
    bool toolRemoved = false;
    for (Tool* item : items) {
        {
            HistoryGroup group("Add Objects");
            Scene::instance().addToolCopies(parent, item, mat34(), {tool->pivot});
        }
        // The delete removes an emptied plain group in place of its last part.
        toolRemoved = toolRemoved
            || (item->Parent == tool && tool->isPlainGroup() && !tool->isRoot() && tool->children.size() == 1);
        deleteObjectWithHistory(item);
    }
    if (!toolRemoved)
        tool->remove();
    history.closeGroup();
    Scene::instance().rebuildInstances(true, false);
}

void retopologizeObject(Tool* tool, int automatic)
{
    if (!tool || !chooseInstantMeshesPath())
        return;
    Mesh* remeshed = remeshWithInstantMeshes(tool, automatic == 1);
    if (!remeshed)
        return;
    HistoryGroup group("Retopologize");
    History::instance().pushCommand(
        std::make_unique<CommandReplaceElement>(tool, Shared<Element>(meshAsKind(elementKind(*tool), remeshed))));
}

void sharpenElement(Tool* tool, float angle)
{
    if (!tool || !tool->element())
        return;
    const int kind = elementKind(*tool);
    if (kind == ElementKindMesh)
        static_cast<Mesh*>(tool->element())->markSharpEdgesByAngle(angle);
    else if (kind == ElementKindClay || kind == ElementKindCloth)
        subdivideThroughMesh(tool, kind);
    requestRedraw();
}

void subdivideObject(Tool* tool)
{
    if (tool && tool->isBone()) {
        subdivideBones(tool);
    } else if (tool && tool->element()) {
        switch (const int kind = elementKind(*tool)) {
        case ElementKindMesh:
        case ElementKindSimCloth:
            History::instance().pushCommand(std::make_unique<CommandSubdivideMesh>(tool->elementHandle));
            break;
        case ElementKindClay:
        case ElementKindCloth: subdivideThroughMesh(tool, kind); break;
        case ElementKindCurve:
        case ElementKindUCurve:
            History::instance().pushCommand(std::make_unique<CommandSubdivideCurve>(tool->elementHandle));
            break;
        case ElementKindRevoluton:
        case ElementKindTube:
        case ElementKindSolidTube: subdivideAxisSection(*static_cast<AxisSection*>(tool->element())); break;
        default: break;
        }
    }
    requestRedraw();
}

void voxelizeObject(Tool* tool)
{
    // SDF tools are converted to meshes by the menu before they come here.
    if (!tool || !tool->element() || tool->hasSpecialShader())
        return;
    HistoryGroup group("Voxelize");
    Mesh* voxels = voxelizeMeshes(tool->element(), tool->voxelSize);
    if (!voxels)
        return;
    History::instance().pushCommand(
        std::make_unique<CommandReplaceElement>(tool, Shared<Element>(meshAsKind(elementKind(*tool), voxels))));
}

} // namespace tav
