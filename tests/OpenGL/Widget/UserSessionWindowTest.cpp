// One user's session in the shown main window, in order, as the user does it: the start window's
// sculpt sphere raised by an Add stroke and put back by Ctrl+Z; a new scene, a cube from the
// palette inserted with one click; a Move drag from inside the cube, a Mirror across a dragged
// plane, the object window closed with Escape and Ctrl+Z undoing after it, a drag on the X arrow;
// and, with the frame rate capped low, a toolbar click shorter than a frame.
//
// The suite warps the display's pointer and runs in a process of its own (tests/CMakeLists.txt).

#include "MainWindow/SceneLoadFixtures.h"
#include "MainWindow/mainwindow.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ObjectWindow/ObjectWindow.h"
#include "OpenGL/TabPages/StartOptions.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include "Support/FrameWait.h"
#include "Support/GuiWindows.h"
#include "Support/RecordedControls.h"
#include "Support/ViewGestures.h"
#include "Support/ViewportPointer.h"

#include <QImage>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// Small enough to draw quickly, large enough for the start window, the toolbar and the palette.
const QSize SESSION_WINDOW_SIZE(640, 480);
// Also sizes the square in which the two pictures are compared: half its side is a quarter of
// this, 15 view pixels.
constexpr float SESSION_BRUSH_SIZE = 60.0f;
// Each step is a separate pointer move. The 70 pixel sculpt stroke, for instance, goes in moves of
// about 11.7 pixels.
constexpr int SESSION_DRAG_STEPS = 6;
constexpr int32_t SESSION_X_ARROW_HANDLE = 1;
// The capped frame rate of the session's last click.
constexpr float SLOW_FRAMES_PER_SECOND = 4.0f;

// Kept outside the fixture because the toolbar callback is a free function, which has no test
// object to write to.
int sessionToolbarClicks = 0;
void countSessionToolbarClick() { ++sessionToolbarClicks; }

