/*
 * Rebuilds what an object is made of, along two routes. Element conversions bake the object to a
 * mesh through replaceObjectElement, convert that mesh if asked and swap it in, while sprites and
 * decals skip the bake and carry over only the image. Bone conversion makes one rigid body per
 * parent-to-child segment and hands children over before the bones go, so a chain has to run from
 * parents to children. History groups bind the commands of an action into one step.
 */
#include "OpenGL/ViewActions/ReplaceObjectActions.h"

#include "Math/DirectionFrames.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/BodyJoints.h"
#include "Scene/Elements/AxisSection.h"
#include "Scene/Elements/Decal.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Cloth/Cloth.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Sprite.h"
#include "Scene/ExclusionCommands.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/ParameterCommands.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Bone/Bone.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace tav {

namespace {

// The element takes the place of the tool's element in every tool that shares it.
void replaceSharedElement(Tool* tool, Element* element)
{
    History::instance().pushCommand(std::make_unique<CommandReplaceElement>(tool, Shared<Element>(element)));
}

void endViewInteraction(GLView& view)
{
    view.redraw = 1;
    view.resetInteraction();
}

// Bakes first, so convert receives the baked mesh and not the tool's former element. The outer
// group keeps the bake and the conversion in one undo step.
template <class Convert>
Tool* replaceObjectThroughMesh(GLView& view, Tool* tool, bool hierarchy, Convert convert)
{
    HistoryGroup group("Replace Object");
    Tool* replacement = replaceObjectElement(view, tool, hierarchy);
    if (replacement && replacement->element())
        replaceSharedElement(replacement, convert(replacement->element()));
    return replacement;
}

// A sprite (or decal) showing the same image, its other settings the defaults.
template <class Kind>
Tool* replaceObjectWithImage(Tool* tool)
{
    // A null tool or an element that is no Sprite fails here, before the group opens, so nothing
    // is recorded.
    const auto* source = tool ? dynamic_cast<const Sprite*>(tool->element()) : nullptr;
    if (!source)
        return tool;
    HistoryGroup group("Replace Object");
    auto* image = new Kind();
    image->texture = source->texture;
    replaceSharedElement(tool, image);
    return tool;
}

// The element's copy of the part: the whole, or a swept shape with its own axis or section.
Element* uniqueCopy(Element& element, int32_t part)
{
    if (part == 0) {
        Element* copy = element.clone();
        // A clone that is the element itself counts as no copy, which makes makeElementUnique
        // answer false.
        return copy != &element ? copy : nullptr;
    }
    auto* swept = dynamic_cast<AxisSection*>(&element);
    if (!swept || (part != 1 && part != 2))
        return nullptr;
    // Part 1 passes false and copies the axis; part 2 passes true and copies the section.
    return swept->copyWithOwnCurve(part == 2);
}

// ---- bones into rigid bodies ----

constexpr int32_t TWO_SPHERE_SHAPE = 3;
constexpr float BODY_DAMPING = 0.99f;

bool hasBoneChild(const Tool& tool)
{
    return std::any_of(tool.children.begin(), tool.children.end(), [](const Tool* child) { return child->isBone(); });
}

// Every child under the new parent, keeping its place in the world ("Change Parent" each).
void moveChildrenKeepingPlacement(const Tool& tool, Tool* newParent)
{
    // Iterates over a copy of the list, because changeParent takes each child out of tool.children
    // during the loop.
    const std::deque<Tool*> children = tool.children;
    for (Tool* child : children)
        Scene::instance().changeParent(child, newParent);
}

// The body of the segment from the parent bone's origin to the bone: its ends are spheres of half
// each end's scale, the larger first when one sphere holds the other (or both ends meet).
Tool* replaceBoneWithBody(Tool* bone, bool dynamic)
{
    HistoryGroup group("Replace Object");
    Tool* parent = bone->Parent;
    if (!parent || !parent->isBone())
        return nullptr;
    // Everything up to the segment is measured in the parent bone's frame: the parent is a sphere
    // of radius 0.5 at the origin, the bone one of half its relative scale at L's translation.
    const mat34 L = bone->localMatrix();
    dvec3 firstEnd;
    dvec3 secondEnd = L.translation();
    const double d = length(secondEnd);
    double firstRadius = 0.5;
    double secondRadius = 0.5 * matrixUniformScale(L.linear());
    // One sphere holds the other when the larger radius reaches the smaller plus the distance. A
    // bone of scale 2 at distance 0.3 gives 1.0 >= 0.5 + 0.3, so the ends swap and the bone's
    // sphere comes first.
    const bool nested = L == mat34() || std::max(firstRadius, secondRadius) >= std::min(firstRadius, secondRadius) + d;
    if (nested && secondRadius > firstRadius) {
        std::swap(firstEnd, secondEnd);
        std::swap(firstRadius, secondRadius);
    }
    // Local z runs from the first end to the second; the body stands at the segment's middle.
    const dmat3 R = basisFromAxis(secondEnd - firstEnd);
    const mat34 segment = toMat34(R, (firstEnd + secondEnd) * 0.5);
    const mat34 turn = toMat34(R);
    // The inverse turn that ends X cancels the turn that begins the placement given to
    // addObjectsToScene, so the segment's rotation is not applied twice.
    const mat34 X = composeTransforms(composeTransforms(segment, parent->transform), mat34Inverse(turn));
    auto* templateBody = new RigidBody(TWO_SPHERE_SHAPE, !dynamic, 1.0f, Shared<Element>(), X, mat34(), Material());
    // The order is second radius, half length, first radius. A bone of scale 0.5 at distance 4
    // gives (0.25, 2, 0.5).
    templateBody->setDimensions(vec3(float(secondRadius), float(d / 2), float(firstRadius)), 0.0f);
    templateBody->setLinearDamping(BODY_DAMPING);
    templateBody->setAngularDamping(BODY_DAMPING);
    // Read once, before any child moves, since the later steps depend on the bone's children as
    // they were. Without bone children the bone is an end: its attachments go to the parent bone
    // and it is deleted. Otherwise it stays, under the new body, as the start of the next
    // segments.
    const bool boneChildren = hasBoneChild(*bone);
    if (!boneChildren)
        moveChildrenKeepingPlacement(*bone, parent);
    const std::vector<Tool*> copies =
        addObjectsToScene(parent->Parent, templateBody, mat34(), {composeTransforms(turn, parent->pivot)});
    deleteObjectWithHistory(templateBody);
    Tool* made = copies.empty() ? nullptr : copies.front();
    if (!boneChildren)
        deleteObjectWithHistory(bone);
    else if (made)
        Scene::instance().changeParent(bone, made);
    // The parent bone goes only when no segment needs it any more: none leads to it from a bone
    // above and none leaves it to another bone. What still hangs on it, including attachments just
    // moved there, passes to the body first.
    if (made && !(parent->Parent && parent->Parent->isBone()) && !hasBoneChild(*parent)) {
        moveChildrenKeepingPlacement(*parent, made);
        deleteObjectWithHistory(parent);
    }
    return made;
}

// A chain root with several bone children hangs them under a hub bone at its own place, whose
// segment from the root is a sphere; answers where the chain's conversion starts.
Tool* chainStart(Tool* bone)
{
    const bool root = !(bone->Parent && bone->Parent->isBone());
    const auto boneChildren =
        std::count_if(bone->children.begin(), bone->children.end(), [](const Tool* child) { return child->isBone(); });
    // Without the hub, each branch of such a root would become a separate body under the root's
    // parent, with no common body to join them.
    if (!root || boneChildren < 2)
        return bone;
    auto* templateHub = new Bone(mat34(), mat34(), Material());
    const std::vector<Tool*> hubs = addObjectsToScene(bone, templateHub, mat34(), {mat34()});
    deleteObjectWithHistory(templateHub);
    if (hubs.empty())
        return bone;
    // The children are collected first, as changeParent alters bone->children.
    std::vector<Tool*> moved;
    for (Tool* child : bone->children)
        if (child->isBone() && child != hubs.front())
            moved.push_back(child);
    for (Tool* child : moved)
        Scene::instance().changeParent(child, hubs.front());
    return hubs.front();
}

void replaceChainWithBodies(Tool* bone, bool dynamic)
{
    HistoryGroup group("Replace Objects");
    // Breadth first, so a parent's segment is a body before its children's are made; each new body
    // then lands under the previous one.
    std::deque<Tool*> queue{chainStart(bone)};
    std::vector<Tool*> bodies;
    while (!queue.empty()) {
        Tool* next = queue.front();
        queue.pop_front();
        // Queued before the conversion, which may delete this bone or move its children.
        for (Tool* child : next->children)
            if (child->isBone())
                queue.push_back(child);
        Tool* body = replaceBoneWithBody(next, dynamic);
        if (dynamic && body)
            bodies.push_back(body);
    }
    if (!dynamic)
        return;
    // A chain root yields no body and is not in the list; static bodies get neither joints nor
    // exclusions.
    jointBodiesToTheirParents(bodies);
    auto overlapTest = std::make_unique<CommandPhysicsExcludeOverlapping>(bodies);
    // Run once here so that the exclusions take effect now, then recorded for undo.
    overlapTest->redo();
    History::instance().pushCommand(std::move(overlapTest));
}

} // namespace

