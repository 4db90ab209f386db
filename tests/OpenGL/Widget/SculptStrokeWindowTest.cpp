// Sculpting the start window's sculpt sphere in the shown main window, as a user does: the sphere
// chosen in the start window, a brush chosen on the toolbar, strokes dragged across the sphere with
// the display's pointer and frames painted between. What the Clay then holds is read back from its
// positions on the GPU: the vertices under the stroke moved outward and none away from it, the
// mirrored copy alike, the picture changed there, one undo step that puts the surface back exactly,
// and no step for strokes that move nothing. A plain mesh and a tube, placed in a new scene, rise
// under the same stroke.
//
// The suite warps the display's pointer and runs in a process of its own (tests/CMakeLists.txt).

#include "MainWindow/SceneLoadFixtures.h"
#include "MainWindow/mainwindow.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "OpenGL/TabPages/StartOptions.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "OpenGL/Widget/InViewWindowFixture.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/Elements/Tube.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include "Support/FrameWait.h"
#include "Support/RecordedControls.h"
#include "Support/ViewportPointer.h"

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// Small enough to draw quickly, large enough for the start window and the toolbar.
const QSize STROKE_WINDOW_SIZE(480, 400);
// The brush's diameter in the view's pixels, a fraction of the sphere's.
constexpr float BRUSH_SIZE = 60.0f;
constexpr int STROKE_STEPS = 6;

// A point counts as moved beyond this (element units, in which the spheres' radius is 2).
constexpr float MOVED = 1e-5f;

enum Readback { ClayPositions, MeshVertices, TubeAxis };

struct Projected {
    vec2 pixel;    // in the view's pixels, y down
    bool nearSide; // nearer to the camera than the points' centre
};

class SculptStrokeWindowTest : public InViewWindowTest {
protected:
    SculptStrokeWindowTest() { windowSize = STROKE_WINDOW_SIZE; }
    void SetUp() override
    {
        startWindowState = StartWindowOpening;
        ASSERT_NO_FATAL_FAILURE(InViewWindowTest::SetUp());
        chooseSculptSphere();
        const auto& top = Scene::instance().root->children;
        ASSERT_EQ(top.size(), 1u);
        ASSERT_NE(dynamic_cast<Clay*>(top.front()->element()), nullptr);
        view().setBrushSize(BRUSH_SIZE);
        waitForFrames(viewport(), 2);
        sculpt(top.front(), ClayPositions);
    }
    void TearDown() override
    {
        if (view().mirrorSymmetry[0]) {
            // The key is not to land inside a stroke a failed test left pressed.
            pointer.send(QEvent::MouseButtonRelease);
            waitForFrames(viewport(), 2);
            key(Qt::Key_X);
        }
        InViewWindowTest::TearDown();
        startWindowState = StartWindowClosed;
    }

    GLView& view() { return *viewport()->mainViewOfWidget(); }

    // The start window's entry, its section opened first when it is closed.
    void chooseSculptSphere()
    {
        controlRects.clear();
        waitForFrames(viewport(), 1);
        if (!controlDrawn("MODEL/SCULPT SPHERE"))
            pointer.clickAt(controlCentre("MODEL"));
        ModalAnswers none;
        pointer.clickAt(controlCentre("MODEL/SCULPT SPHERE"));
        waitForFrames(viewport(), 2);
    }

