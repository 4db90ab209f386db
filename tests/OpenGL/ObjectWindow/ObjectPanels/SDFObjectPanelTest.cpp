// The SDF object's parameter section: the array keeps its spacing when the shape is resized (and
// never divides by a zero size), the commit of an edit, the operation buttons and the shape combo
// of a code it does not offer.

#include "OpenGL/ObjectWindow/ObjectPanels/SDFObjectPanel.h"

#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ClipMirroring.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelFixture.h"
#include "Scene/Tools/SDFTool/SDFCommands.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tav::test {
namespace {

// A unit box with a different step on each axis, so a rescale applied to the wrong axis shows up
// in the values.
SDFPrimitive boxWithArray(std::array<uint8_t, 3> counts)
{
    SDFPrimitive p;
    p.shape = 2;
    p.dims = vec3(1, 1, 1);
    p.arrayKind = SDFPrimitive::LINEAR_ARRAY;
    p.arrayCount = counts;
    p.arrayStep = vec3(3, 4, 5);
    return p;
}

TEST(SDFArraySpacingTest, DoublingABoxAlongXHalvesOnlyTheXStepOfItsArray)
{
    const SDFPrimitive before = boxWithArray({3, 1, 1});
    SDFPrimitive edited = before;
    edited.dims.x = 2;
    // A step is measured in sizes of the shape, so it is scaled by old size over new: 3 * 1 / 2 =
    // 1.5. The distance between copies stays the same, as 1 * 3 equals 2 * 1.5.
    keepArraySpacing(before, edited);
    EXPECT_FLOAT_EQ(edited.arrayStep.x, 1.5f);
    EXPECT_EQ(edited.arrayStep.y, 4.0f);
    EXPECT_EQ(edited.arrayStep.z, 5.0f);
}

TEST(SDFArraySpacingTest, AFlatShapeKeepsEveryStepFinite)
{
    // The copies run along z, the axis whose size goes to zero, so the step at risk is the one the
    // array really uses.
    SDFPrimitive before = boxWithArray({1, 1, 3});
    before.shape = 1; // ellipsoid, whose Z may be 0
    SDFPrimitive flat = before;
    flat.dims.z = 0;
    // The factor would be 1 / 0 here, and 0 / 1 on the way back below, which would wipe the step
    // out. Both times the 5 has to survive.
    keepArraySpacing(before, flat);
    EXPECT_EQ(flat.arrayStep.z, 5.0f) << "no rescale against a zero size";
    SDFPrimitive grown = flat;
    grown.dims.z = 1;
    keepArraySpacing(flat, grown);
    EXPECT_EQ(grown.arrayStep.z, 5.0f) << "nor from one";
    flat.shellMode = SDFPrimitive::OUTER_SHELL;
    flat.shellThickness = 0.1f;
    // With a shell, the fit divides the outer size by the shape's own size, which is zero along z.
    fitLinearArraySteps(flat);
    EXPECT_EQ(flat.arrayStep.z, 5.0f) << "no fit against a zero size";

    SDFPrimitive ring = before;
    ring.arrayKind = 4; // about Y: the radius follows z
    ring.circularCount = 6;
    ring.arrayRadius = 2;
    SDFPrimitive flatRing = ring;
    flatRing.dims.z = 0;
    // Scaling the radius by 1 / 0 would make it infinite, so it keeps its 2.
    keepArraySpacing(ring, flatRing);
    EXPECT_EQ(flatRing.arrayRadius, 2.0f);
    EXPECT_TRUE(std::isfinite(flatRing.arrayStep.x) && std::isfinite(flatRing.arrayStep.y));
}

TEST(SDFArraySpacingTest, ACircularArrayScalesItsRadiusAlongItsKindsAxis)
{
    SDFPrimitive before = boxWithArray({1, 1, 1});
    before.arrayKind = 2; // about X: y
    before.circularCount = 4;
    before.arrayRadius = 3;
    SDFPrimitive edited = before;
    edited.dims.y = 3;
    // The radius is scaled by the old size over the new one along y: 3 * 1 / 3 = 1.
    keepArraySpacing(before, edited);
    EXPECT_FLOAT_EQ(edited.arrayRadius, 1.0f);
    edited = before;
    edited.dims.x = 3;
    keepArraySpacing(before, edited);
    EXPECT_EQ(edited.arrayRadius, 3.0f) << "x is not the axis of an array about X";
}

TEST(SDFArraySpacingTest, FittingTheStepsToAShellSpacesTheCopiesByTheShellAndKeepsThemWithoutOne)
{
    SDFPrimitive p = boxWithArray({3, 1, 1});
    // With S equal to B the formula below would give a step of 0 and pile the copies up, so the
    // steps must be left as they are.
    fitLinearArraySteps(p);
    EXPECT_EQ(p.arrayStep, vec3(3, 4, 5)) << "without shell S equals B";
    p.shellMode = SDFPrimitive::OUTER_SHELL;
    p.shellThickness = 0.5f;
    fitLinearArraySteps(p);
    // S is the size with the shell and B the size of the shape alone. The step is the excess as a
    // fraction of B, so an S of 3 over a B of 2 would give 0.5.
    const double S = p.bounds(true, true).size().x, B = p.localBounds().size().x;
    EXPECT_FLOAT_EQ(p.arrayStep.x, float((S / B - 1) / 1.0));
    EXPECT_EQ(p.arrayStep.y, 4.0f) << "one copy along y";
}

TEST(SDFClipMirrorTest, OnlyTheMovedComponentsMirrorAndTheLowerCornerWins)
{
    vec3 low(-0.3f, -1, -1), high(1, 1, 1);
    // The old corners come first and the new ones are changed in place. Only low.x moved, from -1
    // to -0.3, so high.x becomes 0.3 while y and z stay.
    mirrorClipRanges(vec3(-1, -1, -1), vec3(1, 1, 1), low, high);
    EXPECT_EQ(high, vec3(0.3f, 1, 1));

    low = vec3(-1, -1, -1);
    high = vec3(1, 0.5f, 1);
    // The other direction: high.y moved from 1 to 0.5, which brings low.y to -0.5.
    mirrorClipRanges(vec3(-1, -1, -1), vec3(1, 1, 1), low, high);
    EXPECT_EQ(low, vec3(-1, -0.5f, -1));
}

TEST(SDFShapeComboTest, ACodeTheComboDoesNotOfferPreviewsItsNumber)
{
    EXPECT_EQ(sdfShapePreview(7), "Capsule");
    EXPECT_EQ(sdfShapePreview(13), "Bezier");
    // A code without an entry is shown as its digits, so an object carrying one can still be
    // displayed.
    for (int code : {6, 8, 9, 200})
        EXPECT_EQ(sdfShapePreview(code), std::to_string(code));
}

TEST(SDFOperationButtonsTest, TheLastCheckedButtonGivesTheCode)
{
    std::array<uiButton, 9> buttons = {
        uiButton("a", 0, 1, 1), uiButton("b", 0, 1, 1), uiButton("c", 0, 1, 1), uiButton("d", 0, 1, 1),
        uiButton("e", 0, 1, 1), uiButton("f", 0, 1, 1), uiButton("g", 0, 1, 1), uiButton("h", 0, 1, 1),
        uiButton("i", 0, 1, 1)};
    std::array<uiButton*, 9> row{};
    // A button's place in the row is its operation code, so the order of the pointers matters.
    for (size_t i = 0; i < row.size(); ++i) {
        buttons[i].checkable = true;
        row[i] = &buttons[i];
    }
    EXPECT_EQ(lastCheckedOperation(row), -1);
    // The chained assignment checks 5 first and 2 after it, yet 5 is expected: the place in the
    // row decides, not the order of checking.
    buttons[2].checked = buttons[5].checked = true;
    EXPECT_EQ(lastCheckedOperation(row), 5) << "several clicks in a frame: the last one";
}

class SDFObjectPanelTest : public PanelTest {
protected:
    SDFTool* addSDF(uint8_t shape)
    {
        SDFPrimitive p;
        p.shape = shape;
        p.dims = vec3(1, 1, 1);
        // The code whose button is SDFAdd, which the frame tests below look for.
        p.operation = 1;
        auto* tool = static_cast<SDFTool*>(root->addChild(new SDFTool(p, mat34(), mat34(), Material())));
        return tool;
    }
};

TEST_F(SDFObjectPanelTest, AnEditBecomesOneGroupOfTheMaskAndTheSavesOfTheLinkedCopiesOfItsShape)
{
    SDFTool* tool = addSDF(2);
    SDFTool* sameShape = addSDF(2);
    SDFTool* otherShape = addSDF(0);
    tool->link(sameShape);
    tool->link(otherShape);
    for (Tool* t : {static_cast<Tool*>(tool), static_cast<Tool*>(sameShape), static_cast<Tool*>(otherShape)})
        t->flags |= Tool::FlagSelected;
    resetHistory();

    SDFPrimitive edited = tool->primitive;
    // Two fields are edited, so the mask further down has two entries.
    edited.dims.y = 2;
    edited.shellMode = 1;
    const SDFPrimitive otherBefore = otherShape->primitive;
    // The third tool is linked and selected too, but has another shape, so it gets no save. That
    // leaves the mask and two saves, three commands in all.
    commitSDFParameters(*tool, edited, true);

    ASSERT_EQ(history.commands.size(), 1u);
    auto* group = static_cast<SuperCommand*>(history.commands.front().get());
    ASSERT_TRUE(group->isSuper());
    EXPECT_EQ(group->label, "SDF Parameters");
    ASSERT_EQ(group->commands.size(), 3u) << "the mask, then one save for each box";
    const auto* mask = dynamic_cast<CommandSDFParametersMask*>(group->commands[0].get());
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->mask, (std::deque<uint8_t>{2, 22}));
    EXPECT_EQ(tool->primitive.dims.y, 2.0f);
    EXPECT_EQ(sameShape->primitive.shellMode, 1);
    EXPECT_EQ(otherShape->primitive.differences(otherBefore), std::deque<int>{}) << "another shape is untouched";

