// The insert, place, paint, multiply and draw-pick releases on a real view: where the copies of the
// Tool box's tool go and what they share, the turn of PlaceEnds, the painting that goes on, the
// multiplied object's transform, and the objects the draw picks build along a picked curve or
// hierarchy, each one undo step.
//
// One view serves the whole suite, which runs in a process of its own (tests/CMakeLists.txt).

#include "Communicate.h"
#include "KeyboardState.h"
#include "Math/Rotation.h"
#include "Math/TransformFixtures.h"
#include "OpenGL/View/ReleaseFixtures.h"
#include "Scene/SceneEditFixtures.h"
#include "OpenGL/ViewActions/ViewActionHandlers.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Tools/Gear.h"
#include "Scene/Tools/GearMeshingCheck.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

Tool* curveTool()
{
    const std::vector<vec3> points{vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0)};
    return new Tool(Shared<Element>(new Curve(points, false, 0)), mat34(), mat34(), Material());
}

class ViewInsertActionsTest : public ReleaseViewFixture {
protected:
    void TearDown() override
    {
        keyboardState = KeyboardState();
        delete box.activeTool;
        ReleaseViewFixture::TearDown();
    }
};

// Creation kind 1 places copies of the Tool box's tool itself, sharing its element; a creation
// mode places copies of a private clone with an element of its own, which does not stay.
TEST_F(ViewInsertActionsTest, InsertPlacesCopiesOfTheToolBoxToolOrOfAPrivateCloneAsOneStep)
{
    for (int32_t mode : {int32_t(CreationReadyTool), int32_t(CreationTube)}) {
        SCOPED_TRACE(mode);
        SetUp();
        creationMode = mode;
        Tool* target = meshTool();
        drawnAt(target, AT_PRESSED);
        Tool* toolBox = meshTool();
        giveToolBox(toolBox);
        view->symmetryTransforms = {translationTransform(dvec3(1, 0, 0)), translationTransform(dvec3(0, 2, 0))};
        pressAt(ActionInsert, AT_PRESSED);
        releaseAt(AT_PRESSED);
        EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Add Objects"});
        ASSERT_EQ(target->children.size(), 2u) << "one copy per symmetry copy under the pressed object";
        EXPECT_EQ(lastInsertedObject, target->children[0]);
        for (size_t i = 0; i < 2; ++i) {
            const Tool* copy = target->children[i];
            EXPECT_EQ(copy->pivot, view->symmetryTransforms[i]);
            EXPECT_EQ(copy->element() == toolBox->element(), mode == CreationReadyTool);
        }
        EXPECT_EQ(target->children[0]->element(), target->children[1]->element());
        // Copies are linked duplicates of the Tool box's tool; a private clone does not stay among them.
        std::vector<Tool*> ring;
        target->children[0]->linkedTools(ring);
        for (const Tool* member : ring)
            EXPECT_TRUE(member->Parent == target || member == toolBox);
        history.moveTo(-1);
        EXPECT_TRUE(target->children.empty()) << "one undo takes the copies back";
        TearDown();
    }
}

TEST_F(ViewInsertActionsTest, APressOnNothingUsableInsertsNothing)
{
    giveToolBox(meshTool());
    pressAt(ActionInsert, AT_PRESSED);
    view->currentPick.kind = PickBlocked;
    releaseAt(AT_PRESSED);
    EXPECT_EQ(history.count(), 0);
}

// PlaceEnds turns every placement first by R, which takes x to y, y to z and z to x, and the base
// by R's inverse: the copy stands along the line between the picks where Insert would lay it.
TEST_F(ViewInsertActionsTest, PlaceEndsTurnsEachPlacementSoThatXGoesToYToZToX)
{
    Tool* target = meshTool();
    drawnAt(target, AT_PRESSED);
    drawnAt(meshTool(), AT_RELEASED);
    giveToolBox(meshTool());
    view->symmetryTransforms = {translationTransform(dvec3(0.5, 0, 0))};
    pressAt(ActionPlaceEnds, AT_PRESSED);
    moveMouse(AT_RELEASED);
    view->pick(view->secondPick, PickObject, nullptr);
    releaseAt(AT_RELEASED);
    ASSERT_EQ(target->children.size(), 1u);
    const Tool* copy = target->children[0];
    EXPECT_EQ(copy->pivot.axis(0), dvec3(0, 1, 0));
    EXPECT_EQ(copy->pivot.axis(1), dvec3(0, 0, 1));
    EXPECT_EQ(copy->pivot.axis(2), dvec3(1, 0, 0));
    EXPECT_EQ(copy->pivot.translation(), dvec3(0.5, 0, 0));
    expectNearMatrix(copy->localMatrix(), translationTransform(dvec3(0.5, 0, 0)), "the turns cancel in place");
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Add Objects"});
}