    // The start window's New, the question to save the scene answered No.
    void startNewScene()
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::message(QMessageBox::No));
        window.StartScene(StartNew, false);
        waitForFrames(viewport(), 2);
    }
    // A toolbar button clicked with the pointer.
    void chooseTool(const std::string& id, int32_t code)
    {
        controlRects.clear();
        waitForFrames(viewport(), 1);
        pointer.clickAt(controlCentre(id));
        ASSERT_EQ(ActStruct::instance().selected, code) << id;
    }
    // A brush of the sculpt menu, chosen through its entry's click.
    void chooseFromSculptMenu(const char* id, int32_t code)
    {
        UI::instance().button(id)->click();
        waitForFrames(viewport(), 2);
        ASSERT_EQ(ActStruct::instance().selected, code) << id;
    }

    // The object the strokes go to and the points of its element they move, taken as they are
    // now, with where they show.
    void sculpt(Tool* tool, Readback what)
    {
        sculpted = tool;
        readback = what;
        before = points();
        ASSERT_FALSE(before.empty());
        centre = vec3();
        for (const vec3& p : before)
            centre = centre + p;
        centre = centre / float(before.size());
        screenCentre = project(centre).pixel;
        screenRadius = 0.0f;
        for (const vec3& p : before)
            screenRadius = std::max(screenRadius, length(project(p).pixel - screenCentre));
    }

    // The points the strokes move, in the element's coordinates: the Clay's current positions read
    // from its texture, a plain mesh's vertices, a tube's axis points.
    std::vector<vec3> points()
    {
        Element* element = sculpted->element();
        std::vector<vec3> out;
        switch (readback) {
        case ClayPositions: {
            Clay& clay = static_cast<Clay&>(*element);
            viewport()->makeCurrent();
            std::vector<float> texels(clay.layout.vertices.texels() * 3);
            clay.readPositions(clay.positionsIndex.current, texels.data());
            for (size_t i = 0; i < clay.verts.size(); ++i)
                out.emplace_back(texels[3 * i], texels[3 * i + 1], texels[3 * i + 2]);
            break;
        }
        case MeshVertices:
            for (const MeshVertex& v : static_cast<Mesh*>(element)->verts)
                out.push_back(v.pos);
            break;
        case TubeAxis:
            for (const CurvePoint& point : static_cast<Tube*>(element)->axis->points)
                out.push_back(point.position);
            break;
        }
        return out;
    }

    mat34 elementToWorld() const
    {
        return composeTransforms(sculpted->element()->normalizationMatrix(1.0f), sculpted->worldMatrix());
    }
    // Where an element point shows in the view.
    Projected project(const vec3& p)
    {
        const dvec3 world = transformPoint(elementToWorld(), dvec3(p));
        const dvec3 q = view().project(world);
        return {vec2(float(q.x), float(view().Height - 1) - float(q.y)),
                dot(world - transformPoint(elementToWorld(), dvec3(centre)), towardsCamera()) > 0.0};
    }
    static dvec3 towardsCamera() { return rotateByViewMatrix(dvec3(0, 0, 1)); }

    // A view pixel as a widget point for the pointer.
    QPoint widgetPoint(const vec2& pixel)
    {
        const float s = float(view().Width) / float(viewport()->width());
        return QPoint(int(std::lround(pixel.x / s)), int(std::lround(pixel.y / s)));
    }
    // The first frame counted may have read the pointer before it moved; the second has seen it
    // there, so no point of a drag is skipped.
    void moveTo(const vec2& pixel)
    {
        QCursor::setPos(viewport()->mapToGlobal(widgetPoint(pixel)));
        waitForFrames(viewport(), 2);
    }
    // Offsets from the points' centre on screen in their screen radius, x right and y down.
    vec2 onObject(float x, float y) const { return screenCentre + vec2(x, y) * screenRadius; }

    // A left drag along the straight line, a frame at every step; answers the pixels it passed.
    std::vector<vec2> drag(const vec2& from, const vec2& to)
    {
        std::vector<vec2> path;
        QCursor::setPos(viewport()->mapToGlobal(widgetPoint(from)));
        waitForFrames(viewport(), 2);
        pointer.press();
        path.push_back(from);
        for (int i = 1; i <= STROKE_STEPS; ++i) {
            const vec2 at = from + (to - from) * (float(i) / float(STROKE_STEPS));
            moveTo(at);
            path.push_back(at);
        }
        pointer.release();
        waitForFrames(viewport(), 1);
        return path;
    }

    void key(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, qtKey, modifiers);
            QCoreApplication::sendEvent(viewport(), &event);
            waitForFrames(viewport(), 1);
        }
    }

    // The indices of the vertices that moved since `before`.
    std::vector<size_t> movedSince(const std::vector<vec3>& after) const
    {
        std::vector<size_t> moved;
        for (size_t i = 0; i < after.size(); ++i)
            if (length(after[i] - before[i]) > MOVED)
                moved.push_back(i);
        return moved;
    }

    // The distance on screen from the pixel to the dragged path.
    static float distanceToPath(const vec2& p, const std::vector<vec2>& path)
    {
        float nearest = 1e30f;
        for (size_t i = 1; i < path.size(); ++i) {
            const vec2 a = path[i - 1], ab = path[i] - a;
            const float t = std::clamp(dot(p - a, ab) / std::max(dot(ab, ab), 1e-12f), 0.0f, 1.0f);
            nearest = std::min(nearest, length(p - (a + ab * t)));
        }
        return nearest;
    }

    // Every moved vertex went outward and lies under the brush of a path (its own or, mirrored,
    // the other copy's), on the near side of the sphere.
    void expectMovedOutwardUnder(const std::vector<vec3>& after, const std::vector<size_t>& moved,
                                 const std::vector<std::vector<vec2>>& paths)
    {
        const float reach = BRUSH_SIZE * 0.5f * 1.1f + 2.0f;
        for (size_t i : moved) {
            SCOPED_TRACE("vertex " + std::to_string(i));
            EXPECT_GT(length(after[i] - centre), length(before[i] - centre)) << "outward";
            const Projected seen = project(before[i]);
            float nearest = 1e30f;
            for (const std::vector<vec2>& path : paths)
                nearest = std::min(nearest, distanceToPath(seen.pixel, path));
            EXPECT_LE(nearest, reach) << "under the brush";
            EXPECT_TRUE(seen.nearSide);
        }
    }

    // The grab's pixels inside the rectangle that differ clearly between the two frames.
    static int changedPixels(const QImage& a, const QImage& b, const QRect& rect)
    {
        int changed = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                changed +=
                    std::abs(p.red() - q.red()) + std::abs(p.green() - q.green()) + std::abs(p.blue() - q.blue()) > 24;
            }
        return changed;
    }
    // The frame with the pointer resting off the sphere, so that no brush outline shows on it.
    QImage restingFrame()
    {
        moveTo(onObject(0.0f, 1.6f));
        waitForFrames(viewport(), 2);
        return viewport()->grabFramebuffer();
    }
    // The square of the grab around a view pixel, `half` view pixels to each side.
    QRect grabSquare(const QImage& grab, const vec2& pixel, float half)
    {
        const float toGrab = float(grab.width()) / float(view().Width);
        const QRect square(int((pixel.x - half) * toGrab), int((pixel.y - half) * toGrab), int(2 * half * toGrab),
                           int(2 * half * toGrab));
        return square.intersected(grab.rect());
    }

    int historySteps() const { return History::instance().count(); }
    std::string lastStepName() const
    {
        const Command* last = History::instance().last();
        return last ? last->name() : "";
    }

    Tool* sculpted = nullptr;
    Readback readback = ClayPositions;
    std::vector<vec3> before;
    vec3 centre;
    vec2 screenCentre;
    float screenRadius = 0.0f;
};

