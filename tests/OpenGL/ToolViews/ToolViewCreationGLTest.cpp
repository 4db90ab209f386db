// The creation modes on the real tool boxes: one table row per mode on the Tool box (the parts
// put into the boxes, the composite, its material, kind, placement, section placement and item
// pivot, the step with the mode last), the whole request undone in one step, the Item box's own
// composites, the boxes that build nothing, unsuitable parts replaced, Control's default item, the
// spline targets of the spline drawing mode, the hull's points, and a number that is no mode.

#include "KeyboardState.h"
#include "Math/Rotation.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ToolViews/CommandsToolView.h"
#include "OpenGL/ToolViews/ToolViewFixtures.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/UCurve.h"
#include "Scene/Elements/Mesh/Hull/ConvexHull.h"
#include "Scene/Elements/Mesh/Hull/SolidDraw.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/Elements/Revoluton.h"
#include "Scene/Elements/SolidTube.h"
#include "Scene/Tools/Array/Array.h"
#include "Scene/Tools/Array/Ender.h"
#include "Scene/Tools/Array/Snake.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

class ToolViewCreationTest : public ToolBoxTest {
protected:
    void SetUp() override
    {
        if (!GLContext::makeCurrent())
            GTEST_FAIL() << "no OpenGL 4.0 core context";
        ToolBoxTest::SetUp();
        savedDrawMode = drawMode;
        drawMode = DrawStroke;
    }

    void TearDown() override
    {
        drawMode = savedDrawMode;
        ToolBoxTest::TearDown();
    }

    static Tool* boxTool(int32_t kind) { return boxView(kind).activeTool; }

    int32_t savedDrawMode = 0;
};

mat34 uniformScale(double s) { return diagonalTransform(s, dvec3()); }

void expectTransformNear(const mat34& actual, const mat34& expected)
{
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(actual.m[i], expected.m[i], 1e-12) << "element " << i;
}

size_t vertexCount(const Tool* tool) { return static_cast<const Mesh*>(tool->element())->verts.size(); }

size_t curvePoints(const Tool* tool) { return static_cast<const Curve*>(tool->element())->points.size(); }

// The default items, told apart by their element.
enum class Item { None, HelixTube, ChainLink, Cube, Sphere, Dodecahedron };

// The boxes a mode fills from empty boxes.
enum Boxes { NO_BOXES = 0, ITEM_BOX = 1, AXIS_BOX = 2, SECTION_BOX = 4 };

struct ModeRow {
    int32_t mode;
    const char* name;
    int32_t toolType;
    int elementKind;
    uint32_t flags;
    int boxes;
    double sectionScale; // the Section box's published scale; 0 without one
    Item item;
    int kind = -1;      // of a snake or array
    int placement = -1; // of a snake or array
};

constexpr int32_t PLAIN = Tool::TypeSimple;
constexpr int32_t SNAKE = Tool::TypeSnake;
constexpr int32_t ARRAY = Tool::TypeArray;
constexpr int32_t ENDER = Tool::TypeEnder;
constexpr uint32_t LIT = 0x740;
constexpr int AS = AXIS_BOX | SECTION_BOX;
constexpr int IA = ITEM_BOX | AXIS_BOX;

