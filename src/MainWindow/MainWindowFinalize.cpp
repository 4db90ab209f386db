// The finishing step of the background tasks, on the GUI thread: a loaded scene moves into the
// live one (or is appended to it) with the tool boxes' tools, the view and render options, the
// camera, the shader layers, common includes, camera keys and physics options its file carries; a
// loaded or captured tool goes to its tool box and the tool panel; a file of shader code goes to
// its layer or object shader. Every task lifts its block exactly once.

#include "MainWindow/mainwindow.h"

#include "Assert.h"
#include "BackgroundTasks.h"
#include "Communicate.h"
#include "MeshCapture.h"
#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Base/Settings.h"
#include "Scene/Base/ToolBoxEntry.h"
#include "Scene/File/OptionChunks.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/SceneReader.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "SettingsFile.h"

#include <memory>
#include <vector>

namespace {

// Files from before this version are framed whole after loading.
constexpr int32_t FRAMED_CAMERA_VERSION = 20230316;

bool isToolBoxKind(int32_t kind)
{
    return kind == tav::ToolViewTool || kind == tav::ToolViewItem || kind == tav::ToolViewAxis
        || kind == tav::ToolViewSection;
}

// With append the tool a box holds goes to the tool panel first when it has unregistered changes.
void placeToolBoxEntries(bool append)
{
    for (const tav::ToolBoxEntry& entry : tav::toolBoxEntries) {
        tav::ToolView* view = isToolBoxKind(entry.kind) ? tav::toolViewOfKind(entry.kind) : nullptr;
        if (!view) {
            tav::registerCustomTool(false, entry.tool, entry.transform, false);
            continue;
        }
        if (append)
            view->registerTool(false);
        view->ReceiveSimpleTool(0, false, entry.tool, entry.transform);
    }
    tav::toolBoxEntries.clear();
}

// The loaded scene's tree and tables become the live scene's; nothing of its geometry is copied.
void takeLoadedScene(tav::Scene& live, tav::Scene& loaded)
{
    live.root = std::move(loaded.root);
    live.toolMap = std::move(loaded.toolMap);
    live.centre = loaded.centre;
    live.radius = loaded.radius;
    live.changed = true;
}

// The layer a file was read for, while its group still holds it.
tav::ShaderLayer* layerInGroup(int group, const tav::ShaderLayer* layer)
{
    for (const Shared<tav::ShaderLayer>& held : tav::Rendering::instance().shaderLayerGroup(group))
        if (held.object == layer)
            return held.object;
    return nullptr;
}

void recordAgain()
{
    tav::History& history = tav::History::instance();
    history.enabled = true;
    history.recording = true;
}

} // namespace

void MainWindow::resetScene()
{
    tav::gSceneFilePath.clear();
    // The object window and its editors must not reach the tools about to go.
    if (glWidget)
        glWidget->closeObjectWindow();
    tav::History::instance().clear();
    tav::Rendering& rendering = tav::Rendering::instance();
    for (int g = 0; g < tav::Rendering::GROUPS; ++g)
        rendering.shaderLayerGroup(g).clear();
    {
        const std::lock_guard<std::mutex> lock(tav::shaderCodeTablesMutex());
        tav::ShaderIncludeManager::instance().includes.clear();
    }
    tav::Scene::instance().clearScene(false);
    // A custom tool's view is destroyed by its Delete: the walk goes over a copy.
    const std::vector<tav::ToolView*> views(tav::allToolViews.begin(), tav::allToolViews.end());
    for (tav::ToolView* view : views)
        view->Delete();
    if (tav::GLView* view = glWidget ? glWidget->mainViewOfWidget() : nullptr) {
        view->clearPick();
        // The object under the pointer belonged to the scene that goes.
        view->currentPick.reset();
        view->resetInteraction();
    }
}

void MainWindow::FinalizeThread(void* data, int thread_command)
{
    switch (thread_command) {
    case SceneLoaded: {
        std::unique_ptr<SceneLoadResult> record(static_cast<SceneLoadResult*>(data));
        finishSceneLoad(*record);
        break;
    }
    case ToolLoaded: {
        std::unique_ptr<ToolLoadResult> record(static_cast<ToolLoadResult*>(data));
        finishToolLoad(record->toolbox, record->tool);
        emit Communicate::instance().BlockAllActions(false, "");
        break;
    }
    case ToolCaptured: {
        TAV_ASSERT(data);
        std::unique_ptr<CaptureResult> record(static_cast<CaptureResult*>(data));
        if (record->element) {
            if (tav::ToolView* view = finishCapture(*record))
                view->registerTool(true);
            tav::History::instance().closeGroup();
        }
        emit Communicate::instance().BlockAllActions(false, "");
        break;
    }
    case CustomToolLoaded: {
        TAV_ASSERT(data);
        tav::History& history = tav::History::instance();
        if (!customToolsGroupOpen)
            history.openGroup("Load tools");
        customToolsGroupOpen = true;
        tav::registerCustomTool(false, static_cast<tav::Tool*>(data), mat34(), false);
        break;
    }
    case ShaderCodeRead: {
        TAV_ASSERT(data);
        std::unique_ptr<ShaderCodeFileResult> record(static_cast<ShaderCodeFileResult*>(data));
        finishShaderCodeRead(*record);
        break;
    }
    case AssetLoaded: {
        TAV_ASSERT(data);
        std::unique_ptr<AssetLoadResult> record(static_cast<AssetLoadResult*>(data));
        tav::History::instance().openGroup("Load Asset");
        finishToolLoad(record->toolbox, record->tool);
        const std::deque<tav::ToolView*>& customTools = tav::ToolsPanel::instance().customTools.entries;
        if (!customTools.empty())
            customTools.back()->thumbnailPath = record->name;
        break;
    }
    default: break;
    }
}