TEST_F(SculptStrokeWindowTest, AnAddStrokeRaisesTheSurfaceUnderItAndCtrlZPutsItBackExactly)
{
    chooseTool("Add", ActionAdd);
    const QImage frameBefore = restingFrame();
    const int stepsBefore = historySteps();
    const std::vector<vec2> path = drag(onObject(-0.45f, -0.2f), onObject(0.1f, -0.2f));
    const std::vector<vec3> after = points();

    const std::vector<size_t> moved = movedSince(after);
    EXPECT_GE(moved.size(), 10u) << "the vertices under the stroke";
    expectMovedOutwardUnder(after, moved, {path});
    const vec2 middle = path[path.size() / 2];
    size_t underMiddle = 0;
    float nearest = 1e30f;
    for (size_t i = 0; i < before.size(); ++i) {
        const Projected seen = project(before[i]);
        if (seen.nearSide && length(seen.pixel - middle) < nearest) {
            nearest = length(seen.pixel - middle);
            underMiddle = i;
        }
    }
    EXPECT_EQ(std::count(moved.begin(), moved.end(), underMiddle), 1) << "the vertex under the stroke's middle";
    ASSERT_EQ(historySteps(), stepsBefore + 1);
    EXPECT_EQ(lastStepName(), "Sculpt Clay");

    const QImage frameAfter = restingFrame();
    frameAfter.save(QCoreApplication::applicationDirPath() + "/sculpt-add-stroke.png");
    EXPECT_GT(changedPixels(frameBefore, frameAfter, grabSquare(frameAfter, middle, BRUSH_SIZE * 0.25f)), 20)
        << "the picture changed under the stroke";
    EXPECT_EQ(changedPixels(frameBefore, frameAfter, grabSquare(frameAfter, onObject(0.0f, 0.55f), 4.0f)), 0)
        << "and not far from it";

    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(historySteps(), stepsBefore + 1) << "undone, kept for redo";
    EXPECT_TRUE(points() == before) << "Ctrl+Z puts the surface back exactly";
}

TEST_F(SculptStrokeWindowTest, WithMirrorXTheMirroredSideRisesAlike)
{
    chooseTool("Add", ActionAdd);
    key(Qt::Key_X);
    ASSERT_EQ(view().mirrorSymmetry[0], 1) << "the X key turns mirror X on";
    const std::vector<vec2> path = drag(onObject(0.25f, -0.3f), onObject(0.5f, 0.15f));
    const std::vector<vec3> after = points();
    restingFrame().save(QCoreApplication::applicationDirPath() + "/sculpt-mirrored-stroke.png");

    std::vector<vec2> mirroredPath;
    for (const vec2& p : path)
        mirroredPath.push_back(vec2(2.0f * screenCentre.x - p.x, p.y));
    const std::vector<size_t> moved = movedSince(after);
    expectMovedOutwardUnder(after, moved, {path, mirroredPath});
    size_t right = 0, left = 0;
    for (size_t i : moved) {
        (before[i].x > centre.x ? right : left) += 1;
        // The vertex across the mirror plane moved by the mirrored amount.
        const vec3 across(2.0f * centre.x - before[i].x, before[i].y, before[i].z);
        size_t j = 0;
        for (size_t k = 1; k < before.size(); ++k)
            if (length(before[k] - across) < length(before[j] - across))
                j = k;
        const vec3 d = after[i] - before[i], e = after[j] - before[j];
        EXPECT_NEAR(e.x, -d.x, 0.05f * length(d) + 1e-5f) << i << " and " << j;
        EXPECT_NEAR(e.y, d.y, 0.05f * length(d) + 1e-5f) << i << " and " << j;
        EXPECT_NEAR(e.z, d.z, 0.05f * length(d) + 1e-5f) << i << " and " << j;
    }
    EXPECT_GE(right, 10u) << "under the stroke";
    EXPECT_GE(left, 10u) << "and under its mirror image";
    EXPECT_EQ(lastStepName(), "Sculpt Clay");
}