// clang-format off
const ModeRow MODE_ROWS[] = {
    {10, "Torus", PLAIN, ElementKindTube, LIT, AS, 0.5, Item::None},
    {11, "Chainlink", PLAIN, ElementKindTube, LIT, AS, 0.8, Item::None},
    {12, "Helix", PLAIN, ElementKindSolidTube, LIT, AS, 0.5, Item::None},
    {13, "Profile", PLAIN, ElementKindMesh, LIT, NO_BOXES, 0, Item::None},
    {22, "Curve", PLAIN, ElementKindCurve, LIT, NO_BOXES, 0, Item::None},
    {23, "RevolutonDraw", PLAIN, ElementKindRevoluton, LIT, SECTION_BOX, 1, Item::None},
    {24, "Fan", PLAIN, ElementKindMesh, 0x400, NO_BOXES, 0, Item::None},
    {25, "Tube", PLAIN, ElementKindTube, LIT, AS, 1, Item::None},
    {26, "TubeDraw", PLAIN, ElementKindTube, LIT, SECTION_BOX, 1, Item::None},
    {27, "SolidTube", PLAIN, ElementKindSolidTube, LIT, AS, 1, Item::None},
    {28, "SolidTubeDraw", PLAIN, ElementKindSolidTube, LIT, SECTION_BOX, 1, Item::None},
    {29, "Snake", SNAKE, ElementKindUCurve, LIT, IA, 0, Item::HelixTube, 0, 1},
    {30, "SnakeChain", SNAKE, ElementKindUCurve, LIT, IA, 0, Item::ChainLink, 1, 1},
    {31, "SnakeZipper", SNAKE, ElementKindUCurve, LIT, IA, 0, Item::Cube, 2, 1},
    {32, "SnakeDraw", SNAKE, ElementKindUCurve, LIT, ITEM_BOX, 0, Item::Sphere, 0, 0},
    {33, "SnakeArrayDraw", SNAKE, ElementKindUCurve, LIT, ITEM_BOX, 0, Item::HelixTube, 0, 1},
    {34, "SnakeChainDraw", SNAKE, ElementKindUCurve, LIT, ITEM_BOX, 0, Item::ChainLink, 1, 1},
    {35, "SnakeZipperDraw", SNAKE, ElementKindUCurve, LIT, ITEM_BOX, 0, Item::Sphere, 2, 1},
    {37, "Hull", PLAIN, ElementKindMesh, 0x540, ITEM_BOX, 0, Item::Dodecahedron},
    {38, "SolidDraw", PLAIN, ElementKindMesh, 0x400, ITEM_BOX, 0, Item::Dodecahedron},
    {39, "Array", ARRAY, ElementKindUCurve, LIT, IA, 0, Item::Cube, 0, 1},
    {40, "Chain", ARRAY, ElementKindUCurve, LIT, IA, 0, Item::ChainLink, 1, 1},
    {41, "Zipper", ARRAY, ElementKindUCurve, LIT, IA, 0, Item::Cube, 2, 1},
    {42, "ArrayDraw", ARRAY, ElementKindUCurve, LIT, ITEM_BOX, 0, Item::Sphere, 0, 1},
    {43, "ChainDraw", ARRAY, ElementKindUCurve, LIT, ITEM_BOX, 0, Item::ChainLink, 1, 1},
    {44, "ZipperDraw", ARRAY, ElementKindUCurve, LIT, ITEM_BOX, 0, Item::Sphere, 2, 1},
    {45, "EnderDraw", ENDER, ElementKindCurve, LIT, ITEM_BOX, 0, Item::Sphere},
};
// clang-format on

// The Item box's default item: its element, and the scale the box shows it at.
void expectDefaultItem(Item item, const Tool* tool, size_t helixTubeVertices)
{
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->material.flags, LIT);
    const int kind = tool->element()->Type();
    switch (item) {
    case Item::HelixTube:
        EXPECT_EQ(kind, ElementKindMesh);
        EXPECT_EQ(vertexCount(tool), helixTubeVertices);
        break;
    case Item::ChainLink: {
        ASSERT_EQ(kind, ElementKindSolidTube);
        const auto* link = static_cast<const SolidTube*>(tool->element());
        EXPECT_EQ(link->axis->points.size(), 38u) << "a chain-link curve of 32 points";
        EXPECT_EQ(link->section->points.size(), 12u);
        expectTransformNear(link->sectionTransform, uniformScale(double(0.8f))); // the maker takes a float scale
        EXPECT_TRUE(link->ownCaps);
        expectTransformNear(itemToolSlot.transform, uniformScale(1.3));
        break;
    }
    case Item::Cube: EXPECT_EQ(vertexCount(tool), 8u); break;
    case Item::Sphere: EXPECT_EQ(vertexCount(tool), 642u); break;
    case Item::Dodecahedron: EXPECT_EQ(vertexCount(tool), 20u); break;
    case Item::None: break;
    }
    if (item != Item::ChainLink)
        expectTransformNear(itemToolSlot.transform, mat34());
}

