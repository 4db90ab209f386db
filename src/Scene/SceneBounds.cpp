// The scene's bounding sphere, from the boxes of all its instances.

#include "Scene/Scene.h"

#include "OpenGL/View/GLView.h"
#include "Scene/Base/Element.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <unordered_map>

namespace tav {

namespace {

Box cube(double halfSize) { return Box(dvec3(-halfSize), dvec3(halfSize)); }

// The box of what an instance of the tool draws, in the tool's frame: the element's box through its
// normalisation (the element transform places the normalised element); a unit cube for bones and
// rigid bodies; empty when there is nothing to draw. Element boxes are computed once per element.
Box instanceBox(const Tool& tool, Element* element, std::unordered_map<Element*, Box>& elementBoxes)
{
    if (tool.isBone() || tool.isRigidBody())
        return cube(0.5);
    if (!element)
        return Box();
    const auto known = elementBoxes.find(element);
    if (known != elementBoxes.end())
        return known->second;
    const Box box = element->boundingBox(element->normalizationMatrix(1.0f));
    elementBoxes.emplace(element, box);
    return box;
}

// Rebuilds the scene instance lists and merges the world boxes of all instances.
Box instancesBox(Scene& scene)
{
    scene.recollectTools();
    scene.rebuildInstances(false);
    const InstanceLists& lists = scene.sceneInstances;
    std::unordered_map<Element*, Box> elementBoxes;
    Box box;
    for (int32_t row = 0; row < lists.size(); ++row) {
        const ToolInstance& instance = lists.tools[size_t(row)];
        const Box local = instanceBox(*instance.tool, instance.element, elementBoxes);
        if (!local.isEmpty())
            box.extend(local.transformed(instance.tool->displayMatrix(lists.parentMatrix(row))));
    }
    return box;
}

// Moves the root's children and the view's light by minus the centre, which becomes the origin.
void moveSceneToOrigin(Scene& scene)
{
    for (Tool* child : scene.root->children)
        child->pivot.setTranslation(child->pivot.translation() - scene.centre);
    if (mainView)
        mainView->lightBasePosition -= scene.centre;
    scene.centre = dvec3();
}

} // namespace

Box computeSceneBounds(Scene& scene, Box& outBox, double factor, bool recentre)
{
    const Box box = scene.root && !scene.root->children.empty() ? instancesBox(scene) : Box();
    if (box.isEmpty()) {
        scene.centre = dvec3();
        scene.radius = factor;
        outBox = cube(factor);
        return outBox;
    }
    scene.centre = box.center();
    scene.radius = length(box.size()) * factor * 0.5;
    outBox = box;
    if (recentre) {
        moveSceneToOrigin(scene);
        outBox = cube(scene.radius);
    }
    return outBox;
}

} // namespace tav