Tool* replaceObjectElement(GLView& view, Tool* tool, bool hierarchy)
{
    HistoryGroup group("Replace Object");
    Mesh* baked = nullptr;
    Tool* replacement = tool->bakeChildren(Rendering::instance().Groups, hierarchy, baked);
    if (!replacement)
        return nullptr;
    Scene& scene = Scene::instance();
    // The bake answers the tool itself when it can keep its place; if its element is already a
    // mesh, nothing is swapped.
    if (replacement == tool) {
        if (tool->element()->Type() != ElementKindMesh) {
            replaceSharedElement(tool, baked);
            scene.rebuildInstances(true, false);
        }
    } else {
        // The new object is parented, and without hierarchy given the children, before the old
        // tool is deleted. With hierarchy the children are already merged into the mesh.
        replacement->setParentWithHistory(tool->Parent, mat34());
        if (!hierarchy)
            moveChildrenToParent(tool, replacement);
        deleteObjectWithHistory(tool);
        scene.rebuildInstances(true, false);
    }
    endViewInteraction(view);
    return replacement;
}

Tool* replaceObjectWithClay(GLView& view, Tool* tool, bool hierarchy)
{
    return replaceObjectThroughMesh(view, tool, hierarchy, [](Element* e) -> Element* { return convertToClay(e); });
}