// Owns the main window and a pointer that acts on its viewport. Scene, history and recorded
// control rectangles are shared state that outlives the fixture, so TearDown empties them. The
// parts below pass the cube and the selected tool on to one another and depend on the order in
// which the test calls them.
class UserSessionWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Set before the window is shown, so that its first frames already run with the start
        // window opening and with control rectangles being recorded.
        startWindowState = StartWindowOpening;
        recordControlRects = true;
        window.resize(SESSION_WINDOW_SIZE);
        window.show();
        waitForFrames(viewport(), 3);
        // Later steps find controls by the rectangles that painted frames record, so without
        // frames there is no point in going on.
        ASSERT_GE(viewport()->paintedFrames(), 3);
    }
    // Runs after a failed assertion too, so it assumes nothing about where the session stopped: a
    // drag may still hold the left button and the object window may still be open.
    void TearDown() override
    {
        pointer.send(QEvent::MouseButtonRelease);
        // Requested only if the object window is open. The two frames that follow give the request
        // time to be carried out before the flag is taken back.
        closePopupRequest = objectWindowOpen();
        waitForFrames(viewport(), 2);
        closePopupRequest = false;
        recordControlRects = false;
        controlRects.clear();
        History::instance().clearCommands();
        Scene::instance().clearScene(false);
        startWindowState = StartWindowClosed;
    }

    GLWidget* viewport() { return window.viewport(); }
    GLView& view() { return *viewport()->mainViewOfWidget(); }
    void moveTo(const dvec2& pixel) { warpToViewPixel(viewport(), view(), pixel, 2); }
    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { sendKey(viewport(), qtKey, modifiers); }

    // A toolbar button, clicked with the pointer where the toolbar shows it.
    void chooseTool(const std::string& id, int32_t code)
    {
        // Dropping the old rectangles and drawing one frame makes controlDrawn answer for the
        // toolbar as it is now. A button that this frame did not draw is clicked through its
        // object instead of the pointer.
        controlRects.clear();
        waitForFrames(viewport(), 1);
        if (controlDrawn(id))
            pointer.clickAt(controlCentre(id));
        else
            UI::instance().button(id)->click();
        waitForFrames(viewport(), 2);
        ASSERT_EQ(ActStruct::instance().selected, code) << id;
    }
    // A left drag from the pointer's place, a frame at every step.
    void dragTo(const dvec2& from, const dvec2& to)
    {
        // The press happens wherever the pointer already is, so the caller must have moved it to
        // `from`, which is used here only to work out the steps. At the last step the factor is
        // 6/6, so the pointer stands exactly on `to` before the release.
        pointer.press();
        for (int i = 1; i <= SESSION_DRAG_STEPS; ++i)
            moveTo(from + (to - from) * (double(i) / SESSION_DRAG_STEPS));
        pointer.release();
        waitForFrames(viewport(), 1);
    }
    // A drag that brings the pointer onto the object elsewhere first, so that the press is not
    // where the pointer entered it.
    void dragFrom(const dvec2& entry, const dvec2& press, const dvec2& to)
    {
        // Starts 150 pixels to the left of the entry point, then walks from there to the press
        // point with no button held.
        moveTo(entry - dvec2(150.0, 0.0));
        moveTo(entry);
        for (int i = 1; i <= SESSION_DRAG_STEPS; ++i)
            moveTo(entry + (press - entry) * (double(i) / SESSION_DRAG_STEPS));
        dragTo(press, to);
    }

    // A point on the cube's face towards the camera, in its screen half sizes from its centre.
    dvec2 onCube(const Tool& tool, double x, double y)
    {
        // Offsets count from the centre of the vertices as shown, with y growing downwards: (-0.8,
        // -0.5) is towards the upper left, and an x of -2.0 lies well outside the cube. It reads
        // the vertices as they are now, so the same arguments give another pixel once the cube has
        // moved.
        return shownAt(view(), centreOf(worldVertices(tool))) + dvec2(x, y) * screenHalfWidth(view(), tool);
    }
    // The qualification is needed: this member hides the namespace's function of the same name,
    // and an unqualified call would find only the member.
    dvec3 onPlaneZ(const dvec2& pixel, double z) { return test::onPlaneZ(view(), pixel, z); }

    // The grab's pixels inside the rectangle that differ clearly between the two frames.
    static int changedPixels(const QImage& a, const QImage& b, const QRect& rect)
    {
        // The three channel differences are summed. A pixel that is off by 8 in each channel gives
        // 24 and is not counted; 9, 8 and 8 give 25 and it is.
        int changed = 0;
        // QRect's bottom and right are the last row and column inside it, hence the inclusive
        // loops. An empty rectangle gives 0. The rectangle must lie within both images.
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                changed +=
                    std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 24;
            }
        return changed;
    }
    QRect grabSquare(const QImage& grab, const dvec2& pixel, double half)
    {
        // The grab can have more pixels than the view has units. With a grab 1280 wide for a view
        // 640 wide the factor is 2, so pixel (100, 50) with half 15 becomes a square of side 60 at
        // (170, 70). Parts beyond the grab are cut off.
        const double toGrab = double(grab.width()) / double(view().Width);
        return QRect(int((pixel.x - half) * toGrab), int((pixel.y - half) * toGrab), int(2 * half * toGrab),
                     int(2 * half * toGrab))
            .intersected(grab.rect());
    }

    // The session's parts, each leaving the window as the next expects it.
    void sculptTheStartSphereAndUndo();
    Tool* insertACubeFromThePalette();
    void moveTheCube(Tool& cube);
    void mirrorTheCube(Tool& cube);
    void escapeTheObjectWindowAndUndo(Tool& cube);
    void dragTheXArrow(Tool& cube);
    void clickTheToolbarInsideASlowFrame();

    MainWindow window;
    ViewportPointer pointer{window.viewport()};
};

