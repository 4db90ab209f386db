// The start window's choices on the real main window and scene: the question before the scene is
// replaced, which must write the user's file before the scene goes, the scenes built in code, the
// demo scenes loaded from the resources with the buttons they click, and the recent files.

#include "Communicate.h"
#include "MainWindow/SceneLoadFixtures.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Base/Settings.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <QMessageBox>
#include <QSignalSpy>

#include <cmath>

// The program's demo scenes taken out of the resources and put back (at global scope, where the
// resource functions live).
static void withoutDemoScenes() { Q_CLEANUP_RESOURCE(demo_scenes); }
// Q_INIT_RESOURCE registers the resource again. It is shared by the whole process, so a test that
// takes it out has to put it back before another test loads a demo scene.
static void withDemoScenes() { Q_INIT_RESOURCE(demo_scenes); }

namespace tav::test {
namespace {

// The tests call window.StartScene with an option number and an append flag, with the answers to
// the expected dialogs queued beforehand. The buttons, the action queue, the list of recent files
// and the scene outlive a single test, so each test first sets the state whose change it wants to
// see.
class StartScenesTest : public SceneLoadTest {
protected:
    void TearDown() override
    {
        // Clicked tool buttons leave deferred actions in this global queue. Left there, they would
        // run after a frame of a later test, or break its check that the queue is empty.
        uiActionQueue.clear();
        recentFiles.clear();
        SceneLoadTest::TearDown();
    }

    static std::deque<Tool*>& topTools() { return Scene::instance().root->children; }
    static bool checked(const char* id) { return UI::instance().button(id)->checked; }
    // A tab other than the Create tab, so that a click on it shows.
    static void showRenderTab() { UI::instance().button("RenderTab")->setChecked(true, false); }
};

TEST_F(StartScenesTest, ANewSceneAfterNoIsEmptyWithThePlainTitleAndTheDefaultOptions)
{
    addCube();
    window.setCurrentFile("/somewhere/mine.tvs");
    Rendering& rendering = Rendering::instance();
    // Read before the scene is replaced and then inverted, so the check below notices a missing
    // reset whichever value the default has.
    const bool defaultShadow = rendering.Shadow;
    rendering.Shadow = !defaultShadow;
    QString asked;
    {
        // The answer is queued before the call because the question is modal and is answered while
        // StartScene is still running. The text lands in a variable outside this block, as it is
        // read after the answers are gone.
        ModalAnswers answers;
        answers.add(ModalAnswers::message(QMessageBox::No, &asked));
        window.StartScene(0, false);
    }
    EXPECT_EQ(asked, "Save current scene?");
    EXPECT_TRUE(topTools().empty());
    EXPECT_EQ(window.windowTitle(), "VANDRELIS");
    EXPECT_TRUE(gSceneFilePath.empty());
    EXPECT_EQ(rendering.Shadow, defaultShadow);
    EXPECT_TRUE(History::instance().isRecording());
}

// Yes writes the user's file before the scene is cleared: the next frame must not write the new
// scene over it. A cancelled or failed save, or Cancel, leaves everything as it was.
TEST_F(StartScenesTest, YesWritesTheSceneAtOnceAndAnythingButAWrittenFileChangesNothing)
{
    addCube();
    const std::string file = saveLiveScene("mine.tvs");
    gSceneFilePath = file;
    // The second cube comes after the save, so the file holds one tool and the scene two. Finding
    // two tools in the file can then only mean that Yes wrote it again.
    addCube();
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::message(QMessageBox::Yes));
        window.StartScene(3, false);
    }
    EXPECT_EQ(toolsInFile(file), 2u) << "written before the scene went";
    ASSERT_EQ(topTools().size(), 1u) << "the sculpt sphere alone";
    // These frames give a deferred save the chance to run. Such a save would store the new scene
    // and bring the count in the file from 2 down to 1.
    waitForFrames(viewport(), 3);
    EXPECT_EQ(toolsInFile(file), 2u) << "and not written over afterwards";

    struct Refusal {
        const char* name;
        std::string current;
        // The answer to a second dialog, or null where the question about saving is the only one.
        ModalAnswers::Answer then;
        int button;
    };
    // Three ways to end without a written file: the question is cancelled, an empty current path
    // leads to a file dialog that returns no name, or the write fails because the folder is
    // missing.
    const Refusal refusals[] = {
        {"Cancel", file, nullptr, QMessageBox::Cancel},
        {"Save As cancelled", "", ModalAnswers::file(QString()), QMessageBox::Yes},
        {"a folder that does not exist", path("gone/mine.tvs"), nullptr, QMessageBox::Yes},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        // The pointer is compared as well as the count, so a tool that was deleted and built anew
        // does not pass for the old one.
        Tool* before = topTools().front();
        window.setCurrentFile(QString::fromStdString(r.current));
        {
            ModalAnswers answers;
            answers.add(ModalAnswers::message(r.button));
            if (r.then)
                answers.add(r.then);
            window.StartScene(6, false);
        }
        ASSERT_EQ(topTools().size(), 1u);
        EXPECT_EQ(topTools().front(), before);
        EXPECT_EQ(gSceneFilePath, r.current) << "still the current file";
    }
}

