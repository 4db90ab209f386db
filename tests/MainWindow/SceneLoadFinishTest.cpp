// The finishing step of loads in the running program: what it takes from a scene file's chunks by
// the file's version, where the tool boxes' tools go, OBJ files as scenes, tools for tool boxes and
// custom tool files, and the chunks that must come back from a save as they were loaded.

#include "Animation/Animation.h"
#include "BackgroundTasks.h"
#include "Communicate.h"
#include "MeshCapture.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "MainWindow/SceneLoadFixtures.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/Settings.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/SceneChunkTag.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/ScenePhysics.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Support/ByteWriter.h"

#include <QCoreApplication>
#include <QTest>

#include <cmath>
#include <fstream>

namespace tav::test {
namespace {

constexpr double HALF_PI = 1.57079632679489661923;

// A view-camera chunk: the scene's sphere, the spare word where the version has one, the camera.
Bytes viewCameraChunk(bool spareWord, const dvec3& position, const dmat3& orientation, double scale)
{
    ByteWriter payload;
    payload.f64(1).f64(2).f64(3).f64(4);
    if (spareWord)
        payload.i32(-1);
    payload.f64(position.x).f64(position.y).f64(position.z);
    for (double value : orientation.m)
        payload.f64(value);
    payload.f64(scale);
    return chunk(VIEW_CAMERA_TAG, payload.bytes());
}

const std::deque<ToolView*>& customTools() { return ToolsPanel::instance().customTools.entries; }

void writeObjCube(const std::string& path)
{
    std::ofstream(path) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                           "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
}

// The camera chunk is read by the file's version (a spare word in files of 20230528 only), and a
// yaw-pitch camera keeps the angles the stored turn gives, its pitch clamped. Files from before
// 20230316 are framed whole afterwards: the camera keeps its turn and goes back to its start.
TEST_F(SceneLoadTest, TheCameraChunkIsReadByTheFilesVersion)
{
    struct Case {
        int32_t version;
        int32_t mode;
        double pitch; // the stored turn is a yaw of 0.5 followed by this pitch
        double expectedPitch;
    };
    const Case cases[] = {
        {20230315, 0, 0.25, 0.25},   {20230316, 0, 0.25, 0.25},     {20230527, 0, 0.25, 0.25},
        {20230528, 0, 0.25, 0.25},   {20230529, 0, 0.25, 0.25},     {20230529, 1, 0.25, 0.25},
        {20230529, 1, 2.0, HALF_PI}, {20230528, 1, -2.0, -HALF_PI},
    };
    GLView* view = viewport()->mainViewOfWidget();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " mode " << c.mode << " pitch " << c.pitch);
        const dmat3 turn = dmat3Multiply(rotationY(0.5), rotationX(c.pitch));
        const std::string file = path("camera.tvs");
        writeFileBytes(file,
                       header(c.version) + viewCameraChunk(c.version == 20230528, dvec3(0.5, -0.25, 2), turn, 1.5)
                           + chunk(ELEMENTS_TAG, ""));
        view->camera = ViewCamera();
        view->camera.mode = c.mode;
        window.LoadScene(file, false);
        waitUntilUnblocked();
        runDeferredActions();
        if (c.version < 20230316) {
            EXPECT_EQ(view->camera.position, dvec3());
            EXPECT_EQ(view->camera.scale, 1.0);
            EXPECT_EQ(view->camera.orientation, turn);
            continue;
        }
        EXPECT_EQ(Scene::instance().centre, dvec3(1, 2, 3));
        EXPECT_EQ(Scene::instance().radius, 4.0);
        EXPECT_EQ(view->camera.position, dvec3(0.5, -0.25, 2));
        EXPECT_EQ(view->camera.scale, 1.5);
        if (c.mode == 0) {
            EXPECT_EQ(view->camera.orientation, turn);
            continue;
        }
        EXPECT_NEAR(view->camera.yaw, 0.5, 1e-12);
        EXPECT_NEAR(view->camera.pitch, c.expectedPitch, 1e-12);
        const dmat3 rebuilt = dmat3Multiply(rotationY(0.5), rotationX(c.expectedPitch));
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(view->camera.orientation.m[i], rebuilt.m[i], 1e-12) << i;
    }
}