void UserSessionWindowTest::sculptTheStartSphereAndUndo()
{
    // The section is clicked only when its entry is not drawn yet, so one that is already open is
    // left alone.
    if (!controlDrawn("MODEL/SCULPT SPHERE"))
        pointer.clickAt(controlCentre("MODEL"));
    {
        ModalAnswers none;
        pointer.clickAt(controlCentre("MODEL/SCULPT SPHERE"));
        waitForFrames(viewport(), 2);
    }
    ASSERT_EQ(Scene::instance().root->children.size(), 1u);
    Tool* sphere = Scene::instance().root->children.front();
    auto* clay = dynamic_cast<Clay*>(sphere->element());
    ASSERT_NE(clay, nullptr);
    view().setBrushSize(SESSION_BRUSH_SIZE);
    chooseTool("Add", ActionAdd);

    // The positions and their mean stay in the element's own space, where the stroke is judged
    // later. Only the mean is taken to world space, to find where the sphere's middle shows on the
    // screen.
    const std::vector<vec3> before = clayPositions(viewport(), *clay);
    dvec3 sum;
    for (const vec3& p : before)
        sum = sum + dvec3(p);
    const dvec3 centre = sum / double(before.size());
    const mat34 toWorld = elementToWorld(*sphere);
    const dvec2 middle = shownAt(view(), transformPoint(toWorld, centre));
    const dvec2 from = middle + dvec2(-40.0, -20.0), to = middle + dvec2(30.0, -20.0);
    // The pointer waits at this same spot, 200 pixels from the middle, for both grabs, so that
    // nothing drawn at the pointer counts as a difference under the stroke.
    moveTo(middle + dvec2(0.0, 200.0));
    const QImage frameBefore = viewport()->grabFramebuffer();
    const int stepsBefore = History::instance().count();
    moveTo(from);
    dragTo(from, to);

    const std::vector<vec3> after = clayPositions(viewport(), *clay);
    ASSERT_EQ(after.size(), before.size());
    size_t moved = 0;
    for (size_t i = 0; i < after.size(); ++i)
        if (length(after[i] - before[i]) > 1e-5f) {
            // Shifts up to 1e-5 are not counted as movement. A vertex that did move must end
            // farther from the old centre, since Add raises the surface.
            ++moved;
            EXPECT_GT(length(dvec3(after[i]) - centre), length(dvec3(before[i]) - centre)) << "outward, vertex " << i;
        }
    EXPECT_GE(moved, 10u) << "the vertices under the stroke";
    // Six pointer moves between press and release make a single history step, which is why one
    // Ctrl+Z is enough below.
    EXPECT_EQ(History::instance().count(), stepsBefore + 1);
    moveTo(middle + dvec2(0.0, 200.0));
    const QImage frameAfter = viewport()->grabFramebuffer();
    EXPECT_GT(
        changedPixels(frameBefore, frameAfter, grabSquare(frameAfter, (from + to) * 0.5, SESSION_BRUSH_SIZE * 0.25)),
        20)
        << "the picture changed under the stroke";

    key(Qt::Key_Z, Qt::ControlModifier);
    // Compared without a tolerance: undo must bring back the very same values.
    EXPECT_TRUE(clayPositions(viewport(), *clay) == before) << "Ctrl+Z puts the surface back exactly";
}

// Returns null when the cube is not there, for the test to assert on. The checks are EXPECT_ ones
// because gtest's ASSERT_ macros need a function that returns void.
Tool* UserSessionWindowTest::insertACubeFromThePalette()
{
    {
        ModalAnswers answers;
        // Queued ahead of StartScene, since a modal message box holds up its caller until it is
        // answered.
        answers.add(ModalAnswers::message(QMessageBox::No));
        window.StartScene(StartNew, false);
        waitForFrames(viewport(), 2);
    }
    EXPECT_TRUE(Scene::instance().root->children.empty());
    const ImGuiWindow* tab = findGuiWindow("wTools/", {"/tTabCreate_"});
    EXPECT_NE(tab, nullptr);
    if (!tab)
        return nullptr;
    const float header = ImGui::GetFrameHeight() + 4.0f;
    // Aims 12.5 pixels in from the left edge and as far below the header. With a frame height of
    // 19 the header is 23, so the click lands 35.5 below the window's top. That Box is drawn in
    // the next frame shows that the spot was right.
    pointer.clickAt(ImVec2(tab->Pos.x + 12.5f, tab->Pos.y + header + 12.5f));
    waitForFrames(viewport(), 1);
    EXPECT_TRUE(controlDrawn("Box"));
    pointer.clickAt(controlCentre("Box"));
    waitForFrames(viewport(), 2);
    // Rectangles recorded before the click on Box are dropped, so that Insert is looked up where
    // the latest frame drew it.
    controlRects.clear();
    waitForFrames(viewport(), 1);
    pointer.clickAt(controlCentre("Insert"));
    EXPECT_EQ(ActStruct::instance().selected, ActionInsert);
    pointer.clickAt(ImVec2(float(view().Width) * 0.4f, float(view().Height) * 0.5f));
    waitForFrames(viewport(), 2);
    EXPECT_EQ(Scene::instance().root->children.size(), 1u) << "one cube";
    if (Scene::instance().root->children.size() != 1u)
        return nullptr;
    // Framed, the cube shows larger than the handles drawn over its middle.
    pointer.clickAt(controlCentre("ViewAll"));
    waitForFrames(viewport(), 2);
    Tool* cube = Scene::instance().root->children.front();
    EXPECT_NE(dynamic_cast<Mesh*>(cube->element()), nullptr);
    return dynamic_cast<Mesh*>(cube->element()) ? cube : nullptr;
}