TEST_F(StartScenesTest, AnAppendedSculptSphereJoinsTheSceneWithoutQuestionOrClicks)
{
    addCube();
    showRenderTab();
    ActStruct::instance().setAction(ActionObjectMove);
    History::instance().openGroup("Before");
    History::instance().closeGroup();
    {
        ModalAnswers none;
        window.StartScene(3, true);
    }
    ASSERT_EQ(topTools().size(), 2u);
    // Appended tools go to the end of the root's children, behind the cube.
    const Tool* sphere = topTools().back();
    ASSERT_NE(sphere->element(), nullptr);
    EXPECT_EQ(sphere->element()->Type(), ElementKindClay);
    const mat34 world = sphere->worldMatrix();
    EXPECT_NEAR(world.m[0], 0.8, 1e-12);
    EXPECT_NEAR(world.m[4], 0.8, 1e-12);
    EXPECT_EQ(world.translation(), dvec3());
    EXPECT_TRUE(checked("RenderTab")) << "no tab clicked";
    EXPECT_TRUE(uiActionQueue.empty()) << "no tool clicked";
    EXPECT_EQ(History::instance().count(), 0) << "the history starts with the built scene";
    EXPECT_TRUE(History::instance().isRecording());
}

TEST_F(StartScenesTest, TheMaterialGridSpansRoughnessAndMetalness)
{
    showRenderTab();
    // Checked after the Render tab, so that finding the Render tab checked at the end shows a
    // click made by StartScene and not the state set here.
    UI::instance().button("CreateTab")->setChecked(true, false);
    {
        ModalAnswers none;
        window.StartScene(6, false);
    }
    // A grid of 7 by 7, whose odd side puts one tool exactly at the centre.
    ASSERT_EQ(topTools().size(), 49u);
    struct Corner {
        double x, z;
        int roughness, metalness;
    };
    // Metalness rises with x and roughness rises as z falls, both from 1024 to 3071. The third
    // corner has low x and low z, so it tells the two axes apart, which the first two corners
    // alone would not. The centre is half way, 2047.5, stored as 2048.
    for (const Corner& c : {Corner{-0.66, 0.66, 1024, 1024}, Corner{0.66, -0.66, 3071, 3071},
                            Corner{-0.66, -0.66, 3071, 1024}, Corner{0, 0, 2048, 2048}}) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z);
        int found = 0;
        for (const Tool* tool : topTools()) {
            const dvec3 at = tool->worldMatrix().translation();
            if (std::fabs(at.x - c.x) > 1e-9 || std::fabs(at.z - c.z) > 1e-9)
                continue;
            ++found;
            EXPECT_EQ(tool->material.roughness(), c.roughness);
            EXPECT_EQ(tool->material.metalness(), c.metalness);
            EXPECT_NEAR(tool->worldMatrix().m[0], 0.2, 1e-12);
        }
        // The checks inside the loop run only for a tool at the position, so without this count a
        // missing tool would pass unnoticed.
        EXPECT_EQ(found, 1);
    }
    EXPECT_TRUE(checked("RenderTab"));
}

TEST_F(StartScenesTest, FallingBoxesAreTheChildrenOfAStaticFloor)
{
    {
        ModalAnswers none;
        window.StartScene(7, false);
    }
    ASSERT_EQ(topTools().size(), 1u);
    const auto* floor = dynamic_cast<const RigidBody*>(topTools().front());
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(floor->isStatic, 1);
    EXPECT_EQ(floor->dimensions, vec3(1.2f, 0.03f, 1.2f));
    EXPECT_EQ(floor->worldMatrix().translation(), dvec3(0, -0.25, 0));
    ASSERT_EQ(floor->children.size(), 100u);
    for (const Tool* child : floor->children) {
        const auto* box = dynamic_cast<const RigidBody*>(child);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isStatic, 0);
        const mat34 world = box->worldMatrix();
        // The x scale in the world matrix is the box size times 0.7, so sizes from 0.05 to 0.11
        // appear there as 0.035 to 0.077. The small margins below absorb the rounding of the
        // division.
        const double size = world.m[0] / 0.7;
        EXPECT_GE(size, 0.05 - 1e-9);
        EXPECT_LE(size, 0.11 + 1e-9);
        // The height is taken from the world matrix because the boxes are children of a floor that
        // itself lies at y = -0.25.
        EXPECT_GT(world.translation().y, -0.01) << "above the floor, where it was placed";
    }
    EXPECT_TRUE(checked("CreateTab"));
    EXPECT_TRUE(checked("Move"));
    EXPECT_EQ(History::instance().count(), 0);
}

