/*
 * Creates, empties, walks and saves the scene tree. clearScene serves both a reset and
 * destruction; it leaves the tool map empty until recollectTools fills it again. Saving picks a
 * writer by file extension. Steps that go through the root, such as advanceTime and
 * recollectTools, accept a scene that has none.
 */
#include "Scene/Scene.h"

#include "Animation/AnimationTime.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/ToolBoxEntry.h"
#include "Scene/File/ObjExport.h"
#include "Scene/File/SceneWriter.h"
#include "Scene/History/RecordingPause.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "TextHelpers.h"

#include <QFile>
#include <QString>

#include <set>

namespace tav {

Scene::Scene()
{
    toolMap.max_load_factor(1.0f);
    toolMap.rehash(8);
}

Scene::~Scene() { clearScene(true); }

void Scene::forEachTool(Tool* start, const std::function<void(Tool*)>& fn)
{
    if (!start)
        return;
    std::deque<Tool*> queue{start};
    while (!queue.empty()) {
        Tool* tool = queue.front();
        queue.pop_front();
        fn(tool);
        // The children are read after fn returns, so those fn adds to the tool are visited too,
        // and fn must not delete the tool.
        queue.insert(queue.end(), tool->children.begin(), tool->children.end());
    }
}

bool Scene::fileExists(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly);
}

History& Scene::clearScene(bool noRoot)
{
    History& history = History::instance();
    // Alive until the return, so destroying the old tree and making the new root both happen
    // unrecorded.
    const RecordingPause pause;
    resetPick();
    sceneInstances.clear();
    toolboxInstances.clear();
    root.reset();
    if (!noRoot)
        root = std::make_unique<Root>();
    toolMap.clear();
    changed = true;
    return history;
}

std::deque<Tool*> Scene::linkedTools(Tool* tool, bool sameKind)
{
    std::deque<Tool*> members;
    Tool* member = tool;
    // The ring must be closed, a tool without partners linking to itself, since the loop ends only
    // on coming back to the start. The start tool is tested like the others and left out when not
    // selected.
    do {
        if (member->isSelected() && (!sameKind || member->type() == tool->type()))
            members.push_back(member);
        member = member->linkNext;
    } while (member != tool);
    return members;
}

std::deque<Tool*> Scene::linkedToolsOrSelf(bool links, Tool* tool, bool sameKind)
{
    return links ? linkedTools(tool, sameKind) : std::deque<Tool*>{tool};
}

void Scene::advanceTime(double t)
{
    // setTime takes no argument, so the shared time must be set before the tree is told.
    animationTime = t;
    if (root)
        root->setTime();
}

void Scene::recollectTools()
{
    toolMap.clear();
    if (root)
        root->registerIds(toolMap);
}

void Scene::downloadGpuData()
{
    // A set, so an element carried by several tools is downloaded once.
    std::set<Element*> elements;
    for (const ToolBoxEntry& entry : toolBoxEntries)
        entry.tool->collectElements(elements);
    if (root)
        root->collectElements(elements);
    for (Element* element : elements)
        element->downloadFromGpu();
    // Layers that store their output in the file need its texels in memory.
    Rendering& rendering = Rendering::instance();
    for (int group = 0; group < Rendering::GROUPS; ++group)
        for (const Shared<ShaderLayer>& layer : rendering.shaderLayerGroup(group))
            layer->downloadOutput();
}

bool Scene::saveScene(const std::string& path)
{
    const std::string extension = upperExtension(path);
    if (extension == ".TVS")
        return writeSceneFile(*this, path);
    if (extension == ".OBJ" && root)
        return exportObj(*this, {root.get()}, path, 0);
    return false;
}

void Scene::resetPick()
{
    // Only the pointers are cleared; the picked row numbers keep their old values, so test the
    // pointer before using a row.
    pickedTopTool = nullptr;
    pickedParentTool = nullptr;
    pickedTool = nullptr;
}

} // namespace tav