// The strokes reach other elements in their own coordinates too: a plain mesh's vertices, and the
// axis of a tube (a torus here), which a stroke on its surface sculpts; each object placed off the
// origin at its own scale.
TEST_F(SculptStrokeWindowTest, AnAddStrokeRaisesAPlainMeshAndATubesAxisUnderIt)
{
    const float circle = 6.2831855f;
    struct Case {
        const char* name;
        Element* element;
        mat34 placement;
        Readback readback;
        float brushSize; // the tube's axis lies a section radius under its surface
        vec2 from, to;   // in screen radii of the points
        size_t fewestMoved;
    };
    const Case cases[] = {
        {"plain mesh", makeIcosahedronMesh()->subdivideToSphere(3, false, true, true),
         diagonalTransform(0.6, dvec3(0.1, -0.05, 0.0)), MeshVertices, BRUSH_SIZE, vec2(-0.45f, -0.2f),
         vec2(0.1f, -0.2f), 10},
        {"tube",
         new Tube(Shared<Curve>(makeRegularPolygonCurve(24, false, 0.0f, circle)),
                  Shared<Curve>(makeRegularPolygonCurve(12, false, 0.0f, circle)), diagonalTransform(0.5, dvec3())),
         diagonalTransform(0.7, dvec3(-0.1, 0.05, 0.0)), TubeAxis, 2.0f * BRUSH_SIZE, vec2(-0.35f, 1.0f),
         vec2(0.35f, 1.0f), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startNewScene();
        chooseTool("Add", ActionAdd);
        Tool* tool = new Tool(Shared<Element>(c.element), c.placement, mat34(), Material());
        Scene::instance().root->addChild(tool);
        view().setBrushSize(c.brushSize);
        waitForFrames(viewport(), 3);
        sculpt(tool, c.readback);
        const int steps = historySteps();

        const std::vector<vec2> path = drag(onObject(c.from.x, c.from.y), onObject(c.to.x, c.to.y));
        const std::vector<vec3> after = points();
        const std::vector<size_t> moved = movedSince(after);
        EXPECT_GE(moved.size(), c.fewestMoved);
        const float reach = c.brushSize * 0.5f * 1.1f + 2.0f;
        const mat34 toWorld = elementToWorld();
        for (size_t i : moved) {
            SCOPED_TRACE("point " + std::to_string(i));
            EXPECT_LE(distanceToPath(project(before[i]).pixel, path), reach) << "under the brush";
            const dvec3 travel = transformPoint(toWorld, dvec3(after[i])) - transformPoint(toWorld, dvec3(before[i]));
            EXPECT_GT(dot(travel, towardsCamera()), 0.0) << "out of the surface, towards the viewer";
        }
        ASSERT_EQ(historySteps(), steps + 1);
        EXPECT_EQ(lastStepName(), "Sculpt Positions");
        key(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(points() == before) << "Ctrl+Z puts it back exactly";
    }
}

TEST_F(SculptStrokeWindowTest, StrokesThatMoveNothingLeaveNoStep)
{
    chooseTool("Add", ActionAdd);
    const int steps = historySteps();
    drag(onObject(1.3f, -1.2f), onObject(1.3f, 0.2f));
    EXPECT_EQ(historySteps(), steps) << "a stroke off the sphere";

    // A chisel needs a direction: a click on the sphere cuts nothing.
    chooseFromSculptMenu("Chisel", ActionChisel);
    QCursor::setPos(viewport()->mapToGlobal(widgetPoint(onObject(0.0f, 0.0f))));
    waitForFrames(viewport(), 2);
    pointer.press();
    pointer.release();
    waitForFrames(viewport(), 1);
    EXPECT_EQ(historySteps(), steps) << "a click of the chisel";
    EXPECT_TRUE(points() == before);
}

} // namespace
} // namespace tav::test