// A damaged camera chunk may hold values that are not finite: the view keeps the camera it has.
TEST_F(SceneLoadTest, ACameraChunkWithAValueThatIsNotFiniteLeavesTheCameraAsItWas)
{
    GLView* view = viewport()->mainViewOfWidget();
    const double nan = std::nan("");
    const std::string file = path("camera.tvs");
    for (const auto& [position, scale] : {std::pair{dvec3(nan, 0, 0), 1.5}, std::pair{dvec3(0.5, 0, 0), HUGE_VAL}}) {
        writeFileBytes(file, header(CURRENT_SCENE_FILE_VERSION) + viewCameraChunk(false, position, dmat3(), scale)
                                 + chunk(ELEMENTS_TAG, ""));
        view->camera = ViewCamera();
        view->camera.position = dvec3(0.25, 0, 0);
        window.LoadScene(file, false);
        waitUntilUnblocked();
        EXPECT_EQ(view->camera.position, dvec3(0.25, 0, 0));
        EXPECT_EQ(view->camera.scale, 1.0);
    }
}

// An OBJ file opened as a scene keeps the mesh's size and place and goes to the recent files, but
// never becomes the current scene file: saving must not write a scene over the mesh.
TEST_F(SceneLoadTest, AnObjFileLoadsAsASceneButIsNeverTheCurrentFile)
{
    const std::string obj = path("cube.obj");
    writeObjCube(obj);
    window.setWindowTitle("VANDRELIS - before");
    gSceneFilePath = "before.tvs";
    window.LoadScene(obj, false);
    waitUntilUnblocked();
    const Scene& scene = Scene::instance();
    ASSERT_EQ(scene.root->children.size(), 1u);
    const Tool* tool = scene.root->children.front();
    EXPECT_TRUE(tool->isSelected());
    EXPECT_EQ(tool->transform, tool->element()->denormalizationMatrix());
    EXPECT_EQ(recentFiles.front(), obj);
    EXPECT_EQ(window.windowTitle(), "VANDRELIS - before");
    EXPECT_TRUE(gSceneFilePath.empty()) << "the replaced scene's file is no longer the current one";
}

// A scene from the program's embedded resources is shown but never remembered: no recent file, no
// folder, no title.
TEST_F(SceneLoadTest, AnEmbeddedSceneLeavesRecentFilesFolderAndTitleAlone)
{
    auto record = std::make_unique<SceneLoadResult>();
    record->file = QFileInfo(":/scenes/Demo.tvs");
    record->scene = std::make_unique<Scene>();
    record->scene->clearScene(false);
    record->scene->root->addChild(new Tool(Shared<Element>(), mat34(), mat34(), Material()));
    record->result = LoadResult::Loaded;
    recentFiles = {"before.tvs"};
    scenesPath = "before";
    window.setWindowTitle("VANDRELIS - before");
    History::instance().clear();
    Unblocks unblocks;
    window.FinalizeThread(record.release(), SceneLoaded);
    EXPECT_EQ(Scene::instance().root->children.size(), 1u);
    EXPECT_EQ(recentFiles, std::deque<std::string>{"before.tvs"});
    EXPECT_EQ(scenesPath, "before");
    EXPECT_EQ(window.windowTitle(), "VANDRELIS - before");
    EXPECT_TRUE(gSceneFilePath.empty());
    EXPECT_EQ(unblocks.count(), 1);
    EXPECT_TRUE(History::instance().isRecording());
}

// A file whose Tool box record holds a tool: appended over a Tool box tool with unregistered
// changes, that tool goes to the tool panel first; a replacing load registers nothing of the old
// boxes.
TEST_F(SceneLoadTest, ALoadedToolBoxToolReplacesTheBoxesToolWhichAnAppendRegistersFirst)
{
    ToolView* toolBox = toolViewOfKind(ToolViewTool);
    toolBox->activeTool = new Tool(Shared<Element>(), mat34(), mat34(), Material());
    const std::string file = path("toolbox.tvs");
    viewport()->pendingScenePath = file;
    ASSERT_TRUE(viewport()->saveRequestedSceneNow());

    for (bool append : {true, false}) {
        SCOPED_TRACE(append ? "append" : "replace");
        ToolsPanel::instance().clearCustomTools();
        Tool* old = new Tool(Shared<Element>(), mat34(), mat34(), Material());
        delete toolBox->activeTool;
        toolBox->activeTool = old;
        toolBox->changed = true;
        window.LoadScene(file, append);
        waitUntilUnblocked();
        ASSERT_NE(toolBox->activeTool, nullptr);
        EXPECT_NE(toolBox->activeTool, old);
        EXPECT_EQ(customTools().size(), append ? 1u : 0u);
        if (append && !customTools().empty())
            EXPECT_NE(customTools().front()->activeTool, nullptr);
    }
}

