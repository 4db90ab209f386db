// The tool boxes' canvas over the real history: drags, wheel turns, resets and the transform
// buttons as undo steps, the fine steps with Shift, the pick that copies one box's tool into
// another, and the published slot transforms.

#include "Communicate.h"
#include "Math/Rotation.h"
#include "OpenGL/ToolViews/ToolViewFixtures.h"
#include "Scene/File/SceneFileFixtures.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tav::test {
namespace {

class ToolViewCanvasTest : public ToolBoxTest {
protected:
    // The Tool box holds a box mesh at a preview transform that is no identity.
    ToolView& toolBoxWithBox()
    {
        ToolView& box = boxView(ToolViewTool);
        box.ReceiveSimpleTool(13, false, nullptr, startFrame());
        return box;
    }

    static mat34 startFrame() { return toMat34(scaledMatrix(rotationFromAngles(0.3, -0.2, 0.1), 1.5), dvec3(4, -2, 1)); }

    // One canvas drag: the press, `frames` moves of (dx, dy), the release.
    static void drag(ToolView& view, int frames, float dx, float dy, bool rotate)
    {
        view.mousePress(rotate ? 1 : 2);
        for (int i = 0; i < frames; ++i)
            view.mouseDrag(dx, dy, rotate);
        view.mouseRelease(rotate ? 1 : 2);
    }
};

// However many frames a drag lasts, it is one step, and its undo gives the matrix from before it
// back exactly; a drag after the release is a step of its own.
TEST_F(ToolViewCanvasTest, ADragOfAnyLengthIsOneStepThatUndoesExactly)
{
    ToolView& box = toolBoxWithBox();
    const mat34 before = box.storedMatrix();
    for (int frames : {1, 30}) {
        SCOPED_TRACE(frames);
        const int32_t steps = history.count();
        drag(box, frames, 3.0f, -2.0f, true);
        drag(box, frames, 1.0f, 5.0f, false);
        EXPECT_EQ(history.count(), steps + 2);
        EXPECT_EQ(history.last()->name(), "Set Active Tool Transform");
        EXPECT_FALSE(mat34Equal(box.storedMatrix(), before));
        history.moveTo(history.index - 2);
        EXPECT_TRUE(mat34Equal(box.storedMatrix(), before));
        EXPECT_TRUE(mat34Equal(mainToolSlot.transform, box.camera.previewMatrix(box.previewWidth())));
        history.dropRedo();
    }
}

// Three wheel notches merge into one step with the transform from before the first; the drag that
// follows is a second step. Mergeable steps of two views do not merge.
TEST_F(ToolViewCanvasTest, WheelNotchesMergeIntoOneStepAndADragIsAnother)
{
    ToolView& box = toolBoxWithBox();
    const mat34 before = box.storedMatrix();
    const int32_t steps = history.count();
    for (int notch = 0; notch < 3; ++notch)
        box.mouseWheel(1.0f);
    EXPECT_DOUBLE_EQ(box.camera.scale, 1.5 * 0.9 * 0.9 * 0.9);
    EXPECT_EQ(history.count(), steps + 1);
    const mat34 afterWheel = box.storedMatrix();
    drag(box, 4, 2.0f, 2.0f, false);
    EXPECT_EQ(history.count(), steps + 2);
    history.moveTo(history.index - 1);
    EXPECT_TRUE(mat34Equal(box.storedMatrix(), afterWheel));
    history.moveTo(history.index - 1);
    EXPECT_TRUE(mat34Equal(box.storedMatrix(), before));
    history.dropRedo();

    ToolView& item = boxView(ToolViewItem);
    item.ReceiveSimpleTool(16, false, nullptr, mat34());
    const int32_t beforeTwoViews = history.count();
    box.mouseWheel(1.0f);
    item.mouseWheel(1.0f);
    EXPECT_EQ(history.count(), beforeTwoViews + 2);
}

// Resets merge like wheel notches; the rotate and mirror buttons are a step each. A mirror is kept
// through undo and redo.
TEST_F(ToolViewCanvasTest, ResetsMergeAndEachTransformButtonIsAStepThatKeepsAMirror)
{
    ToolView& box = toolBoxWithBox();
    const int32_t steps = history.count();
    box.resetTransform(false);
    box.resetTransform(true);
    EXPECT_EQ(history.count(), steps + 1);
    const dmat3 mirrorX{{-1, 0, 0, 0, 1, 0, 0, 0, 1}};
    box.applyTransform(quarterTurnZ);
    box.applyTransform(mirrorX);
    EXPECT_EQ(history.count(), steps + 3);
    const mat34 mirrored = box.storedMatrix();
    EXPECT_LT(dmat3Determinant(mirrored.linear()), 0.0);
    history.moveTo(history.index - 1);
    history.moveTo(history.index + 1);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(box.storedMatrix()[i], mirrored[i], 1e-12) << i;
}

// With Shift a notch scales by 0.99 and a drag moves and turns ten times less.
TEST_F(ToolViewCanvasTest, ShiftMakesWheelAndDragTenTimesFiner)
{
    ToolView& box = toolBoxWithBox();
    box.resetTransform(false);
    keyboardState.keys[KeyShift].current = 1;
    box.mouseWheel(1.0f);
    EXPECT_DOUBLE_EQ(box.camera.scale, 0.99);
    drag(box, 1, 10.0f, 20.0f, false);
    EXPECT_EQ(box.camera.position, dvec3(1.0, -2.0, 0.0));
    box.resetTransform(false);
    drag(box, 1, 10.0f, 0.0f, true);
    const dmat3 fine = box.camera.orientation;
    keyboardState.keys[KeyShift].current = 0;
    box.resetTransform(false);
    drag(box, 1, 1.0f, 0.0f, true);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(box.camera.orientation[i], fine[i], 1e-12);
    EXPECT_NEAR(fine[0], std::cos(0.01), 1e-12) << "a pixel turns by 1/100 radian";
}

// Alt turns a left drag about the view axis; the wheel never scales below 1e-5.
TEST_F(ToolViewCanvasTest, AltTurnsAboutTheViewAxisAndTheWheelKeepsAScale)
{
    ToolView& box = toolBoxWithBox();
    box.resetTransform(false);
    keyboardState.keys[KeyAlt].current = 1;
    drag(box, 1, 50.0f, 0.0f, true);
    const dmat3 expected = rotationZ(-0.5);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(box.camera.orientation[i], expected[i], 1e-12);
    box.mouseWheel(11.0f);
    box.mouseWheel(11.0f);
    EXPECT_EQ(box.camera.scale, 0.00001);
}

// A centred reset puts the tool's own translation, times the preview width and negated, into the
// position: the tool's origin comes to the preview centre; the slot takes it in model units.
TEST_F(ToolViewCanvasTest, ACentredResetBringsTheToolsOriginToThePreviewCentre)
{
    ToolView& box = toolBoxWithBox();
    box.activeTool->transform.setTranslation(dvec3(0.25, -1.5, 2.0));
    box.resetTransform(true);
    EXPECT_EQ(box.camera.position, dvec3(-0.25, 1.5, -2.0) * 128.0);
    EXPECT_EQ(box.camera.scale, 1.0);
    EXPECT_TRUE(mat34Equal(mainToolSlot.transform, toMat34(dmat3(), dvec3(-0.25, 1.5, -2.0))));
}

// The view's own tool at its own stored matrix changes nothing and records nothing.
TEST_F(ToolViewCanvasTest, TheOwnToolAtTheOwnMatrixPushesNothing)
{
    ToolView& box = toolBoxWithBox();
    const int32_t steps = history.count();
    const int32_t index = history.index;
    box.ReceiveToolTransform(false, box.activeTool, box.storedMatrix());
    EXPECT_EQ(history.count(), steps);
    EXPECT_EQ(history.index, index);
}

// Without a tool, or while the Tool box's tool is being drawn, the canvas records nothing.
TEST_F(ToolViewCanvasTest, AnEmptyOrDrawnBoxIgnoresTheCanvas)
{
    ToolView& box = boxView(ToolViewTool);
    const int32_t steps = history.count();
    box.mouseWheel(1.0f);
    box.resetTransform(true);
    box.applyTransform(quarterTurnZ);
    EXPECT_EQ(history.count(), steps);
    toolBoxWithBox();
    creationMode = CreationCurve;
    const int32_t drawing = history.count();
    box.mouseWheel(1.0f);
    box.resetTransform(false);
    box.applyTransform(quarterTurnZ);
    box.registerTool(true);
    EXPECT_EQ(history.count(), drawing);
    EXPECT_TRUE(customTools().empty());
}

// While a box picks (action 100), a left press on another box's canvas hands that box a copy with
// its transform; the Axis box refuses a tool that is no single curve with an error. Both end the
// pick.
TEST_F(ToolViewCanvasTest, APickPressCopiesTheBoxsToolIntoThePickingBox)
{
    ToolView& box = toolBoxWithBox();
    ActStruct::instance().current = ActionPick;
    QSignalSpy unpicks(&Communicate::instance(), &Communicate::unpick);
    LogCapture log;

    currentToolView = &boxView(ToolViewItem);
    box.mousePress(1);
    box.mouseRelease(1);
    ToolView& item = boxView(ToolViewItem);
    ASSERT_NE(item.activeTool, nullptr);
    EXPECT_NE(item.activeTool, box.activeTool);
    EXPECT_EQ(item.activeTool->element(), box.activeTool->element()) << "a copy sharing the mesh";
    EXPECT_TRUE(mat34Equal(item.storedMatrix(), box.storedMatrix()));
    EXPECT_EQ(unpicks.count(), 1);

    currentToolView = &boxView(ToolViewAxis);
    box.mousePress(1);
    EXPECT_EQ(boxView(ToolViewAxis).activeTool, nullptr);
    EXPECT_EQ(log.levelOf("Only simple curves allowed!"), 2);
    EXPECT_EQ(unpicks.count(), 2);
}

// A drag while picking records nothing.
TEST_F(ToolViewCanvasTest, ADragWhilePickingRecordsNothing)
{
    ToolView& box = toolBoxWithBox();
    ActStruct::instance().current = ActionPick;
    const int32_t steps = history.count();
    box.mouseDrag(4.0f, 4.0f, false);
    EXPECT_EQ(history.count(), steps);
}

} // namespace
} // namespace tav::test