// The item pivot: the item box's transform, the quarter turn, and for the ender the step out.
mat34 expectedItemPivot(const ModeRow& row)
{
    mat34 pivot = transformTimesMatrix3(uniformScale(row.item == Item::ChainLink ? 1.3 : 1.0), quarterTurnY);
    if (row.toolType == ENDER)
        pivot = composeTransforms(pivot, translationTransform(dvec3(0, 0, 0.5)));
    return pivot;
}

void expectToolItem(const ModeRow& row, Tool* main)
{
    auto* holder = dynamic_cast<ToolItem*>(main);
    ASSERT_NE(holder, nullptr);
    Tool* item = holder->heldItem();
    ASSERT_NE(item, nullptr);
    EXPECT_NE(item, itemToolSlot.tool) << "a copy of the Item box's tool";
    EXPECT_EQ(item->element(), itemToolSlot.tool->element());
    expectTransformNear(item->pivot, expectedItemPivot(row));
    if (auto* snake = dynamic_cast<Snake*>(main)) {
        EXPECT_EQ(snake->kind, row.kind);
        EXPECT_EQ(snake->placementMode, row.placement);
    } else if (auto* array = dynamic_cast<Array*>(main)) {
        EXPECT_EQ(array->kind, row.kind);
        EXPECT_EQ(array->placementMode, row.placement);
    }
    const auto* axis = static_cast<const Curve*>(main->element());
    if (row.boxes & AXIS_BOX) {
        const auto* derived = static_cast<const UCurve*>(axis);
        EXPECT_EQ(derived->source.object, axisToolSlot.tool->element()) << "derived from the Axis box's curve";
        EXPECT_EQ(derived->detail > 0.0f, true) << "the source's mean segment length";
    } else {
        EXPECT_EQ(axis->points.size(), 0u) << "an empty curve the stroke fills";
    }
}

void expectSweptShape(const ModeRow& row, Tool* main)
{
    const auto* swept = static_cast<const AxisSection*>(main->element());
    EXPECT_EQ(swept->section.object, sectionToolSlot.tool->element());
    if (row.boxes & AXIS_BOX)
        EXPECT_EQ(swept->axis.object, axisToolSlot.tool->element());
    else
        EXPECT_EQ(swept->axis->points.size(), 0u) << "an empty axis the stroke fills";
    expectTransformNear(sectionToolSlot.transform, uniformScale(row.sectionScale));
    const double placement = row.mode == CreationRevolutionDraw ? 2.0 : row.sectionScale;
    expectTransformNear(swept->sectionTransform, uniformScale(placement));
    if (row.elementKind == ElementKindSolidTube)
        EXPECT_TRUE(static_cast<const SolidTube*>(swept)->ownCaps) << "an empty cap-mesh handle";
}

void expectPointSet(const ModeRow& row, Tool* main)
{
    auto* points = dynamic_cast<MeshFromPoints*>(main->element());
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(dynamic_cast<SolidDraw*>(points) != nullptr, row.mode == CreationSolidDraw);
    EXPECT_EQ(dynamic_cast<ConvexHull*>(points) != nullptr, row.mode == CreationHull);
    EXPECT_EQ(points->verts.size(), 0u) << "empty until the first stroke";
    const std::vector<vec3> expected = itemToolSlot.tool->element()->pointList(uniformScale(2.0));
    EXPECT_EQ(std::vector<vec3>(points->points.begin(), points->points.end()), expected);
}