Tool* replaceObjectWithCloth(GLView& view, Tool* tool, bool hierarchy)
{
    return replaceObjectThroughMesh(view, tool, hierarchy, [](Element* e) -> Element* { return convertToCloth(e); });
}

Tool* replaceObjectWithSimCloth(GLView& view, Tool* tool, bool hierarchy)
{
    return replaceObjectThroughMesh(view, tool, hierarchy, [](Element* e) -> Element* { return convertToSimCloth(e); });
}

Tool* replaceObjectWithSprite(GLView&, Tool* tool) { return replaceObjectWithImage<Sprite>(tool); }

Tool* replaceObjectWithDecal(GLView&, Tool* tool) { return replaceObjectWithImage<Decal>(tool); }

bool makeElementUnique(GLView& view, Tool* tool, int32_t part)
{
    Element* element = tool ? tool->element() : nullptr;
    Element* copy = element ? uniqueCopy(*element, part) : nullptr;
    // Every failure ends here, before the tool, the history or the view is touched.
    if (!copy)
        return false;
    tool->releaseElementTemporary();
    // Unlike CommandReplaceElement, this changes the given tool alone; other sharers keep the old
    // element.
    auto command = std::make_unique<CommandUniqueElement>(tool, Shared<Element>(copy));
    command->apply();
    History::instance().pushCommand(std::move(command));
    endViewInteraction(view);
    return true;
}

Tool* replaceBiTool(GLView& view, Tool* tool, bool hierarchy, bool dynamic)
{
    if (!tool || !tool->isBone())
        return nullptr;
    Tool* body = nullptr;
    if (hierarchy)
        replaceChainWithBodies(tool, dynamic);
    else
        body = replaceBoneWithBody(tool, dynamic);
    // One rebuild after all segments, instead of one per bone.
    Scene::instance().rebuildInstances(true, false);
    endViewInteraction(view);
    return body;
}

} // namespace tav
