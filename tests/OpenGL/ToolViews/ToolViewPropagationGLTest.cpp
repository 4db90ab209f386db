// How a part box's new tool and its transform reach the main tool, on real tubes, tool items and
// point sets in the Tool box: a table of box kind by creation mode, the faults of a curve box
// holding the SDF map and of a tool item loaded without item, and the Section box's placement.

#include "OpenGL/ToolViews/ToolViewFixtures.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/Curve/UCurve.h"
#include "Scene/Elements/Mesh/Hull/MeshFromPoints.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/Elements/Tube.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// Each test puts a main tool into the Tool box, gives a part box a tool and then looks at what
// changed in the main tool, mostly by comparing element addresses.
class ToolViewPropagationTest : public ToolBoxTest {
protected:
    void SetUp() override
    {
        if (!GLContext::makeCurrent())
            GTEST_FAIL() << "no OpenGL 4.0 core context";
        ToolBoxTest::SetUp();
    }

    // Each call makes a separate curve, so a tube's axis and section can be told apart by address.
    static Shared<Curve> circle() { return Shared<Curve>(makeRegularPolygonCurve(24, false, 0.0f, 6.2831853f)); }

    // The Tool box holds the main tool in the creation mode (as a creation mode leaves it).
    void giveMainTool(Tool* main, int32_t mode)
    {
        // Code 0 makes no tool of its own, so the box takes the given one. The mode is written
        // afterwards because receiving a tool on the Tool box can set the mode itself, as code 2
        // does with mode 1.
        boxView(ToolViewTool).ReceiveSimpleTool(0, false, main, mat34());
        creationMode = mode;
    }

    // The tool's shared handle owns the tube; the pointer handed out is only borrowed and is valid
    // as long as the tool keeps that element.
    static Tool* tubeTool(Tube*& tube)
    {
        tube = new Tube(circle(), circle(), mat34());
        return newTool(Shared<Element>(tube));
    }
};

// What the main tool is built from: a tube with axis and section, a tool item along a curve or
// along a UCurve, or a plain tool whose element is a point set.
enum class MainKind { Tube, CurveItem, UCurveItem, PointSet };

// One row gives a part box, the creation mode and the main tool; rows with reaches false matter as
// much, since there the main tool must keep its old part.
struct Propagation {
    int32_t box;
    int32_t mode;
    MainKind main;
    bool reaches; // the part reaches the main tool
};

// clang-format off
const Propagation PROPAGATIONS[] = {
    {ToolViewAxis, 10, MainKind::Tube, true},        {ToolViewAxis, 25, MainKind::Tube, true},
    {ToolViewAxis, 27, MainKind::Tube, true},        {ToolViewAxis, 26, MainKind::Tube, false},
    {ToolViewAxis, 23, MainKind::Tube, false},       {ToolViewAxis, 1, MainKind::Tube, false},
    {ToolViewAxis, 29, MainKind::CurveItem, true},   {ToolViewAxis, 41, MainKind::UCurveItem, true},
    {ToolViewAxis, 42, MainKind::UCurveItem, false}, {ToolViewAxis, 32, MainKind::CurveItem, false},
    {ToolViewSection, 12, MainKind::Tube, true},     {ToolViewSection, 23, MainKind::Tube, true},
    {ToolViewSection, 26, MainKind::Tube, true},     {ToolViewSection, 28, MainKind::Tube, true},
    {ToolViewSection, 29, MainKind::Tube, false},    {ToolViewSection, 1, MainKind::Tube, false},
    {ToolViewItem, 30, MainKind::CurveItem, true},   {ToolViewItem, 45, MainKind::CurveItem, true},
    {ToolViewItem, 36, MainKind::CurveItem, false},  {ToolViewItem, 25, MainKind::CurveItem, false},
    {ToolViewItem, 37, MainKind::PointSet, true},    {ToolViewItem, 38, MainKind::PointSet, true},
    {ToolViewItem, 42, MainKind::PointSet, false},
};
// clang-format on

