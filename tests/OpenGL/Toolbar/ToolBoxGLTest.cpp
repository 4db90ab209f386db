// The five tool boxes drawn by the GUI library in a context of the test's own, on their real views
// over the real history: the transform columns, the canvas's presses, releases, drags and wheel
// turns, the header with its mark and close button, the palette and pick buttons, the active box,
// and the texture the canvas shows.

#include "OpenGL/Toolbar/ToolBox.h"

#include "Communicate.h"
#include "OpenGL/Gui/GuiFrameFixture.h"
#include "OpenGL/Toolbar/ToolLists.h"
#include "OpenGL/Toolbar/UIToolActions.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ToolViews/ToolViewFixtures.h"
#include "PlatformKeyboard.h"
#include "Support/GLTest.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace tav::test {
namespace {

constexpr float BOX_BUTTON_SIDE = 25.0f;
constexpr float BOX_CANVAS_SIDE = 128.0f;
constexpr float TOOLS_WINDOW_WIDTH = 300.0f;

class ToolBoxDrawTest : public ToolBoxTest {
protected:
    void SetUp() override
    {
        if (!GLContext::makeCurrent())
            GTEST_FAIL() << "no OpenGL 4.0 core context";
        ToolBoxTest::SetUp();
        gui = createHeadlessGui(ImVec2(1000, 800));
        closePopupRequest = false;
        uiMouseDown = uiMouseDownPrevious = false;
        menuOpen = false;
        releasePlatformKeys();
        for (uiToolBox* box : UI::instance().toolBoxes) {
            box->leftHeld = box->rightHeld = box->alternate = false;
            box->open = false;
            box->visible = true;
        }
        uiActionQueue.clear();
        savedSelected = ActStruct::instance().selected;
        savedPrevious = ActStruct::instance().previous;
        frame(); // the window exists from here on; a window is hovered only from its second frame
    }
    void TearDown() override
    {
        ImGui::DestroyContext(gui);
        closePopupRequest = false;
        uiMouseDown = uiMouseDownPrevious = false;
        menuOpen = false;
        releasePlatformKeys();
        for (uiToolBox* box : UI::instance().toolBoxes)
            box->buttons[uiToolBox::TOOL_SELECT]->enabled = box->buttons[uiToolBox::TOOL_PICK]->enabled = true;
        uiActionQueue.clear();
        ActStruct::instance().selected = savedSelected;
        ActStruct::instance().previous = savedPrevious;
        ToolBoxTest::TearDown();
    }