// InsertPaint places a copy at every placement the drag collected and keeps the interaction at
// step 1, so that the next drag paints on.
TEST_F(ViewInsertActionsTest, InsertPaintPlacesThePaintedCopiesAndKeepsPainting)
{
    Tool* target = meshTool();
    drawnAt(target, AT_PRESSED);
    giveToolBox(meshTool());
    pressAt(ActionInsertPaint, AT_PRESSED);
    view->paintPlacements = {translationTransform(dvec3(1, 0, 0)), translationTransform(dvec3(2, 0, 0)),
                             translationTransform(dvec3(3, 0, 0))};
    InsertedObjects inserted;
    finishInsertAction(*view, ActionInsertPaint, true, inserted);
    EXPECT_EQ(target->children.size(), 3u);
    EXPECT_TRUE(inserted.tools.empty()) << "painted copies are combined with nothing";
    EXPECT_TRUE(view->paintPlacements.empty());
    EXPECT_EQ(view->interacting, 1);
    EXPECT_EQ(actions.current, ActionIdle);
}

// The preview sets the placement offset to the inverse of the pressed object's pivot: each copy
// keeps the object's transform and takes one symmetry copy as its pivot, beside the object.
TEST_F(ViewInsertActionsTest, MultiplyKeepsThePressedObjectsTransform)
{
    Tool* holder = meshTool(translationTransform(dvec3(0, 0, 3)));
    addToScene(holder);
    Tool* pressed = meshTool(transform(rotationZ(0.4), dvec3(1, 2, 0)));
    pressed->pivot = transform(rotationX(0.3), dvec3(0, 1, 0));
    drawnAt(pressed, AT_PRESSED, holder);
    const std::vector<mat34> copies{translationTransform(dvec3(1, 0, 0)), transform(rotationY(0.2), dvec3())};
    view->symmetryTransforms = copies;
    view->placementTransform = mat34Inverse(pressed->pivot);
    pressAt(ActionMultiply, AT_PRESSED);
    releaseAt(AT_PRESSED);
    ASSERT_EQ(holder->children.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        expectNearMatrix(holder->children[i + 1]->transform, pressed->transform, "the copy's transform");
        EXPECT_EQ(holder->children[i + 1]->pivot, copies[i]);
    }
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Add Objects"});
    EXPECT_EQ(view->interacting, 0);
}

// ---- gear meshing ------------------------------------------------------------------------------

Gear* newGear(int32_t teeth, const mat34& transform = mat34())
{
    return new Gear(teeth, 0.8f, 0.95f, 1.05f, 0.2f, 0.0f, transform, mat34(), Material());
}