TEST_F(ToolViewCreationTest, EveryModeOnTheToolBoxBuildsItsCompositeFromTheBoxes)
{
    const size_t helixTubeVertices = std::unique_ptr<Mesh>(makeHelixTubeMesh(2, 64, 16))->verts.size();
    ToolView& toolBox = boxView(ToolViewTool);
    for (const ModeRow& row : MODE_ROWS) {
        SCOPED_TRACE(row.name);
        const int32_t steps = history.count();
        toolBox.ReceiveToolCreation(row.mode);

        EXPECT_EQ(history.count(), steps + 1) << "one step";
        EXPECT_EQ(history.last()->name(), std::string("Create ") + row.name);
        const auto* group = dynamic_cast<const SuperCommand*>(history.last());
        ASSERT_TRUE(group && !group->commands.empty());
        EXPECT_EQ(group->commands.back()->kind, CommandSetToolCreation::Kind) << "the mode is recorded last";
        EXPECT_EQ(creationMode, row.mode);

        Tool* main = toolBox.activeTool;
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(mainToolSlot.tool, main);
        EXPECT_EQ(main->type(), row.toolType);
        ASSERT_NE(main->element(), nullptr);
        EXPECT_EQ(main->element()->Type(), row.elementKind);
        EXPECT_EQ(main->material.words, Material::DEFAULT_WORDS);
        EXPECT_EQ(main->material.value, 1.0f);
        EXPECT_EQ(main->material.flags, row.flags);
        EXPECT_TRUE(mat34Equal(main->transform, mat34()));
        EXPECT_TRUE(mat34Equal(main->pivot, mat34()));

        EXPECT_EQ(boxTool(ToolViewItem) != nullptr, (row.boxes & ITEM_BOX) != 0);
        EXPECT_EQ(boxTool(ToolViewAxis) != nullptr, (row.boxes & AXIS_BOX) != 0);
        EXPECT_EQ(boxTool(ToolViewSection) != nullptr, (row.boxes & SECTION_BOX) != 0);
        if (row.boxes & ITEM_BOX)
            expectDefaultItem(row.item, boxTool(ToolViewItem), helixTubeVertices);
        if (row.boxes & SECTION_BOX)
            EXPECT_EQ(curvePoints(boxTool(ToolViewSection)), 24u) << "a circle";
        if (row.mode == CreationTorus || row.mode == CreationTube || row.mode == CreationSolidTube)
            EXPECT_EQ(curvePoints(boxTool(ToolViewAxis)), 24u) << "a circle";

        if (row.toolType != PLAIN)
            expectToolItem(row, main);
        else if (row.sectionScale > 0.0)
            expectSweptShape(row, main);
        else if (row.mode == CreationHull || row.mode == CreationSolidDraw)
            expectPointSet(row, main);
        else if (row.mode != CreationCurve)
            EXPECT_EQ(vertexCount(main), 0u) << "an empty mesh target";
        else
            EXPECT_EQ(curvePoints(main), 0u) << "an empty curve target";
        emptyBoxes();
        resetHistory();
    }
}

// What a creation request changes: the boxes' tools, the Tool box's slot, the Section box's
// published scale and the mode.
struct BoxesState {
    std::vector<Tool*> tools;
    Tool* main;
    mat34 sectionTransform;
    int32_t mode;
};

BoxesState boxesState()
{
    BoxesState state{{}, mainToolSlot.tool, sectionToolSlot.transform, creationMode};
    for (int32_t kind : {ToolViewTool, ToolViewItem, ToolViewAxis, ToolViewSection})
        state.tools.push_back(toolViewOfKind(kind)->activeTool);
    return state;
}

void expectBoxesState(const BoxesState& expected, const char* when)
{
    const BoxesState now = boxesState();
    EXPECT_EQ(now.tools, expected.tools) << when;
    EXPECT_EQ(now.main, expected.main) << when;
    SCOPED_TRACE(when);
    expectTransformNear(now.sectionTransform, expected.sectionTransform);
    EXPECT_EQ(now.mode, expected.mode) << when;
}

// One request is one step, its members in order with the mode last; one undo brings back the boxes'
// tools, the Section box's scale and the mode from before, and redo the same new objects. Torus on
// filled Tool and Section boxes empties the Tool box, then makes the axis, the section (shown at
// 0.5) and the tube; an array on empty boxes makes the default item, the axis, the item's copy in
// its own group and the composite with its item.
TEST_F(ToolViewCreationTest, OneUndoTakesTheWholeCreationBack)
{
    struct Case {
        int32_t mode;
        bool filledBoxes; // a cube in the Tool and Section boxes
        std::vector<std::string> members;
    };
    const Case cases[] = {
        {CreationTorus,
         true,
         {"Object Delete", "Set Active Tool",                           // Tool box emptied
          "Register Tool Creation", "Set Active Tool",                  // axis
          "Register Tool Creation", "Object Delete", "Set Active Tool", // section
          "Set Active Tool Transform",                                  // shown at 0.5
          "Register Tool Creation", "Set Active Tool",                  // tube
          "Set Tool Creation"}},
        {CreationArray,
         false,
         {"Register Tool Creation", "Set Active Tool",        // cube
          "Register Tool Creation", "Set Active Tool",        // circle
          "Clone Tool", "Register Tool Creation", "Set Item", // array
          "Set Active Tool", "Set Tool Creation"}},
    };
    ToolView& toolBox = boxView(ToolViewTool);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        if (c.filledBoxes) {
            toolBox.ReceiveSimpleTool(13, false, nullptr, mat34());
            boxView(ToolViewSection).ReceiveSimpleTool(13, false, nullptr, mat34());
            ASSERT_EQ(creationMode, CreationReadyTool);
        }
        const BoxesState before = boxesState();

        toolBox.ReceiveToolCreation(c.mode);
        EXPECT_EQ(lastGroupMembers(), c.members);
        const BoxesState after = boxesState();
        EXPECT_EQ(after.mode, c.mode);

        history.moveTo(history.index - 1);
        expectBoxesState(before, "undone");
        history.moveTo(history.index + 1);
        expectBoxesState(after, "redone");
        emptyBoxes();
        resetHistory();
    }
}