// Custom tool files: those that give a tool are registered in the tool panel inside one "Load
// tools" step; a request without files only blocks and unblocks.
TEST_F(SceneLoadTest, CustomToolFilesAreRegisteredInOneStep)
{
    writeObjCube(path("a.obj"));
    writeObjCube(path("c.obj"));
    History& history = History::instance();
    const int32_t steps = history.count();
    {
        Unblocks unblocks;
        window.LoadCustomTools({path("a.obj"), path("missing.obj"), path("c.obj")});
        waitUntilUnblocked();
        EXPECT_EQ(unblocks.count(), 1);
    }
    EXPECT_EQ(customTools().size(), 2u);
    ASSERT_EQ(history.count(), steps + 1);
    EXPECT_EQ(history.last()->name(), "Load tools");
    EXPECT_FALSE(history.lastIsOpenGroup());

    Unblocks unblocks;
    window.LoadCustomTools({});
    waitUntilUnblocked();
    EXPECT_EQ(unblocks.count(), 1);
    EXPECT_EQ(customTools().size(), 2u);
    EXPECT_EQ(history.count(), steps + 1);
}

// A mesh for the Section box, which takes single curves only: the error, the tool in the tool
// panel, the box as it was.
TEST_F(SceneLoadTest, ASectionBoxFedAMeshSendsItToTheToolPanel)
{
    writeObjCube(path("mesh.obj"));
    LogCapture log;
    uiToolBox* section = UI::instance().toolBoxSection;
    window.LoadTool(path("mesh.obj"), section);
    waitUntilUnblocked();
    EXPECT_EQ(log.levelOf("Tool not allowed for this Toolbox, registered in Tools Panel instead!"), 2);
    EXPECT_EQ(section->view->activeTool, nullptr);
    ASSERT_EQ(customTools().size(), 1u);
    EXPECT_NE(customTools().front()->activeTool, nullptr);
    EXPECT_FALSE(History::instance().lastIsOpenGroup());
}

// A tool for the Tool box: a copy for the box, the tool itself for the tool panel, one "Load Tool"
// step; a file that gives nothing drops that step again.
TEST_F(SceneLoadTest, ALoadedToolGoesToItsBoxAsACopyAndToTheToolPanel)
{
    writeObjCube(path("tool.obj"));
    uiToolBox* box = UI::instance().toolBoxTool;
    History& history = History::instance();
    const int32_t steps = history.count();
    for (const char* name : {"missing.obj", "tool.obj"}) {
        SCOPED_TRACE(name);
        Unblocks unblocks;
        window.LoadTool(path(name), box);
        waitUntilUnblocked();
        EXPECT_EQ(unblocks.count(), 1);
        EXPECT_FALSE(history.lastIsOpenGroup());
    }
    EXPECT_EQ(history.count(), steps + 1);
    EXPECT_EQ(history.last()->name(), "Load Tool");
    ASSERT_EQ(customTools().size(), 1u);
    ASSERT_NE(box->view->activeTool, nullptr);
    EXPECT_NE(box->view->activeTool, customTools().front()->activeTool);
}

// A capture's element becomes the Tool box's white tool and a copy of it goes to the tool panel,
// in one "Capture Mesh" step; the box collapses and the block lifts once.
TEST_F(SceneLoadTest, ACapturedMeshBecomesTheToolBoxesTool)
{
    uiToolBox* box = UI::instance().toolBoxTool;
    History& history = History::instance();
    const int32_t steps = history.count();
    Shared<Element> element(buildMesh(test::cube()).release());
    Unblocks unblocks;
    emit Communicate::instance().DoneThread(new CaptureResult{element}, ToolCaptured);
    QCoreApplication::processEvents();
    EXPECT_EQ(unblocks.count(), 1);
    EXPECT_EQ(history.count(), steps + 1);
    EXPECT_EQ(history.last()->name(), "Capture Mesh");
    EXPECT_FALSE(history.lastIsOpenGroup());
    ASSERT_NE(box->view->activeTool, nullptr);
    EXPECT_EQ(box->view->activeTool->element(), element.object);
    EXPECT_EQ(box->view->activeTool->material.words, Material::plain({0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}).words);
    EXPECT_EQ(box->view->activeTool->material.flags, Material::DEFAULT_FLAGS);
    EXPECT_EQ(box->pendingOpen, -1);
    ASSERT_EQ(customTools().size(), 1u);
    EXPECT_NE(customTools().front()->activeTool, box->view->activeTool);
}