// With Ctrl held, a gear from the Tool box inserted beside the chosen reference gear lands on the
// reference's rim, as large as its tooth count asks, with its teeth in the reference's gaps; the
// message shows both tooth counts. Without Ctrl it is placed at the pick as any tool.
TEST_F(ViewInsertActionsTest, AGearInsertedWithCtrlMeshesWithTheReferenceGear)
{
    for (const bool ctrl : {true, false}) {
        SCOPED_TRACE(ctrl ? "Ctrl held" : "Ctrl up");
        SetUp();
        Tool* target = meshTool();
        drawnAt(target, AT_PRESSED);
        giveToolBox(newGear(24));
        moveMouse(AT_PRESSED);
        const dvec3 wanted = view->pick(view->currentPick, PickObject, nullptr).position;
        // The reference, turned, 1.5 large, its centre 3.3 radii from the pick in its own plane.
        const double radius = 1.5, direction = 0.7;
        const dvec3 along(std::cos(direction), std::sin(direction), 0.0);
        const mat34 referenceFrame = toMat34(scaledMatrix(rotationZ(0.3), radius), wanted - along * (3.3 * radius));
        Gear* reference = newGear(24, referenceFrame);
        addToScene(reference);
        Gear::meshingReference = reference;
        keyboardState.keys[KeyControl].current = ctrl ? 1 : 0;
        Communicate::instance().setMessage("");

        pressAt(ActionInsert, AT_PRESSED);
        ASSERT_TRUE(view->updatePickedObject(nullptr));
        releaseAt(AT_PRESSED);
        ASSERT_EQ(target->children.size(), 1u);
        auto* placed = dynamic_cast<Gear*>(target->children[0]);
        ASSERT_TRUE(placed);
        const mat34 world = placed->worldMatrix();
        if (!ctrl) {
            EXPECT_EQ(placed->teeth, 24);
            EXPECT_NEAR(length(world.translation() - wanted), 0.0, 1e-9) << "placed at the pick";
            EXPECT_EQ(Communicate::instance().takeMessage(0.0f), "");
        } else {
            // 2.3 radii between the rim and the pick: 55 teeth, 55/24 times as large.
            EXPECT_EQ(placed->teeth, 55);
            const double newRadius = radius * 55.0 / 24.0;
            EXPECT_NEAR(matrixUniformScale(world.linear()), newRadius, 1e-6);
            const dvec3 centre = referenceFrame.translation() + along * (radius + newRadius);
            EXPECT_NEAR(length(world.translation() - centre), 0.0, 1e-6);
            EXPECT_NEAR(std::fabs(normalizedVec3d(world.axis(2)).z), 1.0, 1e-9) << "the axes are parallel";
            EXPECT_EQ(meshingFault(*reference, reference->worldMatrix(), *placed, world), "");
            EXPECT_EQ(Communicate::instance().takeMessage(0.0f), "Gear 24 : 55");
        }
        Gear::meshingReference = nullptr;
        TearDown();
    }
}

// ---- the draw picks ------------------------------------------------------------------------------

class ViewDrawPickTest : public ViewInsertActionsTest {
protected:
    void SetUp() override
    {
        ViewInsertActionsTest::SetUp();
        section.activeTool = curveTool();
        item.activeTool = meshTool();
        toolViewsByKind[ToolViewSection] = &section;
        toolViewsByKind[ToolViewItem] = &item;
    }
    void TearDown() override
    {
        delete section.activeTool;
        delete item.activeTool;
        section.activeTool = item.activeTool = nullptr;
        toolViewsByKind.erase(ToolViewSection);
        toolViewsByKind.erase(ToolViewItem);
        ViewInsertActionsTest::TearDown();
    }

    ToolView section{true, ToolViewSection};
    ToolView item{true, ToolViewItem};
};

// Three links, each a pivot below the one before: the curve has a point at every link's pivot in
// the top link's frame, the first at its origin, each radius the scale accumulated down to it.
TEST_F(ViewDrawPickTest, DrawPickAxisFromHierarchyLaysACurveThroughTheLinksWithTheirScales)
{
    creationMode = CreationCurve;
    keyboardState.keys[KeyControl].current = 1; // one unit of size
    Tool* top = meshTool(diagonalTransform(2.0, dvec3()));
    top->pivot = translationTransform(dvec3(5, 0, 0));
    drawnAt(top, AT_PRESSED);
    Tool* middle = meshTool(diagonalTransform(1.5, dvec3()));
    middle->pivot = translationTransform(dvec3(1, 0, 0));
    addToScene(middle, top);
    Tool* bottom = meshTool();
    bottom->pivot = translationTransform(dvec3(0, 1, 0));
    addToScene(bottom, middle);
    view->currentPick.reset();
    pressAt(ActionDrawPickAxisFromHierarchy, AT_PRESSED);
    releaseAt(AT_PRESSED);
    EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Pick Object"});
    const std::deque<Tool*>& topLevel = Scene::instance().root->children;
    ASSERT_EQ(topLevel.size(), 2u) << "the new object sits beside the top link";
    const Tool* made = topLevel[1];
    EXPECT_EQ(made->pivot, top->pivot);
    EXPECT_EQ(made->transform, mat34());
    ASSERT_TRUE(made->element() && made->element()->Type() == ElementKindCurve);
    const auto* curve = static_cast<const Curve*>(made->element());
    const std::vector<vec3> points{vec3(0, 0, 0), vec3(2, 0, 0), vec3(2, 3, 0)};
    const std::vector<float> radii{1.0f, 2.0f, 3.0f};
    ASSERT_EQ(curve->points.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(curve->denormalizePoint(curve->points[i].position), points[i]) << i;
        EXPECT_FLOAT_EQ(curve->pointScale(int(i)), radii[i]) << i;
    }
    history.moveTo(-1);
    EXPECT_EQ(Scene::instance().root->children.size(), 1u) << "one undo takes the object back";
}