// Measured on the screen: the cube's centre must shift by the same pixels as the pointer. The
// press lies off the centre, so a cube that snapped its centre to the pointer would miss by that
// offset, well beyond 1.5 pixels.
void UserSessionWindowTest::moveTheCube(Tool& cube)
{
    chooseTool("Move", ActionObjectMove);
    const dvec2 before = shownAt(view(), centreOf(worldVertices(cube)));
    const dvec2 drag(24.0, 12.0);
    const dvec2 press = onCube(cube, -0.2, 0.4);
    dragFrom(onCube(cube, -0.8, -0.5), press, press + drag);
    const dvec2 moved = shownAt(view(), centreOf(worldVertices(cube))) - before;
    EXPECT_NEAR(moved.x, drag.x, 1.5) << "as far as dragged, with no jump";
    EXPECT_NEAR(moved.y, drag.y, 1.5);
}

void UserSessionWindowTest::mirrorTheCube(Tool& cube)
{
    chooseTool("Mirror", ActionObjectMirror);
    const std::vector<dvec3> before = worldVertices(cube);
    // The largest z among the vertices is taken as the front face, the one that onCube points at.
    // The start value lies below any real vertex.
    double front = -1e30;
    for (const dvec3& v : before)
        front = std::max(front, v.z);
    // Both pixels are worked out before the drag, because onCube follows the cube and the mirror
    // changes its vertices.
    const dvec2 press = onCube(cube, 0.2, 0.5), release = onCube(cube, 0.5, 0.5);
    // The plane holds the pressed point on the front face, its normal along the drag.
    const dvec3 p = onPlaneZ(press, front);
    // The reflection below needs a unit normal. Its sign does not matter, since n enters the
    // formula twice.
    const dvec3 n = normalizedVec3d(onPlaneZ(release, front) - p);
    dragFrom(onCube(cube, -0.8, -0.5), press, release);
    const std::vector<dvec3> after = worldVertices(cube);
    ASSERT_EQ(after.size(), before.size());
    // Two percent of the distance between the first and last vertex: 0.04 if they are 2 apart. The
    // tolerance thus grows with the cube.
    const double tolerance = 0.02 * length(before.front() - before.back());
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE("vertex " + std::to_string(i));
        // Takes away twice the signed distance to the plane. With the plane at x = 0.2 and n along
        // x, a vertex at x = -1 has distance -1.2 and goes to -1 + 2.4 = 1.4, as far beyond the
        // plane as it was before it.
        const dvec3 expected = before[i] - n * (2.0 * dot(before[i] - p, n));
        EXPECT_NEAR(after[i].x, expected.x, tolerance);
        EXPECT_NEAR(after[i].y, expected.y, tolerance);
        EXPECT_NEAR(after[i].z, expected.z, tolerance);
    }
}