    // One GUI frame drawing the five boxes, the Tool box opened once, with the pointer, the left
    // and right buttons and the wheel as given. Each open box's outer group is noted.
    void frame()
    {
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = pointer;
        io.MouseDown[0] = left;
        io.MouseDown[1] = right;
        io.MouseWheel = wheel;
        uiMouseDownPrevious = uiMouseDown;
        uiMouseDown = left;
        ImGui::NewFrame();
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(TOOLS_WINDOW_WIDTH, 790));
        ImGui::Begin("wTools", nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::SetNextItemOpen(true, ImGuiCond_Once);
        groups.clear();
        for (uiToolBox* box : UI::instance().toolBoxes) {
            const float top = ImGui::GetCursorPosY();
            box->draw(true);
            headerTops[box] = top;
            if (box->open)
                groups[box] = ImRect(ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
        }
        popupOpen = ImGui::IsPopupOpen(popupName.c_str());
        ImGui::End();
        ImGui::PopStyleVar();
        ImGui::Render();
        wheel = 0.0f;
    }

    // The centre of button i of an open box: the command column left of the canvas, the transform
    // column right of it.
    ImVec2 buttonCentre(uiToolBox* box, size_t i) const
    {
        const ImRect& group = groups.at(box);
        const bool command = i < uiToolBox::NORMAL_TRANSFORMS;
        const size_t row = command ? i : (i - uiToolBox::NORMAL_TRANSFORMS) % 5;
        const float x = command ? group.Min.x + BOX_BUTTON_SIDE / 2 : group.Min.x + BOX_BUTTON_SIDE + BOX_CANVAS_SIDE + BOX_BUTTON_SIDE / 2;
        return ImVec2(x, group.Min.y + BOX_BUTTON_SIDE * float(row) + BOX_BUTTON_SIDE / 2);
    }
    ImVec2 canvasCentre(uiToolBox* box) const
    {
        const ImRect& group = groups.at(box);
        return ImVec2(group.Min.x + BOX_BUTTON_SIDE + BOX_CANVAS_SIDE / 2, group.Min.y + BOX_CANVAS_SIDE / 2);
    }
    // A left click at the point: a frame with the button down, then one with it up.
    void click(ImVec2 at)
    {
        pointer = at;
        left = true;
        frame();
        left = false;
        frame();
    }
    void open(uiToolBox* box)
    {
        box->pendingOpen = 1;
        frame();
        frame();
        ASSERT_TRUE(box->open) << box->name;
    }
    // A box whose view holds a box mesh at the identity preview transform.
    uiToolBox* withMesh(int32_t kind)
    {
        uiToolBox* box = boxOf(kind);
        box->view->ReceiveSimpleTool(13, false, nullptr, mat34());
        box->view->resetTransform(false);
        return box;
    }

    ImGuiContext* gui = nullptr;
    ImVec2 pointer = ImVec2(-100, -100);
    bool left = false;
    bool right = false;
    float wheel = 0.0f;
    std::string popupName;
    bool popupOpen = false;
    std::map<uiToolBox*, ImRect> groups;
    std::map<uiToolBox*, float> headerTops;
    int32_t savedSelected = 0;
    int32_t savedPrevious = 0;
};

dvec3 turnedPoint(const dmat3& m, const dvec3& p)
{
    return dvec3(p.x * m[0] + p.y * m[3] + p.z * m[6], p.x * m[1] + p.y * m[4] + p.z * m[7],
                 p.x * m[2] + p.y * m[5] + p.z * m[8]);
}

// Each transform button turns or mirrors the preview after its orientation, one undo step each;
// an alternate turn undoes its normal twin. (1, 2, 3) shows where each one takes a point.
TEST_F(ToolBoxDrawTest, TheTransformButtonsTurnAndMirrorThePreviewOneStepEach)
{
    struct Case {
        size_t button;
        dvec3 image;
    };
    const std::vector<Case> cases = {
        {6, dvec3(1, -3, 2)},  {7, dvec3(3, 2, -1)}, {8, dvec3(2, -1, 3)},  {9, dvec3(-1, 2, 3)},
        {11, dvec3(1, 3, -2)}, {12, dvec3(-3, 2, 1)}, {13, dvec3(-2, 1, 3)}, {14, dvec3(1, -2, 3)},
    };
    uiToolBox* box = withMesh(ToolViewTool);
    frame();
    ASSERT_TRUE(box->open);
    for (const Case& c : cases) {
        SCOPED_TRACE(uiToolBox::BUTTON_IDS[c.button]);
        box->view->resetTransform(false);
        // Control held over the box shows the alternate column from the next draw.
        const bool alternate = c.button >= uiToolBox::ALTERNATE_TRANSFORMS;
        setPlatformKey(KeyControl, alternate);
        keyboardState.poll();
        pointer = canvasCentre(box);
        frame();
        EXPECT_EQ(box->alternate, alternate);
        const int32_t steps = history.count();
        click(buttonCentre(box, c.button));
        EXPECT_EQ(history.count(), steps + 1);
        const dvec3 image = turnedPoint(box->view->camera.orientation, dvec3(1, 2, 3));
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(image[i], c.image[i], 1e-12) << i;
    }
    for (size_t turn = 0; turn < 3; ++turn) {
        const dmat3 there = uiToolBox::NORMAL_TRANSFORM_MATRICES[turn];
        box->view->resetTransform(false);
        box->view->applyTransform(there);
        box->view->applyTransform(uiToolBox::ALTERNATE_TRANSFORM_MATRICES[turn]);
        for (int i = 0; i < 9; ++i)
            EXPECT_NEAR(box->view->camera.orientation[i], dmat3()[i], 1e-12) << turn;
    }
}

// Without a tool the commands that need one and both transform columns are dimmed and do nothing.
TEST_F(ToolBoxDrawTest, AnEmptyBoxIgnoresTheButtonsThatNeedATool)
{
    uiToolBox* box = boxOf(ToolViewTool);
    frame();
    ASSERT_TRUE(box->open);
    const int32_t steps = history.count();
    for (size_t i : {uiToolBox::TOOL_REGISTER, uiToolBox::TOOL_MENU, size_t(6), size_t(9)})
        click(buttonCentre(box, i));
    EXPECT_EQ(history.count(), steps);
    EXPECT_FALSE(menuOpen);
    EXPECT_TRUE(customTools().empty());
}

TEST_F(ToolBoxDrawTest, TheActiveBoxIsTheFirstWithACheckedCommandOrNormalTransform)
{
    UI& ui = UI::instance();
    uiImageButton* pick = ui.toolBoxAxis->buttons[uiToolBox::TOOL_PICK];
    currentToolView = ui.toolBoxTool->view;
    EXPECT_EQ(uiToolBox::activeToolBox(true), nullptr);
    EXPECT_EQ(currentToolView, ui.toolBoxTool->view) << "kept without an active box";

    pick->checked = true;
    EXPECT_EQ(uiToolBox::activeToolBox(false), ui.toolBoxAxis);
    EXPECT_TRUE(pick->checked);
    EXPECT_EQ(currentToolView, ui.toolBoxAxis->view);
    currentToolView = nullptr;
    EXPECT_EQ(uiToolBox::activeToolBox(true), ui.toolBoxAxis);
    EXPECT_FALSE(pick->checked);
    EXPECT_EQ(currentToolView, ui.toolBoxAxis->view);

    // Disabled buttons and the alternate column make no box active.
    pick->checked = true;
    pick->enabled = false;
    ui.toolBoxItem->buttons[12]->checked = true;
    EXPECT_EQ(uiToolBox::activeToolBox(false), nullptr);
    ui.toolBoxItem->buttons[12]->checked = false;
    pick->checked = false;
    pick->enabled = true;
}

// A press is taken over the canvas only and reaches the view in the same draw; a release counts
// anywhere; a held button drags on every draw, the left one turning even with both held; the wheel
// reaches the view only with no button held.
TEST_F(ToolBoxDrawTest, TheCanvasTakesPressesDragsReleasesAndWheelTurns)
{
    uiToolBox* box = withMesh(ToolViewTool);
    frame();
    ToolView& view = *box->view;
    const ImVec2 centre = canvasCentre(box);

    pointer = ImVec2(TOOLS_WINDOW_WIDTH + 50, centre.y);
    left = true;
    frame();
    EXPECT_FALSE(box->leftHeld) << "a press beside the canvas";
    left = false;
    frame();

    // Over the canvas; then dragged right by 10 pixels a frame, and released outside.
    pointer = centre;
    left = true;
    const int32_t steps = history.count();
    frame();
    EXPECT_TRUE(box->leftHeld);
    EXPECT_TRUE(canvasHovered);
    const dmat3 before = view.camera.orientation;
    for (int i = 0; i < 3; ++i) {
        pointer.x += 10;
        frame();
    }
    EXPECT_NE(view.camera.orientation, before) << "a left drag turns";
    EXPECT_EQ(history.count(), steps + 1) << "one step for the drag";
    pointer = ImVec2(TOOLS_WINDOW_WIDTH + 50, 700);
    left = false;
    frame();
    EXPECT_FALSE(box->leftHeld);
    EXPECT_FALSE(view.dragCommandPushed) << "released: the next drag is a step of its own";

    // Both held: the drag turns; the wheel is ignored while a button is held.
    pointer = centre;
    right = true;
    frame();
    EXPECT_TRUE(box->rightHeld);
    left = true;
    frame();
    const dvec3 position = view.camera.position;
    const dmat3 turned = view.camera.orientation;
    const double scale = view.camera.scale;
    pointer.y += 10;
    wheel = 1.0f;
    frame();
    EXPECT_NE(view.camera.orientation, turned) << "left wins";
    EXPECT_EQ(view.camera.position, position);
    EXPECT_EQ(view.camera.scale, scale) << "no wheel while held";
    left = right = false;
    frame();
    EXPECT_FALSE(box->leftHeld || box->rightHeld);
    // A right drag alone moves.
    right = true;
    frame();
    pointer.y += 10;
    frame();
    EXPECT_NE(view.camera.position, position);
    right = false;
    frame();
    wheel = 1.0f;
    frame();
    EXPECT_DOUBLE_EQ(view.camera.scale, scale * 0.9);
    wheel = 1.0f;
    pointer = ImVec2(TOOLS_WINDOW_WIDTH + 50, 700);
    frame();
    EXPECT_DOUBLE_EQ(view.camera.scale, scale * 0.9) << "the wheel beside the canvas";
}

// The header's text gains " *" with a tool and keeps the header open; the close button shows only
// on an open header with a tool and empties the box at the end of its draw.
TEST_F(ToolBoxDrawTest, TheHeaderMarksAFullBoxAndItsCloseButtonEmptiesIt)
{
    uiToolBox* box = boxOf(ToolViewTool);
    frame();
    ASSERT_TRUE(box->open);
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 closeButton(TOOLS_WINDOW_WIDTH - 2 * style.FramePadding.x - ImGui::GetFontSize() / 2,
                             style.FramePadding.y + ImGui::GetFontSize() / 2);
    click(closeButton);
    EXPECT_FALSE(box->open) << "without a tool there is no close button: the click toggles the header";
    box->pendingOpen = 1;
    frame();

    withMesh(ToolViewTool);
    frame();
    EXPECT_TRUE(box->open) << "the mark keeps the header";
    EXPECT_NE(box->view->activeTool, nullptr);
    click(closeButton);
    EXPECT_EQ(box->view->activeTool, nullptr);
    EXPECT_TRUE(box->visible);
    frame();
    EXPECT_TRUE(box->open);

    // A collapsed box is its header and a gap of 3 pixels.
    box->pendingOpen = -1;
    frame();
    EXPECT_FALSE(box->open);
    EXPECT_EQ(box->pendingOpen, 0);
    EXPECT_FLOAT_EQ(headerTops[boxOf(ToolViewItem)], ImGui::GetFrameHeight() + style.ItemSpacing.y + 3.0f);
    box->pendingOpen = 1;
    frame();
    EXPECT_TRUE(box->open);
    EXPECT_EQ(box->pendingOpen, 0);
}

// Item's ToolSelect ends a pick and opens the palette of level 1, checked while it is open; Alpha's
// ToolSelect and ToolPick never respond.
TEST_F(ToolBoxDrawTest, ToolSelectOpensTheBoxesPaletteAndAlphasButtonsAreInert)
{
    const std::vector<std::pair<int32_t, int32_t>> levels = {
        {ToolViewTool, 0}, {ToolViewItem, 1}, {ToolViewAxis, 2}, {ToolViewSection, 2}, {ToolViewAlpha, 0}};
    for (const auto& [kind, level] : levels)
        EXPECT_EQ(boxOf(kind)->paletteLevel(), level) << kind;

    uiToolBox* item = boxOf(ToolViewItem);
    open(item);
    QSignalSpy unpicked(&Communicate::instance(), &Communicate::unpick);
    popupName = "toolbox Item";
    click(buttonCentre(item, uiToolBox::TOOL_SELECT));
    EXPECT_EQ(unpicked.size(), 1);
    EXPECT_TRUE(popupOpen);
    EXPECT_TRUE(item->buttons[uiToolBox::TOOL_SELECT]->checked);
    closePopupRequest = true;
    frame();
    frame();
    EXPECT_FALSE(popupOpen);
    EXPECT_FALSE(item->buttons[uiToolBox::TOOL_SELECT]->checked);

    uiToolBox* alpha = boxOf(ToolViewAlpha);
    item->pendingOpen = -1;
    open(alpha);
    popupName = "toolbox Alpha";
    click(buttonCentre(alpha, uiToolBox::TOOL_SELECT));
    click(buttonCentre(alpha, uiToolBox::TOOL_PICK));
    EXPECT_EQ(unpicked.size(), 1);
    EXPECT_FALSE(popupOpen);
    EXPECT_FALSE(alpha->buttons[uiToolBox::TOOL_SELECT]->checked);
    EXPECT_FALSE(alpha->buttons[uiToolBox::TOOL_PICK]->checked);
    EXPECT_TRUE(uiActionQueue.empty());
}

// Item's ToolPick selects the pick into the Item box; a press on the Tool box's canvas then hands
// the Item box a copy of the Tool box's object.
TEST_F(ToolBoxDrawTest, APickFromAnotherBoxsCanvasCopiesItsObject)
{
    uiToolBox* tool = withMesh(ToolViewTool);
    uiToolBox* item = boxOf(ToolViewItem);
    open(item);
    click(buttonCentre(item, uiToolBox::TOOL_PICK));
    runDeferredActions();
    EXPECT_EQ(ActStruct::instance().selected, ActionPick);
    EXPECT_EQ(currentToolView, item->view);
    ASSERT_EQ(item->view->activeTool, nullptr);
    pointer = canvasCentre(tool);
    left = true;
    frame();
    ASSERT_NE(item->view->activeTool, nullptr);
    EXPECT_NE(item->view->activeTool, tool->view->activeTool) << "a copy";
    left = false;
    frame();
}

// The canvas shows the overlay icon while the Tool box's tool is being drawn, else the preview.
TEST_F(ToolBoxDrawTest, TheCanvasShowsTheDrawingOverlayOnlyForTheToolBoxInADrawingMode)
{
    ToolView& tool = *withMesh(ToolViewTool)->view;
    ToolView& item = *withMesh(ToolViewItem)->view;
    const GLuint preview = tool.preview->texture.front()->id();
    ASSERT_NE(preview, 0u);
    creationMode = CreationCurve;
    EXPECT_EQ(tool.previewTextureName(), preview) << "no overlay yet";
    tool.overlayIcon = Shared<Texture2D>(new Texture2D(":/IconsCreate/TubeDraw.png", 28, 28, false, GL_CLAMP_TO_EDGE,
                                                       GL_LINEAR));
    const GLuint overlay = tool.overlayIcon->id();
    ASSERT_NE(overlay, 0u);
    EXPECT_EQ(tool.previewTextureName(), overlay);
    EXPECT_EQ(item.previewTextureName(), item.preview->texture.front()->id());
    creationMode = CreationTube;
    EXPECT_EQ(tool.previewTextureName(), preview);
    tool.overlayIcon = Shared<Texture2D>();
}

} // namespace
} // namespace tav::test