TEST_F(ToolViewPropagationTest, APartBoxsToolReachesTheMainToolWhereTheModeBuildsFromIt)
{
    for (const Propagation& row : PROPAGATIONS) {
        SCOPED_TRACE("box " + std::to_string(row.box) + ", mode " + std::to_string(row.mode));
        // These stay null in the rows that do not use them, and the checks below rely on that to
        // tell the kinds of main tool apart.
        Tube* tube = nullptr;
        MeshFromPoints* points = nullptr;
        Tool* main = nullptr;
        Tool* heldItem = nullptr;
        switch (row.main) {
        case MainKind::Tube: main = tubeTool(tube); break;
        case MainKind::CurveItem:
        case MainKind::UCurveItem: {
            heldItem = newTool();
            // The temporary handle from circle() is gone at the end of this statement, so the item
            // needs a clone that lives on. The UCurve starts with an empty curve handle.
            Element* axis = row.main == MainKind::CurveItem ? static_cast<Element*>(circle().object->clone())
                                                             : new UCurve(Shared<Curve>(), 0.0f);
            auto* array = new ArrayItem(heldItem);
            array->setSharedElement(Shared<Element>(axis));
            main = array;
            break;
        }
        case MainKind::PointSet:
            points = new MeshFromPoints();
            main = newTool(Shared<Element>(points));
            break;
        }
        giveMainTool(main, row.mode);
        // The addresses are noted before the part box acts, as the checks compare identity and not
        // content.
        const Element* axisBefore = tube ? tube->axis.object : nullptr;
        const Element* sectionBefore = tube ? tube->section.object : nullptr;
        const Element* mainElementBefore = main->element();
        ToolView& toolBox = boxView(ToolViewTool);
        // Placing the main tool may itself have marked the box, so the counter is cleared; a value
        // above 0 at the end then comes from the part box.
        toolBox.pendingRenders = 0;

        ToolView& part = boxView(row.box);
        // Code 13 makes a cube mesh with 8 vertices for the Item box, code 30 a curve of 24 points
        // for the Axis and Section boxes.
        part.ReceiveSimpleTool(row.box == ToolViewItem ? 13 : 30, false, nullptr, mat34());
        Element* partElement = part.activeTool->element();
        if (row.box == ToolViewAxis && row.main == MainKind::Tube) {
            // On success the tube shares the part's element and copies its normalisation offset
            // and scale; otherwise it must not hold that element at all.
            EXPECT_EQ(tube->axis.object == partElement, row.reaches);
            if (row.reaches) {
                EXPECT_EQ(tube->normOffset, partElement->normOffset);
                EXPECT_EQ(tube->normScale, partElement->normScale);
            }
        } else if (row.box == ToolViewAxis) {
            const bool replaced = main->element() != mainElementBefore;
            EXPECT_EQ(replaced, row.reaches);
            if (row.reaches && row.main == MainKind::CurveItem)
                EXPECT_EQ(main->element(), partElement) << "the curve is shared";
            // Here the element is replaced but remains a UCurve, unlike the curve item above,
            // which takes over the part's own curve.
            if (row.reaches && row.main == MainKind::UCurveItem)
                EXPECT_EQ(main->element()->Type(), ElementKindUCurve);
        } else if (row.box == ToolViewSection) {
            EXPECT_EQ(tube->section.object == partElement, row.reaches);
            EXPECT_EQ(tube->axis.object, axisBefore);
        } else if (row.main == MainKind::PointSet) {
            // The set was created without points, so 0 means that nothing arrived.
            EXPECT_EQ(points->points.size(), row.reaches ? 8u : 0u) << "the cube's corners";
        } else {
            Tool* newItem = main->heldItem();
            EXPECT_EQ(newItem != heldItem, row.reaches);
            if (row.reaches) {
                // The main tool gets an item of its own that only shares the element with the
                // box's tool. Two owners of one tool would delete it twice.
                EXPECT_NE(newItem, part.activeTool);
                EXPECT_EQ(newItem->element(), partElement);
                // The item's pivot is the Item slot's transform combined with a quarter turn about
                // Y, not the slot's transform alone.
                EXPECT_TRUE(mat34Equal(newItem->pivot, transformTimesMatrix3(itemToolSlot.transform, quarterTurnY)));
            }
        }
        if (sectionBefore && row.box != ToolViewSection)
            EXPECT_EQ(tube->section.object, sectionBefore);
        // This holds for the rows with reaches false as well: the Tool box is marked even when its
        // tool keeps its parts.
        EXPECT_EQ(toolBox.pendingRenders > 0, true) << "a part box's tool marks the Tool box changed";
        // Every row has to start from empty boxes, mode 0 and a history without the commands of
        // the row before.
        emptyBoxes();
        resetHistory();
    }
}