// The worker makes a Clay relief of the depth rectangle, deep by the view's depth range, and the
// Tool box receives it; a rectangle too large for a mesh only lifts the block.
TEST_F(SceneLoadTest, ACapturedDepthRectangleBecomesAClayRelief)
{
    GLView* view = viewport()->mainViewOfWidget();
    const int32_t mode = view->cameraMode;
    const float nearDistance = view->nearDistance, farDistance = view->farDistance;
    view->nearDistance = 10.0f;
    view->farDistance = 10000.0f;
    view->cameraMode = 1;
    EXPECT_EQ(captureDepthScale(*view), -9990.0f);
    view->cameraMode = 0;
    EXPECT_EQ(captureDepthScale(*view), -20000.0f);

    uiToolBox* box = UI::instance().toolBoxTool;
    {
        Unblocks unblocks;
        std::vector<float> depths(4 * 3, 0.5f);
        depths[5] = 0.25f;
        runCaptureMeshTask(depths, 4, 3, *view).waitForFinished();
        QTRY_COMPARE(unblocks.count(), 1);
        ASSERT_NE(box->view->activeTool, nullptr);
        ASSERT_NE(box->view->activeTool->element(), nullptr);
        EXPECT_EQ(box->view->activeTool->element()->Type(), Clay().Type());
        EXPECT_EQ(History::instance().last()->name(), "Capture Mesh");
    }
    {
        Unblocks unblocks;
        const int32_t steps = History::instance().count();
        runCaptureMeshTask({}, 0, 0, *view).waitForFinished();
        QTRY_COMPARE(unblocks.count(), 1);
        EXPECT_EQ(History::instance().count(), steps);
    }
    view->cameraMode = mode;
    view->nearDistance = nearDistance;
    view->farDistance = farDistance;
}

// The camera keys and the physics options a file carries come back from a load and go out again
// with the next save as they came in.
TEST_F(SceneLoadTest, CameraKeysAndPhysicsOptionsSurviveALoadAndASave)
{
    addCube();
    Animation& animation = Animation::instance();
    AnimationKey key;
    key.camera.position = dvec3(1, 2, 3);
    key.camera.orientation = rotationY(0.25);
    key.camera.scale = 2.0;
    key.duration = 3.5;
    key.transition = 1;
    key.mouseVectors = {vec4(1, 2, 3, 4), vec4(5, 6, 7, 8)};
    animation.keys = {key, key};
    animation.keys[1].duration = 0.5;
    animation.current = 1;
    animation.timeInKey = 0.125;
    animation.looping = true;
    ScenePhysics& physics = ScenePhysics::instance();
    physics.speed = 0.5f;
    physics.gravity = vec3(0, -3, 1);
    physics.groundEnabled = false;
    physics.groundHeight = -2.5f;
    const Bytes first = readFileBytes(saveLiveScene("first.tvs"));

    animation.keys.clear();
    animation.current = -1;
    physics.speed = 1.0f;
    physics.gravity = vec3(0, -10, 0);
    physics.groundEnabled = true;
    window.LoadScene(path("first.tvs"), true);
    waitUntilUnblocked();
    ASSERT_EQ(animation.keys.size(), 2u);
    EXPECT_EQ(animation.current, 1);
    EXPECT_EQ(animation.keys[0].camera.position, key.camera.position);
    EXPECT_EQ(animation.keys[1].duration, 0.5);
    EXPECT_EQ(physics.gravity, vec3(0, -3, 1));
    EXPECT_FALSE(physics.groundEnabled);

    const Bytes second = readFileBytes(saveLiveScene("second.tvs"));
    const auto payload = [](const Bytes& file, uint32_t tag) {
        for (const Span& span : topChunks(file))
            if (span.tag == tag)
                return file.substr(span.offset, span.size);
        return Bytes();
    };
    for (uint32_t tag : {ANIMATION_TAG, PHYSICS_TAG}) {
        EXPECT_FALSE(payload(first, tag).empty());
        EXPECT_EQ(payload(second, tag), payload(first, tag)) << std::hex << tag;
    }
    animation.keys.clear();
    animation.current = -1;
    physics.speed = 1.0f;
    physics.gravity = vec3(0, -10, 0);
    physics.groundEnabled = true;
    physics.groundHeight = -10.0f;
}

} // namespace
} // namespace tav::test
