// The two file operations that the frame runs because they need the OpenGL context: a scene save
// the main window asked for, and the OBJ export.

#include "Communicate.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Visuals/ViewCamera.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Base/ToolBoxEntry.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"

bool GLWidget::saveRequestedSceneNow()
{
    if (pendingScenePath.empty())
        return false;
    makeCurrent();
    const bool saved = saveRequestedScene();
    return pendingObjPath.empty() ? saved : exportObj();
}

bool GLWidget::saveRequestedScene()
{
    if (pendingScenePath.empty())
        return false;
    bool saved = true;
    Communicate& bus = Communicate::instance();
    emit bus.BlockAllActions(true, "Saving");
    tav::Scene& scene = tav::Scene::instance();
    const tav::SaveTarget target = tav::saveTargetForPath(pendingScenePath);
    if (target.isObj) {
        scene.downloadGpuData();
        pendingObjPath = target.path;
    } else {
        // The tool boxes' tools travel with the file; listed first, their GPU-held state is
        // fetched with the scene's.
        for (tav::ToolView* toolView : tav::allToolViews)
            if (toolView->activeTool)
                tav::toolBoxEntries.push_back(
                    {scaledFrameToMatrix(toolView->camera), toolView->kind, toolView->activeTool});
        scene.downloadGpuData();
        saved = scene.saveScene(target.path);
        tav::toolBoxEntries.clear();
        emit bus.BlockAllActions(false, "");
    }
    pendingScenePath.clear();
    return saved;
}

bool GLWidget::exportObj()
{
    tav::History& history = tav::History::instance();
    // While the history does not record, the group is not opened and the undo does nothing.
    history.openGroup("save obj");
    const bool saved = tav::Scene::instance().saveScene(pendingObjPath);
    history.closeGroup();
    history.undo();
    pendingObjPath.clear();
    emit Communicate::instance().BlockAllActions(false, "");
    return saved;
}