    // One undo takes back both edited tools, since the saves share one group.
    history.undo();
    EXPECT_EQ(tool->primitive.dims.y, 1.0f);
    EXPECT_EQ(sameShape->primitive.shellMode, 0);

    resetHistory();
    // Committing the object's own values leaves no differences, and then not even an empty group
    // may be pushed.
    commitSDFParameters(*tool, tool->primitive, true);
    EXPECT_TRUE(history.commands.empty()) << "nothing differs";
    // Copied afresh, because the old copy still holds the dims.y of 2 and the shell that were
    // undone.
    edited = tool->primitive;
    edited.dims.x = 3;
    commitSDFParameters(*tool, edited, false);
    EXPECT_EQ(sameShape->primitive.dims.x, 1.0f) << "the flag off edits the object alone";
}

TEST_F(SDFObjectPanelTest, FramesOfTheSectionChangeNothingByThemselvesEvenForAShapeTheComboLacks)
{
    // Shape 2 is a box, and 8 is a code the combo does not offer. For the latter, a combo that
    // wrote its selection back would change the shape just by being drawn.
    for (uint8_t shape : {uint8_t(2), uint8_t(8)}) {
        SDFTool* tool = addSDF(shape);
        resetHistory();
        const SDFPrimitive before = tool->primitive;
        for (int i = 0; i < 3; ++i)
            sectionFrame([&](int& counter) { drawSDFObjectPanel(*tool, counter); });
        EXPECT_TRUE(history.commands.empty()) << "shape " << int(shape);
        EXPECT_EQ(tool->primitive.differences(before), std::deque<int>{});
        EXPECT_TRUE(UI::instance().SDFAdd->isChecked()) << "the button of the object's operation";
    }
}