// On the Item box Torus makes a finished tube and Helix the helix mesh; no other box and not the
// mode change.
TEST_F(ToolViewCreationTest, TheItemBoxGetsAFinishedObjectAndNothingElseChanges)
{
    ToolView& item = boxView(ToolViewItem);
    creationMode = CreationReadyTool;
    item.ReceiveToolCreation(CreationTorus);
    ASSERT_NE(item.activeTool, nullptr);
    ASSERT_EQ(item.activeTool->element()->Type(), ElementKindTube);
    const auto* torus = static_cast<const AxisSection*>(item.activeTool->element());
    EXPECT_EQ(torus->axis->points.size(), 24u);
    EXPECT_EQ(torus->section->points.size(), 24u);
    expectTransformNear(torus->sectionTransform, uniformScale(0.5));
    EXPECT_EQ(item.activeTool->material.flags, LIT);
    for (int32_t kind : {ToolViewTool, ToolViewAxis, ToolViewSection})
        EXPECT_EQ(boxTool(kind), nullptr);
    EXPECT_EQ(creationMode, CreationReadyTool);
    EXPECT_EQ(lastGroupMembers().back(), "Set Active Tool") << "no mode recorded";

    item.ReceiveToolCreation(CreationHelix);
    ASSERT_EQ(item.activeTool->element()->Type(), ElementKindMesh) << "not a swept tube";
    EXPECT_EQ(vertexCount(item.activeTool), std::unique_ptr<Mesh>(makeHelixTubeMesh(2, 64, 16))->verts.size());
    EXPECT_EQ(creationMode, CreationReadyTool);
}

// Helix on the Axis, Section and Alpha boxes builds nothing: the step is there, empty.
TEST_F(ToolViewCreationTest, TheCurveAndAlphaBoxesBuildNoHelix)
{
    for (int32_t kind : {ToolViewAxis, ToolViewSection, ToolViewAlpha}) {
        SCOPED_TRACE(kind);
        const int32_t steps = history.count();
        boxView(kind).ReceiveToolCreation(CreationHelix);
        EXPECT_EQ(history.count(), steps + 1);
        EXPECT_EQ(history.last()->name(), "Create Helix");
        EXPECT_TRUE(lastGroupMembers().empty());
        EXPECT_EQ(boxTool(kind), nullptr);
        EXPECT_EQ(creationMode, 0);
    }
}

// A mesh in the Axis box is no axis: Tube replaces it by a circle and sweeps that.
TEST_F(ToolViewCreationTest, TubeReplacesAMeshInTheAxisBoxByACircle)
{
    boxView(ToolViewAxis).ReceiveSimpleTool(13, false, nullptr, mat34());
    boxView(ToolViewTool).ReceiveToolCreation(CreationTube);
    Tool* axis = boxTool(ToolViewAxis);
    ASSERT_TRUE(axis->isSingleCurve());
    EXPECT_EQ(curvePoints(axis), 24u);
    const auto* tube = static_cast<const AxisSection*>(boxTool(ToolViewTool)->element());
    EXPECT_EQ(tube->axis.object, axis->element());
}

