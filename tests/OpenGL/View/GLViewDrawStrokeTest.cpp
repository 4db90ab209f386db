// A drawn stroke built into the draw tool's element by creation mode, from known picks on real
// elements: curves and revolution profiles take the path, a profile its polygon, a fan grows a
// quad per update, tubes and snakes become even or follow the radii, hulls grow and solids add a
// segment per update; the radius profiles, a stroke without length, the quiet flag of a rebuild and
// Shift at the first solid update; then the commit of the drawing into the scene as one step.

#include "OpenGL/View/GLView.h"

#include "Communicate.h"
#include "KeyboardState.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/ToolViews/DrawTool.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/UCurve.h"
#include "Scene/Elements/Mesh/Hull/ConvexHull.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Revoluton.h"
#include "Scene/Elements/Tube.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/SceneEditFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// A path point's radius is the pick's radius times half its pixel vector's length: with this
// vector the points take the picks' radii as they stand.
const dvec3 UNIT_PICK_PIXEL(2.0, 0.0, 0.0);

class GLViewDrawStrokeTest : public SceneEditTest {
protected:
    GLViewDrawStrokeTest() : SceneEditTest(Scene::instance()) {}

    void SetUp() override
    {
        SceneEditTest::SetUp();
        view.smoothDraw = 0;
        view.insertionLevel = InsertIntoScene;
    }

    void TearDown() override
    {
        drawTool = nullptr;
        drawn.reset();
        creationMode = saved.creationMode;
        radiusProfile = saved.radiusProfile;
        keyboardState = KeyboardState();
        pointerState = PointerState();
        brushSize = saved.brushSize;
        ActStruct::instance().current = saved.current;
        toolViewsByKind.erase(ToolViewTool);
        SceneEditTest::TearDown();
    }

    // A draw tool carrying the element, in the creation mode that draws into it.
    template <class Kind>
    Kind* drawInto(Kind* element, int32_t mode)
    {
        creationMode = mode;
        drawn = std::make_unique<Tool>(Shared<Element>(element), mat34(), mat34(), Material());
        drawTool = drawn.get();
        return element;
    }

    // One update of the stroke: a pick at p of radius r, then the rebuild.
    void drawPoint(const dvec3& p, float r = 0.5f, bool finalize = false)
    {
        ViewPick pick;
        pick.position = p;
        pick.radius = r;
        pick.pixelVector = UNIT_PICK_PIXEL;
        if (view.gesture.hasNoStrokes())
            view.gesture.beginStroke(pick);
        else
            view.gesture.strokes.back().picks.push_back(pick);
        view.applyStrokeGeometry(finalize);
    }

    GLView view;
    std::unique_ptr<Tool> drawn;

private:
    struct {
        int32_t creationMode, radiusProfile, current;
        float brushSize;
    } saved = {creationMode, radiusProfile, ActStruct::instance().current, brushSize};
};

std::vector<vec3> positionsOf(const Curve& curve)
{
    std::vector<vec3> out;
    for (const CurvePoint& point : curve.points)
        out.push_back(point.position);
    return out;
}

Shared<Curve> emptyCurve() { return Shared<Curve>(new Curve()); }

// The corners of a cube of side 1 about the origin: the item a hull or solid places along the
// stroke.
std::deque<vec3> unitCubeCorners()
{
    std::deque<vec3> corners;
    for (float x : {-0.5f, 0.5f})
        for (float y : {-0.5f, 0.5f})
            for (float z : {-0.5f, 0.5f})
                corners.emplace_back(x, y, z);
    return corners;
}

template <class Kind>
Kind* withCubeItem(Kind* mesh)
{
    mesh->points = unitCubeCorners();
    return mesh;
}

bool isFiniteMatrix(const mat34& M)
{
    for (double v : M.m)
        if (!std::isfinite(v))
            return false;
    return true;
}

