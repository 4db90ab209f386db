// Physics scenes saved and opened in the shown main window, run and reset with the keys: the
// falling boxes never run keep their starts unset through saves and loads, and a body of size 0
// in a file lands without turning anything into NaN.

#include "MainWindow/SceneLoadFixtures.h"
#include "OpenGL/TabPages/StartOptions.h"
#include "OpenGL/Toolbar/UI.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/ScenePhysics.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include "Support/GuiWindows.h"

#include <QFileInfo>
#include <QKeyEvent>

#include <cmath>
#include <vector>

namespace tav::test {
namespace {

class PhysicsFileWindowTest : public SceneLoadTest {
protected:
    void SetUp() override
    {
        SceneLoadTest::SetUp();
        // The user has paused the simulation.
        UI::instance().Simulate->setChecked(false, false);
        UI::instance().SimulateText->setChecked(false, false);
        gPhysicsRunning = false;
    }
    void TearDown() override
    {
        SceneLoadTest::TearDown();
        gPhysicsRunning = true;
    }

    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, qtKey, modifiers);
            QCoreApplication::sendEvent(viewport(), &event);
        }
        waitForFrames(viewport(), 2);
    }
    // File > Save As, answered with the path; the save is written with the next frame.
    void saveAs(const std::string& file)
    {
        {
            ModalAnswers answers;
            answers.add(ModalAnswers::file(QString::fromStdString(file)));
            emit Communicate::instance().SaveAsScene();
        }
        framesUntil(viewport(), [&] { return QFileInfo(QString::fromStdString(file)).size() > 0; });
        waitForFrames(viewport(), 1);
    }
    // File > Open of the file; over a scene that holds something, into a new scene.
    void open(const std::string& file, bool overAScene)
    {
        {
            ModalAnswers answers;
            answers.add(ModalAnswers::file(QString::fromStdString(file)));
            if (overAScene)
                answers.add(ModalAnswers::replaceOrAppend(false, "New Scene"));
            emit Communicate::instance().OpenScene();
        }
        waitUntilUnblocked();
        waitForFrames(viewport(), 2);
    }
    static std::vector<RigidBody*> bodies()
    {
        std::vector<RigidBody*> found;
        Scene::forEachTool(Scene::instance().root.get(), [&](Tool* tool) {
            if (tool->isRigidBody())
                found.push_back(static_cast<RigidBody*>(tool));
        });
        return found;
    }
    static RigidBody* highestBox()
    {
        RigidBody* top = nullptr;
        for (RigidBody* body : bodies())
            if (!body->isStatic && (!top || body->worldMatrix().translation().y > top->worldMatrix().translation().y))
                top = body;
        return top;
    }
};

// The boxes of the physics start scene never run are saved, opened and saved again: the two files
// are alike, and after opening the second the user moves the highest box, runs and stops (F10)
// and resets (Ctrl+F10): the box goes back to where the run started, not to where the file put it.
TEST_F(PhysicsFileWindowTest, NeverRunBoxesSaveAlikeAndResetToWhereTheirRunStarted)
{
    {
        ModalAnswers none;
        window.StartScene(StartFallingBoxes, false);
    }
    waitForFrames(viewport(), 2);
    ASSERT_NE(highestBox(), nullptr);
    const std::string first = path("boxes.tvs"), second = path("boxes-again.tvs");
    saveAs(first);
    open(first, true);
    saveAs(second);
    EXPECT_EQ(readFileBytes(second), readFileBytes(first));

    open(second, true);
    RigidBody* box = highestBox();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->startUnset);
    const mat34 moved = composeTransforms(box->transform, translationTransform(dvec3(0, 0.5, 0)));
    box->transform = moved;
    const mat34 placed = box->pivot;
    const double startHeight = box->worldMatrix().translation().y;
    key(Qt::Key_F10);
    ASSERT_TRUE(gPhysicsRunning);
    framesUntil(viewport(), [&] { return box->worldMatrix().translation().y < startHeight - 0.05; });
    ASSERT_LT(box->worldMatrix().translation().y, startHeight - 0.05) << "falling";
    key(Qt::Key_F10);
    EXPECT_FALSE(gPhysicsRunning);
    key(Qt::Key_F10, Qt::ControlModifier);
    EXPECT_EQ(box->transform, moved);
    EXPECT_EQ(box->pivot, placed);
    EXPECT_EQ(box->worldMatrix().translation().y, startHeight);
}

// A file holds a dynamic box of size 0 over a static floor, beside another box: opened and run, it
// is read as the smallest box with a warning, and it, the floor and the other box stay finite.
TEST_F(PhysicsFileWindowTest, ABoxOfSizeZeroFromAFileLandsWithoutNaN)
{
    Tool* root = Scene::instance().root.get();
    auto* floor = new RigidBody(ShapeBox, true, 1.0f, Shared<Element>(), translationTransform(dvec3(0, -0.5, 0)),
                                mat34(), Material());
    floor->dimensions = vec3(3.0f, 0.5f, 3.0f);
    root->addChild(floor);
    auto* flat = new RigidBody(ShapeBox, false, 1.0f, Shared<Element>(), translationTransform(dvec3(0, 1, 0)), mat34(),
                               Material());
    flat->dimensions = vec3();
    root->addChild(flat);
    root->addChild(new RigidBody(ShapeBox, false, 1.0f, Shared<Element>(), translationTransform(dvec3(1.5, 0.5, 0)),
                                 mat34(), Material()));
    const std::string file = saveLiveScene("zero-size.tvs");
    clearLiveScene();

    LogCapture log;
    open(file, false);
    ASSERT_EQ(bodies().size(), 3u);
    EXPECT_EQ(log.count("Rigid body: size x 0 outside 0.0001 to 10000, 0.0001 taken"), 1);
    // The warnings open the log window, which holds the keys until the user closes it.
    ASSERT_NE(openGuiPopup("pLogWindow"), nullptr);
    key(Qt::Key_Escape);
    ASSERT_EQ(openGuiPopup("pLogWindow"), nullptr);
    key(Qt::Key_F10);
    ASSERT_TRUE(gPhysicsRunning);
    waitForFrames(viewport(), 60);
    key(Qt::Key_F10);
    for (RigidBody* body : bodies()) {
        ASSERT_NE(body->body, nullptr);
        const mat34 W = body->worldMatrix();
        for (double element : W.m)
            EXPECT_TRUE(std::isfinite(element));
    }
}

} // namespace
} // namespace tav::test