// An array copies the Item box's tool; with Control held the box first gets a new cube.
TEST_F(ToolViewCreationTest, ControlGivesTheArrayTheDefaultItem)
{
    ToolView& item = boxView(ToolViewItem);
    item.ReceiveSimpleTool(14, false, nullptr, mat34()); // an octahedron
    Tool* octahedron = item.activeTool;
    ToolView& toolBox = boxView(ToolViewTool);
    toolBox.ReceiveToolCreation(CreationArray);
    EXPECT_EQ(item.activeTool, octahedron);
    EXPECT_EQ(toolBox.activeTool->heldItem()->element(), octahedron->element());

    keyboardState.keys[KeyControl].current = 1;
    toolBox.ReceiveToolCreation(CreationArray);
    ASSERT_NE(item.activeTool, octahedron);
    EXPECT_EQ(vertexCount(item.activeTool), 8u) << "a cube";
    EXPECT_EQ(toolBox.activeTool->heldItem()->element(), item.activeTool->element());
}

// "DrawSpline" makes the empty curves control-point splines, every other drawing mode plain curves.
TEST_F(ToolViewCreationTest, TheSplineDrawingModeMakesSplineTargets)
{
    struct Case {
        int32_t drawing;
        int32_t mode;
        int kind;
    };
    ToolView& toolBox = boxView(ToolViewTool);
    for (const Case& c :
         {Case{DrawSpline, CreationCurve, ElementKindSpline}, Case{DrawSpline, CreationArrayDraw, ElementKindUSpline},
          Case{DrawSpline, CreationEnderDraw, ElementKindSpline}, Case{DrawSpline, CreationTubeDraw, ElementKindSpline},
          Case{DrawFree, CreationCurve, ElementKindCurve}, Case{DrawControl, CreationArrayDraw, ElementKindUCurve}}) {
        SCOPED_TRACE(std::to_string(c.drawing) + " " + std::to_string(c.mode));
        drawMode = c.drawing;
        toolBox.ReceiveToolCreation(c.mode);
        const Element* target = toolBox.activeTool->element();
        if (c.mode == CreationTubeDraw)
            target = static_cast<const AxisSection*>(target)->axis.object;
        EXPECT_EQ(target->Type(), c.kind);
    }
}

// Hull over a group takes a dodecahedron; over a single object it takes the object's points under
// twice the box's 3 x 3 part, at the box's own place (the translation is not doubled).
TEST_F(ToolViewCreationTest, HullKeepsTheItemsPointsAtTwiceItsScale)
{
    ToolView& item = boxView(ToolViewItem);
    Tool* group = newTool();
    group->addChild(newTool(Shared<Element>(makeCubeMesh(true))));
    item.ReceiveSimpleTool(0, false, group, mat34());
    ToolView& toolBox = boxView(ToolViewTool);
    toolBox.ReceiveToolCreation(CreationHull);
    EXPECT_NE(item.activeTool, group);
    EXPECT_EQ(vertexCount(item.activeTool), 20u) << "a dodecahedron";
    EXPECT_EQ(static_cast<MeshFromPoints*>(toolBox.activeTool->element())->points.size(), 20u);

    mat34 shown = diagonalTransform(0.5, dvec3(32, 0, 0));
    item.ReceiveSimpleTool(13, false, nullptr, shown);
    const mat34 slot = itemToolSlot.transform;
    ASSERT_NE(slot.translation().x, 0.0) << "the box stands off the centre";
    toolBox.ReceiveToolCreation(CreationHull);
    mat34 expected = slot;
    expected.setLinear(scaledMatrix(slot.linear(), 2.0));
    const std::vector<vec3> corners = item.activeTool->element()->pointList(expected);
    const auto* hull = static_cast<MeshFromPoints*>(toolBox.activeTool->element());
    EXPECT_EQ(std::vector<vec3>(hull->points.begin(), hull->points.end()), corners);
}

// A number that names no mode stops the program.
TEST_F(ToolViewCreationTest, ANumberThatIsNoModeStops)
{
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    for (int mode : {14, 36, 46})
        EXPECT_DEATH(boxView(ToolViewTool).ReceiveToolCreation(mode), "!name.empty\\(\\)");
}

} // namespace
} // namespace tav::test