TEST_F(SDFObjectPanelTest, EachOperationButtonGivesItsCodeAndQueuesNothing)
{
    uiActionQueue.clear();
    const std::array<uiButton*, 9> buttons = sdfOperationButtons();
    // The order goes down as well as up: after 5, a click on 0 gives 0 only if button 5 was
    // unchecked, because the last checked place wins.
    for (int code : {5, 0, 8, 1}) {
        buttons[size_t(code)]->click();
        EXPECT_EQ(lastCheckedOperation(buttons), code);
        // The buttons act as a radio group, so a second click must not uncheck the only one and
        // leave the result at -1.
        buttons[size_t(code)]->click();
        EXPECT_EQ(lastCheckedOperation(buttons), code) << "a click on the checked button keeps it";
    }
    EXPECT_TRUE(uiActionQueue.empty());
}

TEST_F(SDFObjectPanelTest, AnotherObjectsOperationChecksItsButtonWithoutChangingEither)
{
    SDFTool* first = addSDF(0);
    SDFTool* second = addSDF(0);
    // Differs from the first object's 1, so the shared buttons have to change between the two
    // frames below.
    second->primitive.operation = 8;
    resetHistory();
    sectionFrame([&](int& counter) { drawSDFObjectPanel(*first, counter); });
    // The same buttons serve both objects. SDFAdd is still checked from the frame before, and it
    // must be replaced by the second object's own code, not taken as an edit of that object.
    sectionFrame([&](int& counter) { drawSDFObjectPanel(*second, counter); });
    EXPECT_TRUE(UI::instance().SDFDeflate->isChecked());
    EXPECT_FALSE(UI::instance().SDFAdd->isChecked());
    EXPECT_EQ(first->primitive.operation, 1);
    EXPECT_EQ(second->primitive.operation, 8);
    EXPECT_TRUE(history.commands.empty());
}

} // namespace
} // namespace tav::test