// The SDF map, which a curve box's palette offers, reaches no tube: it is no curve.
TEST_F(ToolViewPropagationTest, TheSDFMapInACurveBoxLeavesTheTubeAsItIs)
{
    Tube* tube = nullptr;
    giveMainTool(tubeTool(tube), CreationTube);
    const Element* axis = tube->axis.object;
    const Element* section = tube->section.object;
    // Code 58 makes the SDF map tool. Both curve boxes get it, because axis and section reach the
    // tube separately.
    boxView(ToolViewAxis).ReceiveSimpleTool(58, false, nullptr, mat34());
    boxView(ToolViewSection).ReceiveSimpleTool(58, false, nullptr, mat34());
    EXPECT_EQ(tube->axis.object, axis);
    EXPECT_EQ(tube->section.object, section);
    // The box itself still accepts the map; only the step on to the tube is left out.
    EXPECT_TRUE(boxView(ToolViewAxis).activeTool->isSDFMapTool());
}

// A tool item loaded without its item: moving the Item box or changing its material touches no
// item that is not there, and leaves the main tool as it was.
TEST_F(ToolViewPropagationTest, AToolItemWithoutItemIsLeftAlone)
{
    auto* array = new ArrayItem(nullptr);
    array->setSharedElement(Shared<Element>(makeRegularPolygonCurve(6, true, 0.0f, 6.2831853f)));
    giveMainTool(array, CreationArray);
    ToolView& item = boxView(ToolViewItem);
    item.ReceiveSimpleTool(13, false, nullptr, mat34());
    ASSERT_NE(array->heldItem(), nullptr) << "the Item box's tool became its item";
    // Receiving the tool was recorded as one group, so a single step back takes the item out again
    // and leaves the array without one.
    history.moveTo(history.index - 1);
    ASSERT_EQ(array->heldItem(), nullptr);
    // Written directly, not through ReceiveSimpleTool, which would hand the array an item again.
    // The slot is set to the same tool so that box and slot agree.
    item.activeTool = newTool(Shared<Element>(makeCubeMesh(true)));
    itemToolSlot.tool = item.activeTool;
    // This copy shows whether the material meant for the absent item landed on the array itself
    // instead.
    const Material before = array->material;
    item.mouseWheel(1.0f);
    Material red;
    red.words = {0xFFF80000u, 0x00000000u, 0x00000000u, 0xFFF80000u};
    item.receiveMaterial(red, Material::MaskChannels);
    EXPECT_EQ(array->heldItem(), nullptr);
    EXPECT_EQ(array->material.words, before.words);
}

// The Section box places the main tube's section by its tool's local matrix and its preview.
TEST_F(ToolViewPropagationTest, TheSectionBoxPlacesTheTubesSection)
{
    Tube* tube = nullptr;
    giveMainTool(tubeTool(tube), CreationSolidTube);
    ToolView& section = boxView(ToolViewSection);
    section.ReceiveSimpleTool(30, false, nullptr, mat34());
    // Setting the transform does not notify anyone; the wheel step below is what carries it to the
    // slot and the tube. The offset of 2 along Z makes a local matrix left out of the product
    // visible.
    section.activeTool->transform.setTranslation(dvec3(0, 0, 2));
    section.mouseWheel(5.0f);
    // The expected matrix is computed after the wheel step, since that step changes the camera
    // whose preview matrix enters the product.
    const mat34 expected =
        composeTransforms(section.activeTool->localMatrix(), section.camera.previewMatrix(section.previewWidth()));
    // The slot and the tube each keep a copy of the placement, so both are compared.
    EXPECT_TRUE(mat34Equal(sectionToolSlot.transform, expected));
    EXPECT_TRUE(mat34Equal(tube->sectionTransform, expected));
}

} // namespace
} // namespace tav::test