void MainWindow::finishToolLoad(uiToolBox* toolbox, tav::Tool* tool)
{
    tav::History& history = tav::History::instance();
    if (!tool) {
        history.dropLastCommand();
        return;
    }
    // A load started with no box active only registers the tool.
    tav::ToolView* view = toolbox ? toolbox->view : nullptr;
    const bool curveBox = view && (view->kind == tav::ToolViewAxis || view->kind == tav::ToolViewSection);
    if (curveBox && !tool->isSingleCurve())
        Communicate::instance().log("Tool not allowed for this Toolbox, registered in Tools Panel instead!",
                                    Communicate::Error);
    else if (view)
        view->ReceiveSimpleTool(0, true, tool, mat34());
    tav::registerCustomTool(false, tool, mat34(), false);
    history.closeGroup();
}

void MainWindow::finishShaderCodeRead(ShaderCodeFileResult& record)
{
    tav::ShaderIncludeManager::instance().addTexts(std::move(record.includes));
    if (record.kind == ShaderCodeFileResult::ObjectShaderXML) {
        // The file leaves the built programs alone; the tool is to draw with the code it brought.
        tav::ObjectShader& shader = record.tool->objectShader;
        if (record.xml && shader.applyXML(*record.xml))
            shader.requestRecompile();
    } else if (tav::ShaderLayer* layer = layerInGroup(record.group, record.layer)) {
        if (record.kind == ShaderCodeFileResult::LayerXML && record.xml)
            layer->applyXML(*record.xml);
        else if (record.kind == ShaderCodeFileResult::LayerGLSL && record.glslOpened)
            layer->setCode(record.glslCode);
    }
    emit Communicate::instance().BlockAllActions(false, "");
}

void MainWindow::finishCustomTools()
{
    if (customToolsGroupOpen)
        tav::History::instance().closeGroup();
    customToolsGroupOpen = false;
    emit Communicate::instance().BlockAllActions(false, "");
}

void MainWindow::finishSceneLoad(SceneLoadResult& record)
{
    if (!record.scene) {
        // The reader has told why; the live scene is as it was.
        closeLoadLeftovers();
        recordAgain();
        emit Communicate::instance().BlockAllActions(false, "");
        return;
    }
    tav::Scene& scene = tav::Scene::instance();
    tav::GLView* view = glWidget ? glWidget->mainViewOfWidget() : nullptr;
    const std::vector<tav::Tool*> loadedTools = tav::toolsInFileOrder(*record.scene);
    if (record.append) {
        scene.adoptLoadedTools(std::move(record.scene));
        scene.recollectTools();
        placeToolBoxEntries(true);
    } else {
        resetScene();
        scene.root.reset();
        takeLoadedScene(scene, *record.scene);
        placeToolBoxEntries(false);
        tav::applyLoadedViewOptions();
        tav::applyLoadedViewCamera(scene, view ? &view->camera : nullptr);
        if (tav::sceneFileVersion < FRAMED_CAMERA_VERSION)
            if (uiButton* viewAll = UI::instance().button("ViewAll"))
                viewAll->click();
    }
    tav::applyLoadedRenderSettings(record.append);
    tav::restoreCommonIncludes(record.append);
    tav::applyLoadedAnimation(record.append);
    tav::applyLoadedPhysics(loadedTools);

    if (!record.file.path().startsWith(':')) {
        const std::string path = record.file.absoluteFilePath().toStdString();
        scenesPath = record.file.path().toStdString();
        addRecentFile(path);
        UI::instance().updateRecentFiles();
        saveSettings();
        // A save must not overwrite what a damaged file still holds beyond what was read.
        if (!record.fromObj && record.result == tav::LoadResult::Loaded)
            setCurrentFile(record.file.absoluteFilePath());
        else if (!record.fromObj)
            showIncompleteFile(record.file.absoluteFilePath());
    }
    record.scene.reset();
    closeLoadLeftovers();
    tav::ShaderManager::instance().ShaderLayersDirty = true;
    UI::instance().syncCheckStates();
    recordAgain();
    emit Communicate::instance().BlockAllActions(false, "");
}