TEST_F(ViewDrawPickTest, AnObjectWithoutACurveIsReportedAndNothingIsBuilt)
{
    creationMode = CreationCurve;
    drawnAt(meshTool(), AT_PRESSED);
    QSignalSpy log(&Communicate::instance(), &Communicate::LogInfo);
    pressAt(ActionDrawPickAxis, AT_PRESSED);
    releaseAt(AT_PRESSED);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log.at(0).at(0).toString(), "No curves found!");
    EXPECT_EQ(log.at(0).at(1).toInt(), int(Communicate::Error));
    EXPECT_EQ(history.count(), 0);
}

// Every creation kind of the table builds its object along the picked curve under the picked
// object, as one step that one undo takes back; a kind outside the table, or one whose tool box
// is empty, builds nothing and leaves no group open.
TEST_F(ViewDrawPickTest, EachCreationKindBuildsItsObjectAlongThePickedCurveAsOneStep)
{
    const struct {
        int32_t mode;
        int elementKind; // 0: a tool item over a derived curve, whose copies come with tool items
    } cases[] = {
        {CreationCurve, ElementKindCurve},           {CreationRevolutionDraw, ElementKindRevoluton},
        {CreationTubeDraw, ElementKindTube},         {CreationSolidTubeDraw, ElementKindSolidTube},
        {CreationSnakeDraw, ElementKindUCurve},      {CreationSnakeChainDraw, ElementKindUCurve},
        {CreationArrayDraw, ElementKindUCurve},      {CreationZipperDraw, ElementKindUCurve},
        {CreationEnderDraw, ElementKindCurve},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        SetUp();
        creationMode = c.mode;
        Tool* picked = curveTool();
        drawnAt(picked, AT_PRESSED);
        pressAt(ActionDrawPickAxis, AT_PRESSED);
        releaseAt(AT_PRESSED);
        EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Pick Object"});
        EXPECT_FALSE(history.lastIsOpenGroup());
        ASSERT_EQ(picked->children.size(), 1u) << "the object goes under the picked one";
        const Element* element = picked->children[0]->element();
        ASSERT_TRUE(element);
        EXPECT_EQ(element->Type(), c.elementKind);
        EXPECT_EQ(checkToolTree(*Scene::instance().root), "");
        history.moveTo(-1);
        EXPECT_TRUE(picked->children.empty());
        TearDown();
    }

    for (int32_t mode : {int32_t(CreationTorus), int32_t(CreationHull), int32_t(CreationTubeDraw)}) {
        SCOPED_TRACE(mode);
        SetUp();
        creationMode = mode;
        if (mode == CreationTubeDraw) {
            delete section.activeTool;
            section.activeTool = nullptr;
        }
        Tool* picked = curveTool();
        drawnAt(picked, AT_PRESSED);
        pressAt(ActionDrawPickAxis, AT_PRESSED);
        releaseAt(AT_PRESSED);
        EXPECT_EQ(history.count(), 0);
        EXPECT_TRUE(picked->children.empty());
        TearDown();
    }
}

} // namespace
} // namespace tav::test