void UserSessionWindowTest::escapeTheObjectWindowAndUndo(Tool& cube)
{
    const std::vector<dvec3> mirrored = worldVertices(cube);
    // Read before the object window opens. Had opening or closing it added a step of its own, one
    // undo would only come back to this index instead of one below it.
    const int index = History::instance().index;
    moveTo(onCube(cube, 0.0, 0.0));
    // Press and release at one place, with no move between them: a right click, not a right drag.
    pointer.press(Qt::RightButton);
    pointer.release(Qt::RightButton);
    waitForFrames(viewport(), 2);
    ASSERT_TRUE(objectWindowOpen());
    key(Qt::Key_Escape);
    ASSERT_FALSE(objectWindowOpen());
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(History::instance().index, index - 1) << "Ctrl+Z still undoes";
    EXPECT_NE(worldVertices(cube), mirrored) << "the mirror undone";
}

void UserSessionWindowTest::dragTheXArrow(Tool& cube)
{
    chooseTool("Move", ActionObjectMove);
    // Mirror was the last tool chosen, so Move is selected anew. The pointer then comes in from
    // outside the cube, so that it enters the cube with Move active and the handles appear.
    moveTo(onCube(cube, -2.0, 0.0));
    moveTo(onCube(cube, 0.0, 0.0));
    waitForFrames(viewport(), 2);
    dvec2 arrow;
    ASSERT_TRUE(hintPixel(viewport(), view(), SESSION_X_ARROW_HANDLE, arrow))
        << "the handles show about the hovered cube";
    const dvec3 before = centreOf(worldVertices(cube));
    // Turns pixels into world units for the limits below. At 0.01 units to a pixel, x must grow by
    // more than 0.2 while y and z stay within 0.005.
    const double pixel = worldPerViewPixel(view(), cube);
    moveTo(arrow);
    // Deliberately slanted: the 24 pixels upwards must have no effect, as the arrow allows
    // movement along x alone.
    dragTo(arrow, arrow + dvec2(30.0, -24.0));
    const dvec3 moved = centreOf(worldVertices(cube)) - before;
    EXPECT_GT(moved.x, 20.0 * pixel) << "along the arrow";
    EXPECT_NEAR(moved.y, 0.0, 0.5 * pixel) << "and not across it";
    EXPECT_NEAR(moved.z, 0.0, 0.5 * pixel);
}

void UserSessionWindowTest::clickTheToolbarInsideASlowFrame()
{
    // The cap and the rate are kept so that they can be put back at the end.
    const bool capped = CAP_FPS;
    const float rate = FPS_MAX;
    viewport()->setCAP_FPS(true);
    // At 4 frames a second a frame lasts 250 ms, far longer than the press and release sent back
    // to back below. Both therefore arrive with no wait for a frame between them.
    viewport()->setFPS_MAX(SLOW_FRAMES_PER_SECOND);
    uiButton* viewAll = UI::instance().button("ViewAll");
    ASSERT_TRUE(controlDrawn("ViewAll"));
    const uiCallback saved = viewAll->callback;
    // The button's own action is swapped for the counter, so the test sees whether the click
    // arrived and how often. A lost click would give 0, a doubled one 2.
    viewAll->callback = countSessionToolbarClick;
    sessionToolbarClicks = 0;
    pointer.pointAt(controlCentre("ViewAll"));
    pointer.send(QEvent::MouseButtonPress);
    pointer.send(QEvent::MouseButtonRelease);
    waitForFrames(viewport(), 3);
    EXPECT_EQ(sessionToolbarClicks, 1) << "the click ran its action once";
    viewAll->callback = saved;
    viewport()->setFPS_MAX(rate);
    viewport()->setCAP_FPS(capped);
}

// One test rather than several, because each part starts from what the last one left. The cube
// pointer stays in use to the end: the undo takes back the mirror, not the insertion, and the
// arrow drag then moves that same cube.
TEST_F(UserSessionWindowTest, SculptInsertTransformUndoAndClickInOneSession)
{
    sculptTheStartSphereAndUndo();
    Tool* cube = insertACubeFromThePalette();
    ASSERT_NE(cube, nullptr);
    moveTheCube(*cube);
    mirrorTheCube(*cube);
    escapeTheObjectWindowAndUndo(*cube);
    dragTheXArrow(*cube);
    clickTheToolbarInsideASlowFrame();
}

} // namespace
} // namespace tav::test