// Options 8, 14 and 15 load the scene at their path (a test resource stands at them where the
// demo scenes of the program are not built in); the file itself says how many tools come.
TEST_F(StartScenesTest, ADemoSceneLoadsFromTheResourcesAndClicksItsButtons)
{
    addCube();
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::message(QMessageBox::No));
        window.StartScene(8, false);
    }
    EXPECT_TRUE(checked("PhysicsTab")) << "clicked at once, before the load finishes";
    EXPECT_TRUE(checked("Move"));
    // The load goes on after StartScene returns, so the tools can be counted only once the block
    // has lifted.
    waitUntilUnblocked();
    EXPECT_EQ(topTools().size(), toolsInFile(":/scenes/Physics/Tumblers.tvs")) << "the scene of the resource alone";
    // Two empty scenes would also satisfy the comparison above.
    EXPECT_GT(topTools().size(), 0u);
    EXPECT_EQ(window.windowTitle(), "VANDRELIS") << "a resource is not the user's file";

    struct Appended {
        int option;
        const char* path;
        bool clicksShaders;
    };
    for (const Appended& a : {Appended{14, ":/scenes/ShaderLayers/DefaultFinal.tvs", false},
                              Appended{15, ":/scenes/ShaderLayers/FilterTiltShift.tvs", true}}) {
        SCOPED_TRACE(a.option);
        showRenderTab();
        // Counted anew in each round, since the second scene is appended to a scene that already
        // holds the first.
        const size_t before = topTools().size();
        {
            ModalAnswers none;
            window.StartScene(a.option, true);
        }
        EXPECT_EQ(checked("ShadersTab"), a.clicksShaders);
        waitUntilUnblocked();
        EXPECT_EQ(topTools().size(), before + toolsInFile(a.path)) << "appended";
    }
}

TEST_F(StartScenesTest, AMissingDemoSceneOnlyLogsItsPath)
{
    withoutDemoScenes();
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    addCube();
    showRenderTab();
    {
        ModalAnswers none;
        window.StartScene(9, false);
    }
    // Put back before the first check, so that an assertion that ends the test early cannot leave
    // the later tests without the resource.
    withDemoScenes();
    EXPECT_EQ(topTools().size(), 1u) << "no question, no reset";
    EXPECT_TRUE(checked("RenderTab")) << "no click";
    ASSERT_EQ(log.count(), 1);
    EXPECT_TRUE(log.at(0).at(0).toString().contains(":/scenes/Physics/Pong.tvs"));
    EXPECT_EQ(log.at(0).at(1).toInt(), int(Communicate::Error));
}

TEST_F(StartScenesTest, TheGridSceneIsShownInPerspectiveOnlyWhileTheFieldOfViewToggleIsOff)
{
    GLView* view = viewport()->mainViewOfWidget();
    uiButton* fieldOfView = UI::instance().button("FieldOfView");
    for (bool toggle : {true, false}) {
        SCOPED_TRACE(toggle);
        // Both rounds start from mode 0, so a camera mode of 1 afterwards was set by StartScene
        // and not left over from the round before.
        view->setViewMode(0);
        fieldOfView->checked = toggle;
        {
            ModalAnswers none;
            window.StartScene(21, true);
        }
        EXPECT_EQ(view->cameraMode, toggle ? 0 : 1);
        EXPECT_EQ(fieldOfView->checked, toggle) << "the toggle stays";
        waitUntilUnblocked();
    }
    // The view and the button go back to the state the other tests expect.
    view->setViewMode(0);
    fieldOfView->checked = false;
}

TEST_F(StartScenesTest, ARecentFileLoadsWithoutAResetAndOnePastTheListDoesNothing)
{
    addCube();
    addCube();
    // The saved file holds two cubes and the live scene is then cleared and given one. Appending
    // gives 1 + 2 = 3 tools, while a reset before the load would leave only 2.
    const std::string third = saveLiveScene("third.tvs");
    clearLiveScene();
    addCube();
    // Option 40 stands for index 2, the third entry. The first two files are not written here, so
    // a wrong index would not bring the two cubes.
    recentFiles = {path("first.tvs"), path("second.tvs"), third};
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::message(QMessageBox::No));
        // The load asks whether to replace or append even though StartScene was called with the
        // append flag set.
        answers.add(ModalAnswers::replaceOrAppend(false, "Append Scene"));
        window.StartScene(40, true);
    }
    waitUntilUnblocked();
    EXPECT_EQ(topTools().size(), 3u) << "the scene was not reset before the load asked";

    {
        ModalAnswers none;
        // Index 3 in a list of three entries, the first one past its end.
        window.StartScene(41, false);
    }
    EXPECT_EQ(topTools().size(), 3u);
}

} // namespace
} // namespace tav::test