TEST_F(GLViewDrawStrokeTest, ACurveTakesThePathFromTheSecondPickOn)
{
    Curve* curve = drawInto(new Curve(), CreationCurve);
    drawn->transform = translationTransform(dvec3(9, 9, 9));
    drawPoint(dvec3(0, 0, 0));
    EXPECT_TRUE(curve->isEmpty()) << "one pick changes nothing";
    EXPECT_EQ(drawn->transform, translationTransform(dvec3(9, 9, 9)));

    drawPoint(dvec3(1, 0, 0));
    EXPECT_EQ(positionsOf(*curve), (std::vector<vec3>{vec3(0, 0, 0), vec3(1, 0, 0)})) << "the first geometry";
    EXPECT_EQ(drawn->transform, mat34()) << "drawn at the stroke's frame";
    drawPoint(dvec3(2, 1, 0));
    const std::vector<vec3> path{vec3(0, 0, 0), vec3(1, 0, 0), vec3(2, 1, 0)};
    EXPECT_EQ(positionsOf(*curve), path);
    EXPECT_EQ(view.pathPoints, path) << "the path is read back from the curve";
    EXPECT_EQ(curve->segments.size(), 2u);
    EXPECT_TRUE(view.redraw);

    view.closedContour = 1;
    view.applyStrokeGeometry(false);
    EXPECT_EQ(curve->segments.size(), 3u) << "the closed contour joins the ends";
}

TEST_F(GLViewDrawStrokeTest, ARevolutionTakesThePathAsItsProfile)
{
    auto* revolution = new Revoluton();
    revolution->axis = emptyCurve();
    revolution->section = emptyCurve();
    drawInto(revolution, CreationRevolutionDraw);
    for (const dvec3& p : {dvec3(1, 0, 0), dvec3(2, 0, 1), dvec3(1, 0, 2)})
        drawPoint(p);
    const std::vector<vec3> profile{vec3(1, 0, 0), vec3(2, 0, 1), vec3(1, 0, 2)};
    EXPECT_EQ(positionsOf(*revolution->axis.object), profile);
    EXPECT_TRUE(revolution->section->isEmpty()) << "the section stays as it was";
    EXPECT_EQ(view.pathPoints, profile);
}

// The profile closes its outline whatever the option says: two free points already close into a lens.
TEST_F(GLViewDrawStrokeTest, AProfileIsItsStrokesPolygon)
{
    Mesh* mesh = drawInto(new Mesh(), CreationProfile);
    drawPoint(dvec3(0, 0, 0));
    drawPoint(dvec3(2, 0, 0));
    EXPECT_FALSE(mesh->isEmpty()) << "two free points close into a lens";
    drawPoint(dvec3(2, 2, 0));
    drawPoint(dvec3(0, 2, 0), 0.5f, true);
    EXPECT_EQ(mesh->check(), "");
    EXPECT_EQ(mesh->faceCount, 2);
    double area = 0.0;
    for (const MeshFace& face : mesh->faces)
        area += mesh->polygonDoubleArea(mesh->faceVertices(face)) / 2.0;
    EXPECT_NEAR(area, 4.0, 1e-5) << "the square is filled";
}

TEST_F(GLViewDrawStrokeTest, AFanAddsTwoVerticesAndAQuadPerUpdate)
{
    Mesh* mesh = drawInto(new Mesh(), CreationFan);
    drawPoint(dvec3(0, 0, 0));
    const std::vector<dvec3> ends{dvec3(2, 0, 0), dvec3(2, 1, 0), dvec3(1, 2, 0), dvec3(0, 2, 0)};
    for (size_t k = 1; k <= ends.size(); ++k) {
        SCOPED_TRACE(k);
        drawPoint(ends[k - 1]);
        EXPECT_EQ(mesh->verts.size(), 2 * k);
        EXPECT_EQ(mesh->faceCount, int(k) - 1);
        EXPECT_EQ(mesh->verts[2 * k - 1].pos, vec3(ends[k - 1])) << "the stroke's newest point";
    }
}

TEST_F(GLViewDrawStrokeTest, ATubeIsEvenWithinOnePercentElseFollowsTheRadii)
{
    const struct {
        const char* name;
        std::vector<float> radii;
        bool even;
    } cases[] = {
        {"equal", {0.5f, 0.5f, 0.5f}, true},
        {"within 1 %", {0.5f, 0.502f, 0.498f}, true},
        {"uneven", {0.5f, 1.0f, 0.5f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* tube = new Tube();
        tube->axis = emptyCurve();
        tube->section = emptyCurve();
        drawInto(tube, CreationTubeDraw);
        view.gesture.clear(false, true);
        for (size_t i = 0; i < c.radii.size(); ++i)
            drawPoint(dvec3(double(i), 0, 0), c.radii[i]);
        EXPECT_EQ(tube->sectionTransform, mat34()) << "the section waits for the end";
        EXPECT_EQ(tube->axis->oriented, !c.even);
        view.applyStrokeGeometry(true);
        const Curve& axis = *tube->axis.object;
        ASSERT_EQ(axis.points.size(), 3u);
        if (c.even) {
            EXPECT_NEAR(tube->sectionTransform[0], 1.0, 0.01) << "twice the pick radius";
            EXPECT_EQ(tube->sectionTransform, diagonalTransform(tube->sectionTransform[0], dvec3()));
        } else {
            EXPECT_EQ(tube->sectionTransform, mat34());
            for (int p = 0; p < 3; ++p)
                EXPECT_NEAR(axis.pointScale(p), 2.0f * c.radii[size_t(p)], 1e-3) << "point " << p;
        }
    }
}

TEST_F(GLViewDrawStrokeTest, AnEvenSnakePathGivesItsDerivedCurveTheMeanWidthAsDetail)
{
    UCurve* path = drawInto(new UCurve(Shared<Curve>(), 0.0f), CreationSnakeDraw);
    for (double x : {0.0, 1.0, 2.0})
        drawPoint(dvec3(x, 0, 0), 0.25f);
    EXPECT_FLOAT_EQ(path->detail, 0.5f);
    EXPECT_EQ(path->source->points.size(), 3u) << "the drawn points go to the source";

    drawPoint(dvec3(3, 0, 0), 1.0f);
    EXPECT_TRUE(path->source->oriented) << "uneven radii go to the points";
    EXPECT_FLOAT_EQ(path->source->pointScale(3), 2.0f);
}

// The hull keeps what it had and takes in the item placed at the newest point: at the first update
// also at the first point.
TEST_F(GLViewDrawStrokeTest, AHullGrowsOverTheItemPlacedAlongTheStroke)
{
    ConvexHull* hull = drawInto(withCubeItem(new ConvexHull()), CreationHull);
    drawPoint(dvec3(0, 0, 0), 1.0f);
    drawPoint(dvec3(4, 0, 0), 1.0f);
    EXPECT_EQ(hull->check(), "");
    Box box = hull->boundingBox(mat34());
    EXPECT_NEAR(box.min.x, -0.5, 1e-6);
    EXPECT_NEAR(box.max.x, 4.5, 1e-6);

    drawPoint(dvec3(4, 4, 0), 2.0f);
    box = hull->boundingBox(mat34());
    EXPECT_NEAR(box.min.x, -0.5, 1e-6) << "the start stays in";
    EXPECT_NEAR(box.max.y, 5.0, 1e-6) << "the newest item at twice the size";
    EXPECT_NEAR(box.max.x, 5.0, 1e-6);
}

// Each update adds the hull between the last two points as a piece of its own; with Shift the
// next update redoes only the newest piece, also at the very first update.
TEST_F(GLViewDrawStrokeTest, ASolidAddsASegmentPerUpdateAndShiftRedoesTheNewest)
{
    auto* solid = drawInto(withCubeItem(new MeshFromPoints()), CreationSolidDraw);
    keyboardState.keys[KeyShift].current = 1;
    drawPoint(dvec3(0, 0, 0), 1.0f);
    drawPoint(dvec3(2, 0, 0), 1.0f);
    EXPECT_EQ(solid->check(), "") << "Shift at the first update takes back nothing";
    EXPECT_EQ(solid->componentCount, 1);
    const size_t onePiece = solid->verts.size();

    keyboardState.keys[KeyShift].current = 0;
    drawPoint(dvec3(2, 2, 0), 1.0f);
    drawPoint(dvec3(2, 4, 0), 1.0f);
    EXPECT_EQ(solid->componentCount, 3);
    EXPECT_EQ(solid->check(), "");

    keyboardState.keys[KeyShift].current = 1;
    view.gesture.strokes.back().picks.back().position = dvec3(4, 2, 0);
    view.applyStrokeGeometry(false);
    EXPECT_EQ(solid->componentCount, 3) << "the newest piece replaced";
    EXPECT_EQ(solid->check(), "");
    const Box box = solid->boundingBox(mat34());
    EXPECT_NEAR(box.max.x, 4.5, 1e-6);
    EXPECT_NEAR(box.max.y, 2.5, 1e-6) << "the replaced piece reached y = 4.5";
    EXPECT_EQ(solid->verts.size(), 3 * onePiece);
}

TEST_F(GLViewDrawStrokeTest, TheRadiusProfilesShapeTheRadiiAlongTheStroke)
{
    const struct {
        int32_t profile;
        float first, middle, last;
    } cases[] = {
        {RadiusFadeIn, 0.1f, 0.1f + 0.9f * std::sin(0.25f * 3.14159265f), 1.0f},
        {RadiusFadeOut, 1.0f, 0.1f + 0.9f * std::cos(0.25f * 3.14159265f), 0.1f},
        {RadiusFadeInOut, 0.1f, 1.0f, 0.1f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        radiusProfile = c.profile;
        auto* tube = new Tube();
        tube->axis = emptyCurve();
        drawInto(tube, CreationTubeDraw);
        view.gesture.clear(false, true);
        for (double x : {0.0, 1.0, 2.0})
            drawPoint(dvec3(x, 0, 0), 1.0f);
        ASSERT_TRUE(tube->axis->oriented);
        EXPECT_NEAR(tube->axis->pointScale(0), 2.0f * c.first, 2e-3);
        EXPECT_NEAR(tube->axis->pointScale(1), 2.0f * c.middle, 2e-3);
        EXPECT_NEAR(tube->axis->pointScale(2), 2.0f * c.last, 2e-3);
    }
}

// Smoothing moves the inner points and radii, not the ends; the spline draw mode keeps them.
TEST_F(GLViewDrawStrokeTest, SmoothDrawSmoothsPointsAndRadiiUnlessDrawnAsSpline)
{
    view.smoothDraw = 1;
    auto* tube = new Tube();
    tube->axis = emptyCurve();
    drawInto(tube, CreationTubeDraw);
    drawPoint(dvec3(0, 0, 0), 0.5f);
    drawPoint(dvec3(1, 1, 0), 2.0f);
    drawPoint(dvec3(2, 0, 0), 0.5f);
    const Curve& axis = *tube->axis.object;
    EXPECT_EQ(axis.points[0].position, vec3(0, 0, 0));
    EXPECT_EQ(axis.points[2].position, vec3(2, 0, 0));
    EXPECT_LT(axis.points[1].position.y, 0.1f);
    EXPECT_LT(axis.pointScale(1), 1.2f);

    view.gesture.splineMode = 1;
    view.applyStrokeGeometry(false);
    EXPECT_EQ(tube->axis->points[1].position, vec3(1, 1, 0));
    EXPECT_FLOAT_EQ(tube->axis->pointScale(1), 4.0f);
}

// A stroke whose points coincide has no length to fade along: its radii stay as picked instead of
// turning into NaN, and the finished tube is even at twice the radius.
TEST_F(GLViewDrawStrokeTest, AStrokeWithoutLengthKeepsItsRadiiUnderAProfile)
{
    radiusProfile = RadiusFadeInOut;
    auto* tube = new Tube();
    tube->axis = emptyCurve();
    drawInto(tube, CreationTubeDraw);
    for (int i = 0; i < 3; ++i)
        drawPoint(dvec3(1, 2, 3), 0.75f);
    view.applyStrokeGeometry(true);
    EXPECT_TRUE(isFiniteMatrix(tube->sectionTransform));
    EXPECT_EQ(tube->sectionTransform, diagonalTransform(1.5, dvec3()));
    for (const CurvePoint& point : tube->axis->points)
        EXPECT_TRUE(std::isfinite(point.position.x + point.position.y + point.position.z));
}

// The flag that keeps a rebuild's message out of the log ends with the rebuild: a background
// task's error after it is heard.
TEST_F(GLViewDrawStrokeTest, ARebuildThatLoggedNothingLeavesTheNextMessageAlone)
{
    drawInto(new Curve(), CreationCurve);
    for (double x : {0.0, 1.0, 2.0})
        drawPoint(dvec3(x, 0, 0));
    QSignalSpy messages(&Communicate::instance(), &Communicate::LogInfo);
    Communicate::instance().log("Load error", Communicate::Error);
    EXPECT_EQ(messages.count(), 1);
}

// While the first button holds a Draw stroke, a size or elevation change reaches its newest point
// and rebuilds it; an option set to what it was rebuilds nothing.
TEST_F(GLViewDrawStrokeTest, BrushChangesRebuildARunningStroke)
{
    auto* tube = new Tube();
    tube->axis = emptyCurve();
    drawInto(tube, CreationTubeDraw);
    drawPoint(dvec3(0, 0, 0), 0.5f);
    drawPoint(dvec3(1, 0, 0), 0.5f);
    ActStruct::instance().current = ActionDraw;
    BrushProperties& brush = *brushPropertiesForAction(ActionDraw);
    const BrushProperties savedBrush = brush;
    view.drawing = 1;
    view.interacting = 2;
    pointerState.update(10, 10, 1, 0, 0);

    view.setBrushSize(1.5f);
    ASSERT_TRUE(tube->axis->oriented);
    EXPECT_FLOAT_EQ(tube->axis->pointScale(1), 3.0f);

    view.currentPick.position = dvec3(1, 0, 0.25);
    view.currentPick.radius = 1.5f;
    view.currentPick.pixelVector = UNIT_PICK_PIXEL;
    view.setBrushElevation(0.25f);
    EXPECT_EQ(tube->axis->points[1].position, vec3(1, 0, 0.25f));

    tube->axis->setPoints({}, {}, false);
    view.setStrokeOptionA(false);
    EXPECT_TRUE(tube->axis->isEmpty()) << "an unchanged option rebuilds nothing";
    view.setStrokeOptionA(true);
    EXPECT_EQ(tube->axis->segments.size(), 64u) << "a changed one does: two free points close into a lens";
    brush = savedBrush;
}

class GLViewDrawCommitTest : public GLViewDrawStrokeTest {
protected:
    void SetUp() override
    {
        GLViewDrawStrokeTest::SetUp();
        creationMode = CreationCurve;
        box.activeTool = palette.get();
        view.interacting = 2;
        history.openGroup("Draw", false);
        prepareDrawTool();
    }
    void TearDown() override
    {
        drawTool = nullptr;
        GLViewDrawStrokeTest::TearDown();
    }

    std::unique_ptr<Tool> palette{new Tool(Shared<Element>(new Curve()), mat34(), mat34(), Material())};
    ToolView box{true, ToolViewTool};
};

// The copies sit at the stroke's symmetry copies under the scene, their points where the stroke
// drew them while the element shows them normalised; the palette leaves their link ring, the draw
// tool gets its placement back, the interaction ends, and one undo takes the drawing away.
TEST_F(GLViewDrawCommitTest, CommittingAddsACopyPerSymmetryCopyAsOneStep)
{
    Tool* tool = drawTool;
    ASSERT_NE(tool, nullptr);
    for (const dvec3& p : {dvec3(1, 0, 0), dvec3(3, 0, 0), dvec3(3, 2, 0)})
        drawPoint(p);
    tool->pivot = translationTransform(dvec3(0, 0, 7));
    const mat34 drawnAt = tool->transform;
    view.symmetryTransforms = {mat34(), translationTransform(dvec3(10, 0, 0))};
    const size_t before = sceneRoot()->children.size();

    view.commitDrawTool(false);

    ASSERT_EQ(sceneRoot()->children.size(), before + 2);
    const Curve& curve = *static_cast<Curve*>(tool->element());
    EXPECT_NE(curve.normScale, 1.0f) << "the finished curve is normalised";
    for (size_t k = 0; k < 2; ++k) {
        const Tool* copy = sceneRoot()->children[before + k];
        EXPECT_EQ(copy->element(), tool->element());
        const mat34 shown = composeTransforms(curve.normalizationMatrix(1.0f), copy->worldMatrix());
        for (const CurvePoint& point : curve.points) {
            const dvec3 at = transformPoint(shown, dvec3(point.position));
            const dvec3 drawnPoint = dvec3(point.position) + dvec3(10.0 * double(k), 0, 0);
            for (int i = 0; i < 3; ++i)
                EXPECT_NEAR(at[i], drawnPoint[i], 1e-5) << "copy " << k << ", axis " << i;
        }
    }
    EXPECT_FALSE(palette->isLinked());
    EXPECT_EQ(tool->transform, drawnAt);
    EXPECT_EQ(tool->pivot, translationTransform(dvec3(0, 0, 7)));
    EXPECT_EQ(drawTool, nullptr);
    EXPECT_EQ(view.interacting, 0);

    ASSERT_FALSE(history.lastIsOpenGroup());
    EXPECT_EQ(static_cast<const SuperCommand*>(history.last())->label, "Draw");
    history.undoLast();
    EXPECT_EQ(sceneRoot()->children.size(), before) << "one undo removes the copies";
    EXPECT_EQ(drawTool, nullptr);
}

// At the child level the drawing goes under the instance the stroke picked, with its parent's
// placement on top of the stroke's.
TEST_F(GLViewDrawCommitTest, AtTheChildLevelTheCopyGoesUnderThePickedInstance)
{
    Tool* target = place(nullptr, translationTransform(dvec3(0, 5, 0)));
    scene.rebuildInstances(false);
    view.currentPick.objectItemsElement[0] = scene.toolIndex(target);
    view.insertionLevel = InsertIntoChild;
    for (const dvec3& p : {dvec3(1, 0, 0), dvec3(3, 0, 0)})
        drawPoint(p);
    const size_t before = sceneRoot()->children.size();

    view.commitDrawTool(false);

    EXPECT_EQ(sceneRoot()->children.size(), before);
    ASSERT_EQ(target->children.size(), 1u);
    const Curve& curve = *static_cast<Curve*>(target->children.front()->element());
    const mat34 shown = composeTransforms(curve.normalizationMatrix(1.0f), target->children.front()->worldMatrix());
    const dvec3 first = transformPoint(shown, dvec3(curve.points.front().position));
    EXPECT_NEAR(first.x, 1.0, 1e-5);
    EXPECT_NEAR(first.y, 5.0, 1e-5);
    history.undoLast();
    EXPECT_TRUE(target->children.empty());
}

TEST_F(GLViewDrawCommitTest, AnEmptyDrawingAddsNothingAndStillEnds)
{
    drawPoint(dvec3(1, 0, 0));
    const size_t before = sceneRoot()->children.size();
    view.commitDrawTool(true);
    EXPECT_EQ(sceneRoot()->children.size(), before);
    EXPECT_EQ(view.resetRequested, 1) << "the frame ends it";
    EXPECT_NE(drawTool, nullptr);
    view.resetRequested = 0;

    view.commitDrawTool(false);
    EXPECT_EQ(sceneRoot()->children.size(), before);
    EXPECT_EQ(drawTool, nullptr);
    EXPECT_EQ(view.interacting, 0);
    history.undoLast();
}

} // namespace
} // namespace tav::test
