// The tool palette over the real tool boxes: the 99 entries against a golden table, the popup drawn
// by the GUI library with simulated presses for the palette levels of the boxes, its size and
// place, and the re-run of the chosen entry.

#include "OpenGL/Toolbar/ToolsPanel.h"

#include "AssetManager.h"
#include "OpenGL/Device/Texture2D.h"

#include "Math/TransformFixtures.h"
#include "OpenGL/Gui/GuiFrameFixture.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ToolViews/ToolViewFixtures.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Support/GLTest.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// Short names for the two request kinds, to keep the table rows on one line. A code means
// something only together with its request: 13 is the Box under Simple and tcProfile under Create,
// and 22 is Bone under Simple and tcCurve under Create.
constexpr PaletteRequest Simple = PaletteRequest::SimpleTool;
constexpr PaletteRequest Create = PaletteRequest::ToolCreation;

// One expected palette entry. The rows are compared with paletteEntries() and with the panel's
// buttons by position, so an entry added, removed or moved in the palette needs the same change at
// the same place here.
struct GoldenEntry {
    const char* category;
    // The name as the entry table spells it. The button's id is this name without a leading "tc",
    // so the helpers below look up "Torus", not "tcTorus".
    const char* name;
    const char* icon;
    // The highest palette level at which the entry is still offered: a palette of level n draws
    // the entries whose level is n or more. The Item palette asks for 1 and so drops the 0 rows;
    // the Axis and Section palettes ask for 2 and keep the curves at 2 and the SDF Map at 58.
    int32_t level;
    // True for the twelve entries that invokeCurrentEntry sends again. The name does not decide
    // it: tcSolidDraw ends in Draw like most of them, yet is false.
    bool rerun;
    PaletteRequest request;
    int code;
};

// clang-format off
const GoldenEntry GOLDEN_ENTRIES[] = {
    {"Meshes", "Triangle", ":/Primitives/Primitives/Triangle.png", 1, false, Simple, 2},
    {"Meshes", "Quad", ":/Primitives/Primitives/Quad.png", 1, false, Simple, 3},
    {"Meshes", "QuadRG", ":/Primitives/Primitives/QuadRG.png", 1, false, Simple, 4},
    {"Meshes", "Pentagon", ":/Primitives/Primitives/Pentagon.png", 1, false, Simple, 5},
    {"Meshes", "Hexagon", ":/Primitives/Primitives/Hexagon.png", 1, false, Simple, 6},
    {"Meshes", "Heptagon", ":/Primitives/Primitives/Heptagon.png", 1, false, Simple, 7},
    {"Meshes", "Octagon", ":/Primitives/Primitives/Octagon.png", 1, false, Simple, 8},
    {"Meshes", "Circle", ":/Primitives/Primitives/Circle.png", 1, false, Simple, 9},
    {"Meshes", "Tetrahedron", ":/Primitives/Primitives/Tetrahedron.png", 1, false, Simple, 12},
    {"Meshes", "Box", ":/Primitives/Primitives/Box.png", 1, false, Simple, 13},
    {"Meshes", "Octahedron", ":/Primitives/Primitives/Octahedron.png", 1, false, Simple, 14},
    {"Meshes", "Dodecahedron", ":/Primitives/Primitives/Dodecahedron.png", 1, false, Simple, 15},
    {"Meshes", "Icosahedron", ":/Primitives/Primitives/Icosahedron.png", 1, false, Simple, 16},
    {"Meshes", "Sphere", ":/Primitives/Primitives/Sphere.png", 1, false, Simple, 17},
    {"Meshes", "Cylinder", ":/Primitives/Primitives/Cylinder.png", 1, false, Simple, 18},
    {"Meshes", "Cone", ":/Primitives/Primitives/Cone.png", 1, false, Simple, 19},
    {"Meshes", "Capsule", ":/Primitives/Primitives/Capsule.png", 1, false, Simple, 20},
    {"Meshes", "tcTorus", ":/Primitives/Primitives/Torus.png", 1, false, Create, 10},
    {"Meshes", "tcChainlink", ":/Primitives/Primitives/Chainlink.png", 1, false, Create, 11},
    {"Meshes", "tcHelix", ":/Primitives/Primitives/Helix.png", 1, false, Create, 12},
    {"Meshes", "Gear", ":/Primitives/Primitives/Gear.png", 1, false, Simple, 21},
    {"SDF", "Sphere +", ":/Primitives/Primitives/SDFSphereAdd.png", 1, false, Simple, 34},
    {"SDF", "Sphere -", ":/Primitives/Primitives/SDFSphereSub.png", 1, false, Simple, 35},
    {"SDF", "Ellipsoid +", ":/Primitives/Primitives/SDFEllipsoidAdd.png", 1, false, Simple, 38},
    {"SDF", "Ellipsoid -", ":/Primitives/Primitives/SDFEllipsoidSub.png", 1, false, Simple, 39},
    {"SDF", "Box +", ":/Primitives/Primitives/SDFBoxAdd.png", 1, false, Simple, 36},
    {"SDF", "Box -", ":/Primitives/Primitives/SDFBoxSub.png", 1, false, Simple, 37},
    {"SDF", "Cylinder +", ":/Primitives/Primitives/SDFCylinderAdd.png", 1, false, Simple, 40},
    {"SDF", "Cylinder -", ":/Primitives/Primitives/SDFCylinderSub.png", 1, false, Simple, 41},
    {"SDF", "Torus +", ":/Primitives/Primitives/SDFTorusAdd.png", 1, false, Simple, 42},
    {"SDF", "Torus -", ":/Primitives/Primitives/SDFTorusSub.png", 1, false, Simple, 43},
    {"SDF", "Chainlink +", ":/Primitives/Primitives/SDFChainlinkAdd.png", 1, false, Simple, 44},
    {"SDF", "Chainlink -", ":/Primitives/Primitives/SDFChainlinkSub.png", 1, false, Simple, 45},
    {"SDF", "Capsule +", ":/Primitives/Primitives/SDFCapsuleAdd.png", 1, false, Simple, 46},
    {"SDF", "Capsule -", ":/Primitives/Primitives/SDFCapsuleSub.png", 1, false, Simple, 47},
    {"SDF", "BiCapsule +", ":/Primitives/Primitives/SDFBiCapsuleAdd.png", 1, false, Simple, 48},
    {"SDF", "BiCapsule -", ":/Primitives/Primitives/SDFBiCapsuleSub.png", 1, false, Simple, 49},
    {"SDF", "HelixCircle +", ":/Primitives/Primitives/SDFHelixCircleAdd.png", 1, false, Simple, 50},
    {"SDF", "HelixCircle -", ":/Primitives/Primitives/SDFHelixCircleSub.png", 1, false, Simple, 51},
    {"SDF", "HelixSegment +", ":/Primitives/Primitives/SDFHelixSegmentAdd.png", 1, false, Simple, 52},
    {"SDF", "HelixSegment -", ":/Primitives/Primitives/SDFHelixSegmentSub.png", 1, false, Simple, 53},
    {"SDF", "HelixBox +", ":/Primitives/Primitives/SDFHelixBoxAdd.png", 1, false, Simple, 54},
    {"SDF", "HelixBox -", ":/Primitives/Primitives/SDFHelixBoxSub.png", 1, false, Simple, 55},
    {"SDF", "Bezier +", ":/Primitives/Primitives/SDFBezierAdd.png", 1, false, Simple, 56},
    {"SDF", "Bezier -", ":/Primitives/Primitives/SDFBezierSub.png", 1, false, Simple, 57},
    {"SDF", "SDF Map", ":/Primitives/Primitives/SDFMap.png", 58, false, Simple, 58},
    {"Physics", "StaticBox", ":/Primitives/Primitives/RBStaticBox.png", 1, false, Simple, 59},
    {"Physics", "DynamicBox", ":/Primitives/Primitives/RBDynamicBox.png", 1, false, Simple, 60},
    {"Physics", "StaticSphere", ":/Primitives/Primitives/RBStaticSphere.png", 1, false, Simple, 61},
    {"Physics", "DynamicSphere", ":/Primitives/Primitives/RBDynamicSphere.png", 1, false, Simple, 62},
    {"Physics", "StaticCylinder", ":/Primitives/Primitives/RBStaticCylinder.png", 1, false, Simple, 63},
    {"Physics", "DynamicCylinder", ":/Primitives/Primitives/RBDynamicCylinder.png", 1, false, Simple, 64},
    {"Physics", "StaticCapsule", ":/Primitives/Primitives/RBStaticCapsule.png", 1, false, Simple, 65},
    {"Physics", "DynamicCapsule", ":/Primitives/Primitives/RBDynamicCapsule.png", 1, false, Simple, 66},
    {"Physics", "StaticBiCapsule", ":/Primitives/Primitives/RBStaticBiCapsule.png", 1, false, Simple, 69},
    {"Physics", "DynamicBiCapsule", ":/Primitives/Primitives/RBDynamicBiCapsule.png", 1, false, Simple, 70},
    {"Physics", "StaticCone", ":/Primitives/Primitives/RBStaticCone.png", 1, false, Simple, 67},
    {"Physics", "DynamicCone", ":/Primitives/Primitives/RBDynamicCone.png", 1, false, Simple, 68},
    {"Physics", "ConstraintP2P", ":/Primitives/Primitives/ConstraintP2P.png", 1, false, Simple, 71},
    {"Physics", "ConstraintFixed", ":/Primitives/Primitives/ConstraintFixed.png", 1, false, Simple, 72},
    {"Physics", "ConstraintHinge", ":/Primitives/Primitives/ConstraintHinge.png", 1, false, Simple, 73},
    {"Physics", "ConstraintSlider", ":/Primitives/Primitives/ConstraintSlider.png", 1, false, Simple, 74},
    {"Physics", "ConstraintPlane", ":/Primitives/Primitives/ConstraintPlane.png", 1, false, Simple, 75},
    {"Curves", "Segment", ":/Primitives/Curves/CurveSegment.png", 2, false, Simple, 23},
    {"Curves", "Triangle", ":/Primitives/Curves/CurveTriangle.png", 2, false, Simple, 24},
    {"Curves", "Quad", ":/Primitives/Curves/CurveQuad.png", 2, false, Simple, 25},
    {"Curves", "Pentagon", ":/Primitives/Curves/CurvePentagon.png", 2, false, Simple, 26},
    {"Curves", "Hexagon", ":/Primitives/Curves/CurveHexagon.png", 2, false, Simple, 27},
    {"Curves", "Heptagon", ":/Primitives/Curves/CurveHeptagon.png", 2, false, Simple, 28},
    {"Curves", "Octagon", ":/Primitives/Curves/CurveOctagon.png", 2, false, Simple, 29},
    {"Curves", "Circle", ":/Primitives/Curves/CurveCircle.png", 2, false, Simple, 30},
    {"Curves", "Chainlink", ":/Primitives/Curves/CurveChainlink.png", 2, false, Simple, 31},
    {"Curves", "Helix", ":/Primitives/Curves/CurveHelix.png", 2, false, Simple, 32},
    {"Curves", "Lightning", ":/Primitives/Curves/CurveLightning.png", 2, false, Simple, 33},
    {"Curves", "tcCurve", ":/Primitives/Curves/Curve.png", 0, true, Create, 22},
    {"Composits", "tcSolidTubeDraw", ":/IconsCreate/SolidTubeDraw.png", 0, true, Create, 28},
    {"Composits", "tcTubeDraw", ":/IconsCreate/TubeDraw.png", 0, true, Create, 26},
    {"Composits", "tcSolidTube", ":/IconsCreate/SolidTube.png", 0, false, Create, 27},
    {"Composits", "tcTube", ":/IconsCreate/Tube.png", 0, false, Create, 25},
    {"Composits", "tcRevolutonDraw", ":/IconsCreate/Revoluton.png", 0, true, Create, 23},
    {"Composits", "tcSnakeDraw", ":/IconsCreate/SnakeDraw.png", 0, true, Create, 32},
    {"Composits", "tcSnakeArrayDraw", ":/IconsCreate/SnakeArrayDraw.png", 0, true, Create, 33},
    {"Composits", "tcSnakeChainDraw", ":/IconsCreate/SnakeChainDraw.png", 0, true, Create, 34},
    {"Composits", "tcSnakeZipperDraw", ":/IconsCreate/SnakeZipperDraw.png", 0, true, Create, 35},
    {"Composits", "tcSnake", ":/IconsCreate/Snake.png", 0, false, Create, 29},
    {"Composits", "tcSnakeChain", ":/IconsCreate/SnakeChain.png", 0, false, Create, 30},
    {"Composits", "tcSnakeZipper", ":/IconsCreate/SnakeZipper.png", 0, false, Create, 31},
    {"Composits", "tcArrayDraw", ":/IconsCreate/ArrayDraw.png", 0, true, Create, 42},
    {"Composits", "tcChainDraw", ":/IconsCreate/ChainDraw.png", 0, true, Create, 43},
    {"Composits", "tcZipperDraw", ":/IconsCreate/ZipperDraw.png", 0, true, Create, 44},
    {"Composits", "tcEnderDraw", ":/IconsCreate/Ender.png", 0, true, Create, 45},
    {"Composits", "tcArray", ":/IconsCreate/Array.png", 0, false, Create, 39},
    {"Composits", "tcChain", ":/IconsCreate/Chain.png", 0, false, Create, 40},
    {"Composits", "tcZipper", ":/IconsCreate/Zipper.png", 0, false, Create, 41},
    {"Blockout", "tcFan", ":/IconsCreate/Fan.png", 0, false, Create, 24},
    {"Blockout", "tcHull", ":/IconsCreate/Hull.png", 0, false, Create, 37},
    {"Blockout", "tcSolidDraw", ":/IconsCreate/SolidDraw.png", 0, false, Create, 38},
    {"Blockout", "tcProfile", ":/IconsCreate/Profile.png", 0, false, Create, 13},
    {"Blockout", "Bone", ":/Primitives/Primitives/Bone.png", 1, false, Simple, 22},
};
// clang-format on

// The tool boxes' windows and the palette popup drawn beside one of them, in a GUI context of the
// test's own; presses come from the pointer and the GUI's left-button state.
class ToolsPanelTest : public ToolBoxTest {
protected:
    // Right edge of the box's window, which frame() puts at x = 0; the popup's position is checked
    // against it.
    static constexpr float BOX_WIDTH = 120.0f;

    void SetUp() override
    {
        // GTEST_FAIL returns from SetUp at once, and a fatal failure here makes the test framework
        // skip the test body, so no test draws without a context.
        if (!GLContext::makeCurrent())
            GTEST_FAIL() << "no OpenGL 4.0 core context";
        ToolBoxTest::SetUp();
        gui = createHeadlessGui(ImVec2(1000, 800));
        // This state is not part of the GUI context made above, so a fresh context does not clear
        // it. A close request or a held button left by an earlier test would act on the first
        // frame of this one.
        closePopupRequest = false;
        uiMouseDown = uiMouseDownPrevious = false;
        // The panel is a singleton and its choice outlives the popup, so the entry chosen by an
        // earlier test would still be current; the re-run test relies on starting with none.
        ToolsPanel::instance().currentEntry = nullptr;
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the GUI context first, the tool boxes of the base
        // fixture last.
        ImGui::DestroyContext(gui);
        closePopupRequest = false;
        uiMouseDown = uiMouseDownPrevious = false;
        ToolBoxTest::TearDown();
    }

    // One frame: the box's window at the top left, its palette opened in the first frame as its
    // palette button does (checked, then the popup opened), then the popup drawn for `level`.
    // Answers whether it was drawn.
    bool frame(int32_t kind, int32_t level)
    {
        // The input has to be in place before NewFrame, which works out hovering and clicks by
        // comparing it with the frame before. A changed `pointer` or `down` therefore has no
        // effect until the next call of this method.
        ImGuiIO& io = ImGui::GetIO();
        io.DeltaTime = 1.0f / 60.0f;
        io.MousePos = pointer;
        io.MouseDown[0] = down;
        io.MouseDown[1] = rightDown;
        // The old state is kept before it is overwritten, so a press shows as down now and up
        // before in exactly one frame. A second frame with the button held has both true and is no
        // new press.
        uiMouseDownPrevious = uiMouseDown;
        uiMouseDown = down;
        ImGui::NewFrame();
        uiToolBox* box = boxOf(kind);
        // OpenPopup and drawPalettePopup must get the same string, and both must run between this
        // window's Begin and End: the GUI library hashes a popup's name together with the ids of
        // the current window, so elsewhere the same text would name another popup.
        const std::string id = "toolbox " + box->name;
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(BOX_WIDTH, 300));
        ImGui::Begin(box->name.c_str(), nullptr, ImGuiWindowFlags_NoDecoration);
        ImGui::Button("ToolSelect", ImVec2(36, 36));
        // Opening happens once, not in each frame, as a popup opened again every frame could never
        // be seen to close. A test that wants the palette open again, or that of another box, sets
        // `opened` back to false first.
        if (!opened) {
            box->buttons[0]->checked = true;
            ImGui::OpenPopup(id.c_str());
            opened = true;
        }
        const bool drawn = ToolsPanel::instance().drawPalettePopup(id, level);
        ImGui::End();
        // Render completes the draw data that iconRect, textureRect and leftmostOfColour read. It
        // describes this frame until the next one begins, so positions must be taken before
        // frame() is called again.
        ImGui::Render();
        return drawn;
    }

    // The popup window drawn in the last frame, or null.
    static ImGuiWindow* popupWindow()
    {
        // The stack is internal to the GUI library, hence imgui_internal.h. Its last element is
        // the popup opened on top of the others, here the palette.
        const ImGuiContext& g = *ImGui::GetCurrentContext();
        return g.OpenPopupStack.empty() ? nullptr : g.OpenPopupStack.back().Window;
    }

    // Where the last frame drew the entry's icon; an empty rectangle when it drew none.
    static ImRect iconRect(uiToolButton* entry)
    {
        // Starts inside out, with the minimum at the largest float and the maximum at the
        // smallest, so the first vertex added sets both corners. If no vertex is added, Min.x
        // stays FLT_MAX, which is what drawn() and the tests take as "not drawn".
        ImRect rect(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
        // An icon is recognised by its texture alone, so the result is the box around every use of
        // that texture in the frame. This tells entries apart because each has an icon file of its
        // own.
        const ImTextureID texture = reinterpret_cast<ImTextureID>(uintptr_t(entry->icon->id()));
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const ImDrawList& list = *data->CmdLists[l];
            for (const ImDrawCmd& command : list.CmdBuffer) {
                if (command.TextureId != texture)
                    continue;
                for (unsigned i = 0; i < command.ElemCount; ++i) {
                    // Indices are relative to the command's VtxOffset, and the command's own run
                    // of indices begins at IdxOffset. With IdxOffset 12 and VtxOffset 0, i = 0
                    // reads index 12 of the list and takes the vertex it names.
                    const ImDrawVert& vertex = list.VtxBuffer[int(command.VtxOffset + list.IdxBuffer[int(command.IdxOffset + i)])];
                    rect.Add(vertex.pos);
                }
            }
        }
        return rect;
    }
    // Relies on the empty rectangle of iconRect, whose Min.x no drawn icon can have.
    static bool drawn(uiToolButton* entry) { return iconRect(entry).Min.x != FLT_MAX; }

    // Presses the entry of the given category and button id in the next frame, drawn over the
    // frame before; answers whether that frame drew the popup.
    bool press(int32_t kind, int32_t level, const char* category, const char* id)
    {
        // A frame that drew the entry must come before this call, since the place to press is read
        // from its draw data. Callers draw two frames first because the popup has no items in its
        // first one.
        uiToolButton* button = entry(category, id);
        EXPECT_TRUE(drawn(button)) << id << " was not drawn";
        pointer = iconRect(button).GetCenter();
        // One frame with the button up over the entry lets the GUI register the hover and makes
        // the next frame a fresh press. The button is let go only in the field afterwards, so the
        // release is seen by the caller's next frame.
        down = false;
        frame(kind, level);
        down = true;
        const bool shown = frame(kind, level);
        down = false;
        return shown;
    }

    static uiButtonsList* category(const char* title)
    {
        // Null for an unknown title. entry() and drawnIds() use the answer without a check, so a
        // title given to them must be one of the palette's categories.
        for (uiButtonsList* list : ToolsPanel::instance().categories)
            if (list->title == title)
                return list;
        return nullptr;
    }
    static uiToolButton* entry(const char* title, const char* id)
    {
        // The category is needed as well as the id because ids repeat: "Triangle", "Quad" and
        // "Circle" are each both a mesh and a curve.
        for (uiToolButton* button : category(title)->buttons)
            if (button->id == id)
                return button;
        return nullptr;
    }
    // The names of the entries of a category the last frame drew.
    static std::vector<std::string> drawnIds(const char* title)
    {
        // Ids come in the order of the category's buttons, not by position on screen, so a test
        // can compare the whole vector.
        std::vector<std::string> ids;
        for (uiToolButton* button : category(title)->buttons)
            if (drawn(button))
                ids.push_back(button->id);
        return ids;
    }

    // Where the last frame drew this texture; an empty rectangle when it drew none.
    static ImRect textureRect(GLuint name)
    {
        // Works like iconRect but takes a bare OpenGL texture name, for the preview images of
        // custom tools, which have no uiToolButton.
        ImRect rect(FLT_MAX, FLT_MAX, -FLT_MAX, -FLT_MAX);
        const ImTextureID texture = reinterpret_cast<ImTextureID>(uintptr_t(name));
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l) {
            const ImDrawList& list = *data->CmdLists[l];
            for (const ImDrawCmd& command : list.CmdBuffer)
                if (command.TextureId == texture)
                    for (unsigned i = 0; i < command.ElemCount; ++i)
                        rect.Add(list.VtxBuffer[int(command.VtxOffset + list.IdxBuffer[int(command.IdxOffset + i)])].pos);
        }
        return rect;
    }
    // The leftmost x at which the last frame drew this colour, FLT_MAX for none.
    static float leftmostOfColour(ImU32 colour)
    {
        // Goes through the vertices of all windows without regard to texture or clipping, and the
        // colour must match in all four channels, alpha included. The colour looked for must
        // therefore be used by nothing else further left.
        float x = FLT_MAX;
        const ImDrawData* data = ImGui::GetDrawData();
        for (int l = 0; l < data->CmdListsCount; ++l)
            for (const ImDrawVert& vertex : data->CmdLists[l]->VtxBuffer)
                if (vertex.col == colour)
                    x = std::min(x, vertex.pos.x);
        return x;
    }
    // The Tool box's object made a custom tool: one "Register Tool" step.
    void registerSimpleTool(int type)
    {
        // The type is a code of the Simple rows of the golden table, such as 13 for the Box mesh
        // or 23 for the curve Segment. Registering has to come before Delete, as it is the box's
        // present object that becomes the custom tool; each call adds one entry at the end of
        // customTools().
        ToolView& tool = boxView(ToolViewTool);
        tool.ReceiveSimpleTool(type, false, nullptr, mat34());
        tool.registerTool(true);
        tool.Delete();
    }
    // A click of the given button at the pointer in the next two frames of the box's palette.
    void clickAt(ImVec2 at, int32_t kind, int32_t level, bool right)
    {
        // Three frames in all: the pointer arrives with the buttons up, the button goes down, the
        // button is up again. The first makes the press a new one, and the last lets anything that
        // waits for the release run before the caller looks at the result.
        pointer = at;
        frame(kind, level);
        (right ? rightDown : down) = true;
        frame(kind, level);
        // Both are cleared, whichever was pressed, so the following frame is a release and the
        // next click starts from buttons that are up.
        down = rightDown = false;
        frame(kind, level);
    }

    // Owned by the fixture: made in SetUp and destroyed in TearDown.
    ImGuiContext* gui = nullptr;
    // Begins outside the display, so nothing is hovered until a test moves it.
    ImVec2 pointer = ImVec2(-1, -1);
    // Goes to the GUI library and also to uiMouseDown; the right button below reaches the GUI
    // library alone.
    bool down = false;
    bool rightDown = false;
    // False makes the next frame() check the box's palette button and open its popup. Each test
    // begins with false, as the framework makes a new fixture object for it.
    bool opened = false;
};

TEST_F(ToolsPanelTest, TheEntriesAreTheGoldenTableWithTheirButtons)
{
    const std::vector<PaletteEntry>& entries = paletteEntries();
    // Fatal, because the loop below indexes the table and the entries with the same i; with
    // unequal lengths it would read past the end of one of them.
    ASSERT_EQ(entries.size(), std::size(GOLDEN_ENTRIES));
    ToolsPanel& panel = ToolsPanel::instance();
    std::vector<uiToolButton*> buttons;
    // The buttons of all categories in one row, in category order, so that button i belongs to
    // entry i. This holds only while the panel keeps its categories and their buttons in the order
    // of paletteEntries().
    for (uiButtonsList* list : panel.categories)
        buttons.insert(buttons.end(), list->buttons.begin(), list->buttons.end());
    ASSERT_EQ(buttons.size(), entries.size());
    // A quarter turn about the y axis: y stays as it is, while x and z trade places with one sign
    // changed. It is expected of the Meshes Capsule alone; the other entries carry the identity,
    // which mat34() gives.
    const mat34 quarterTurn = transform(dmat3{{0, 0, 1, 0, 1, 0, -1, 0, 0}}, dvec3());
    for (size_t i = 0; i < entries.size(); ++i) {
        const GoldenEntry& golden = GOLDEN_ENTRIES[i];
        const PaletteEntry& made = entries[i];
        SCOPED_TRACE(std::string(golden.category) + " " + golden.name);
        EXPECT_STREQ(made.category, golden.category);
        EXPECT_STREQ(made.name, golden.name);
        EXPECT_EQ(made.icon, golden.icon);
        EXPECT_EQ(made.level, golden.level);
        EXPECT_EQ(made.rerun, golden.rerun);
        EXPECT_EQ(made.request, golden.request);
        EXPECT_EQ(made.code, golden.code);
        const bool capsule = std::string(golden.category) == "Meshes" && golden.code == 20;
        EXPECT_EQ(made.transform, capsule ? quarterTurn : mat34());

        uiToolButton* button = buttons[i];
        const std::string name = golden.name;
        // rfind with position 0 can match only at the very start, so it is a test for the prefix:
        // "tcTorus" gives "Torus", while "Triangle" is kept whole.
        EXPECT_EQ(button->id, name.rfind("tc", 0) == 0 ? name.substr(2) : name);
        EXPECT_EQ(button->level, golden.level);
        EXPECT_FALSE(button->checkable);
        EXPECT_EQ(button->width, 36.0f);
        // Ties the table's flag to the set that invokeCurrentEntry depends on. This covers all
        // twelve re-run entries; the re-run test further down tries just two of them.
        EXPECT_EQ(panel.reinvocableEntries.count(button), golden.rerun ? 1u : 0u);
        // A path that starts with ":/" is looked up in the Qt resources built into the executable,
        // so a misspelt or unlisted icon file shows here.
        EXPECT_TRUE(QFile::exists(QString::fromStdString(golden.icon))) << "the resources hold no " << golden.icon;
        // OpenGL never gives the name 0 to a texture, so this shows that one was created. The
        // image is 64 wide although the button shows it at 36.
        EXPECT_NE(button->icon->id(), 0u);
        EXPECT_EQ(button->icon->width(), 64);
    }
}

TEST_F(ToolsPanelTest, APressReachesTheCheckedBoxsViewAndClosesThePopupTheNextFrame)
{
    ASSERT_TRUE(frame(ToolViewTool, 0));
    frame(ToolViewTool, 0); // a popup shows its items from its second frame
    ASSERT_TRUE(press(ToolViewTool, 0, "Meshes", "Box")) << "the rest of the pressed frame is drawn";
    // The choice is recorded during the pressed frame itself, before the popup has closed.
    EXPECT_EQ(ToolsPanel::instance().currentEntry, entry("Meshes", "Box")) << "pressed at " << pointer.x << "," << pointer.y;
    EXPECT_TRUE(closePopupRequest) << "the entry asks the popup to close";
    ToolView& view = boxView(ToolViewTool);
    // A box without an object has no activeTool, and the cast gives null for an element that is
    // not a mesh; both end in the fatal check below instead of a null access.
    auto* mesh = view.activeTool ? dynamic_cast<Mesh*>(view.activeTool->element()) : nullptr;
    ASSERT_NE(mesh, nullptr) << "the Box entry made no mesh in the Tool box";
    EXPECT_EQ(mesh->geometryCount(), 8);
    // It was checked by the first frame(), which opens the palette as the button does.
    EXPECT_FALSE(boxOf(ToolViewTool)->buttons[0]->checked) << "the entry unchecks the palette button at once";
    EXPECT_EQ(ToolsPanel::instance().currentEntry, entry("Meshes", "Box"));
    // Closing takes two steps: the entry only raises closePopupRequest, so the frame in which it
    // was pressed is still drawn in full, and the next frame acts on the request and answers
    // false.
    EXPECT_FALSE(frame(ToolViewTool, 0)) << "the popup closes at the frame after the press";
    EXPECT_EQ(popupWindow(), nullptr);
    EXPECT_EQ(ToolsPanel::instance().currentEntry, entry("Meshes", "Box")) << "the choice outlives the popup";
}

TEST_F(ToolsPanelTest, TheItemPaletteLeavesTheCompositesAndTheDrawnCurveOut)
{
    // Level 1 keeps the entries whose level is at least 1. Two frames, since the first one opens
    // the popup without items.
    frame(ToolViewItem, 1);
    frame(ToolViewItem, 1);
    EXPECT_TRUE(drawnIds("Composits").empty());
    // The other Blockout rows have level 0; Bone has 1.
    EXPECT_EQ(drawnIds("Blockout"), std::vector<std::string>({"Bone"}));
    const std::vector<std::string> curves = drawnIds("Curves");
    // The table has twelve curves, and tcCurve with its level 0 is the one left out.
    EXPECT_EQ(curves.size(), 11u);
    EXPECT_EQ(std::count(curves.begin(), curves.end(), "Curve"), 0);
    EXPECT_EQ(drawnIds("Meshes").size(), 21u);
    // Twelve shapes, each with an adding and a subtracting entry, make 24 of level 1; the SDF Map
    // with level 58 is the 25th.
    EXPECT_EQ(drawnIds("SDF").size(), 25u);
    // The count must agree with what is drawn: here no entry reaches level 1.
    EXPECT_EQ(category("Composits")->visibleCount(1), 0);
}

TEST_F(ToolsPanelTest, TheCurvePalettesOfferTheSimpleCurvesAndTheMap)
{
    for (int32_t kind : {ToolViewAxis, ToolViewSection}) {
        // Each box has a popup id of its own, so the second one has to be opened anew.
        opened = false;
        frame(kind, 2);
        frame(kind, 2);
        // The other SDF rows have level 1, below the 2 asked for; the map's 58 passes.
        EXPECT_EQ(drawnIds("SDF"), std::vector<std::string>({"SDF Map"}));
        EXPECT_EQ(drawnIds("Curves").size(), 11u);
        for (const char* title : {"Meshes", "Physics", "Composits", "Blockout"})
            EXPECT_TRUE(drawnIds(title).empty()) << title;
        // Raises the request by hand, as a pressed entry would, and draws one frame to carry it
        // out, so that the next box starts without this popup still open.
        closePopupRequest = true;
        frame(kind, 2);
    }
}

TEST_F(ToolsPanelTest, ThePopupIs349WideBesideTheBoxAndItsRowsWrapBeforeTheWidthIsAdded)
{
    frame(ToolViewTool, 0);
    frame(ToolViewTool, 0);
    ImGuiWindow* popup = popupWindow();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Size.x, 349.0f);
    // The full height of the display that SetUp made 800 high.
    EXPECT_EQ(popup->Size.y, 800.0f);
    EXPECT_GE(popup->Pos.x, BOX_WIDTH) << "the popup covers the box";

    // The limit is the content width less the scroll bar and a pixel; a row takes buttons while
    // the width it holds is below it, so it may end past the limit by less than one button.
    const float limit = popup->ContentRegionRect.GetWidth() - ImGui::GetStyle().ScrollbarSize - 1.0f;
    // A button is added while the width held so far is below the limit, so the count is rounded
    // up. With a limit of 320, eight buttons hold 288, still below, and a ninth is added and ends
    // at 324; the quotient 8.9 rounds up to the same 9.
    const int perRow = int(std::ceil(limit / 36.0f));
    const std::deque<uiToolButton*>& meshes = category("Meshes")->buttons;
    const float firstRow = iconRect(meshes[0]).Min.y;
    for (int i = 0; i < int(meshes.size()); ++i) {
        const ImRect rect = iconRect(meshes[size_t(i)]);
        // Compares with the first row only, so it fixes where the first wrap happens: buttons
        // before perRow share the top edge of the first one, and those from perRow on lie lower.
        EXPECT_EQ(rect.Min.y > firstRow, i >= perRow) << meshes[size_t(i)]->id;
    }
}

// A re-run sends the entry's request again, which closes the popup, unchecks the Tool box's palette
// button that the re-run checked and builds the entry's composite; anything else leaves that button
// checked and the Tool box empty.
TEST_F(ToolsPanelTest, OnlyTheTwelveDrawnEntriesAreReRun)
{
    ToolsPanel& panel = ToolsPanel::instance();
    uiImageButton* paletteButton = boxOf(ToolViewTool)->buttons[0];
    // Opened and dismissed without a choice: nothing is current.
    frame(ToolViewTool, 0);
    EXPECT_EQ(panel.currentEntry, nullptr);
    // Without a current entry the call must do nothing, which the close request would betray.
    panel.invokeCurrentEntry();
    EXPECT_FALSE(closePopupRequest);

    struct Case {
        const char* category;
        const char* id;
        bool rerun;
    };
    // The entries that are not re-run come first on purpose. They expect the palette button still
    // checked from the frame that opened the popup, and the re-run of TubeDraw unchecks it.
    for (const Case& c : {Case{"Meshes", "Box", false}, Case{"Composits", "SolidTube", false},
                          Case{"Blockout", "Fan", false}, Case{"Composits", "TubeDraw", true},
                          Case{"Curves", "Curve", true}}) {
        SCOPED_TRACE(c.id);
        // Clears what the case before built, so an object found in the Tool box afterwards can
        // only come from this call.
        emptyBoxes();
        // No frame is drawn in this loop to use up the request, so it has to be reset for each
        // case.
        closePopupRequest = false;
        // Set directly instead of by a press, so that the re-run is tested apart from the entry's
        // first run.
        panel.currentEntry = entry(c.category, c.id);
        panel.invokeCurrentEntry();
        EXPECT_EQ(closePopupRequest, c.rerun);
        EXPECT_EQ(paletteButton->checked, !c.rerun);
        EXPECT_EQ(boxView(ToolViewTool).activeTool != nullptr, c.rerun) << "a re-run builds the drawn composite";
    }
}

// ---- the Tools and Assets lists ------------------------------------------------------------------

// The Axis box takes single curves only: the mesh entry is neither drawn nor counted, the curves
// close up, and each keeps its own entry index for the right click that deletes it.
TEST_F(ToolsPanelTest, TheAxisPaletteShowsOnlyTheCurvesWhichKeepTheirEntries)
{
    registerSimpleTool(13); // a box mesh
    registerSimpleTool(23); // a curve segment
    registerSimpleTool(23);
    // Fatal, because the entries are indexed below. The mesh is entry 0 and the curves are entries
    // 1 and 2.
    ASSERT_EQ(customTools().size(), 3u);
    frame(ToolViewAxis, 2);
    frame(ToolViewAxis, 2);
    // All three rectangles are taken from the same frame, before clickAt draws new ones.
    const ImRect mesh = textureRect(customTools()[0]->previewTextureName());
    const ImRect first = textureRect(customTools()[1]->previewTextureName());
    const ImRect second = textureRect(customTools()[2]->previewTextureName());
    EXPECT_EQ(mesh.Min.x, FLT_MAX) << "the mesh is not shown";
    ASSERT_NE(first.Min.x, FLT_MAX);
    EXPECT_EQ(first.GetWidth(), 64.0f);
    // Holds only if the two tiles are in one row with no gap between them, so the hidden mesh
    // leaves no hole.
    EXPECT_EQ(second.Min.x, first.Max.x) << "the curves stand side by side from the row's start";

    // The first tile on screen is number 0 among those shown but entry 1 in the list. Counting the
    // shown tiles would pick the mesh, entry 0.
    clickAt(first.GetCenter(), ToolViewAxis, 2, true);
    EXPECT_EQ(pendingToolViewDelete, customTools()[1]) << "the first tile shown is entry 1";
    // The right click only notes the entry for deletion. The note is dropped here, so the curve is
    // not deleted and no later test finds the pointer.
    pendingToolViewDelete = nullptr;
}

// A left click gives the box a copy at the entry's placement and closes the palette; a right click
// deletes the entry after the frame as one step that undo takes back to its place. Blocked, both do
// nothing.
TEST_F(ToolsPanelTest, AnEntryClickedGoesIntoTheBoxAndARightClickDeletesItUndoably)
{
    registerSimpleTool(13);
    registerSimpleTool(23);
    ToolView* entry = customTools()[1];
    entry->camera.position = dvec3(2, 0, 0);
    frame(ToolViewItem, 1);
    frame(ToolViewItem, 1);
    const ImVec2 tile = textureRect(entry->previewTextureName()).GetCenter();

    // Both clicks must leave the palette open and the tile where it is, as the right click further
    // down uses the same position.
    actionsBlocked = true;
    clickAt(tile, ToolViewItem, 1, false);
    clickAt(tile, ToolViewItem, 1, true);
    actionsBlocked = false;
    EXPECT_EQ(boxView(ToolViewItem).activeTool, nullptr);
    EXPECT_EQ(pendingToolViewDelete, nullptr);

    clickAt(tile, ToolViewItem, 1, true);
    ASSERT_EQ(pendingToolViewDelete, entry);
    // What the frame's end does once the frame is drawn.
    ToolView* deleted = pendingToolViewDelete;
    // Cleared before the deletion, so that the pending pointer never names an entry that is
    // already gone.
    pendingToolViewDelete = nullptr;
    deleted->Delete();
    ASSERT_EQ(customTools().size(), 1u);
    EXPECT_EQ(historyStepNames().back(), "Unregister Tool");
    // One step back in the history, which undoes the deletion.
    history.moveTo(history.index - 1);
    ASSERT_EQ(customTools().size(), 2u);
    // Fetched again, because the pointer from before the deletion must not be used any more.
    entry = customTools()[1];
    // Entry 0 is a mesh, so a single curve at index 1 shows that undo put the entry back in its
    // own place and not at the front.
    EXPECT_TRUE(entry->activeTool->isSingleCurve()) << "back at its index";

    // Runs the opening again, which also checks the palette button, so that finding it unchecked
    // below is the click's doing.
    opened = false;
    frame(ToolViewItem, 1);
    frame(ToolViewItem, 1);
    // Reset so that the request found below comes from this click.
    closePopupRequest = false;
    clickAt(textureRect(entry->previewTextureName()).GetCenter(), ToolViewItem, 1, false);
    ToolView& item = boxView(ToolViewItem);
    ASSERT_NE(item.activeTool, nullptr);
    // The box must have an object of its own; sharing the entry's would let work in the box alter
    // the custom tool.
    EXPECT_NE(item.activeTool, entry->activeTool) << "a copy";
    EXPECT_EQ(item.storedMatrix(), entry->storedMatrix());
    EXPECT_FALSE(item.changed);
    EXPECT_FALSE(boxOf(ToolViewItem)->buttons[0]->checked) << "the palette button let go";
    EXPECT_TRUE(closePopupRequest);
    // The request is carried out by the next frame, as after a press on an entry.
    frame(ToolViewItem, 1);
    EXPECT_EQ(popupWindow(), nullptr) << "the palette closed";
}

// Files without thumbnails are grey tiles with their names as they are, the first light.
TEST_F(ToolsPanelTest, AssetsWithoutThumbnailsAreNamedTilesInAlternatingGreys)
{
    AssetManager& assets = AssetManager::instance();
    // The scan has to be over before the lists are copied and replaced, so that it cannot change
    // them while the test draws.
    assets.waitForFirstScan();
    const std::deque<QFileInfo> savedFiles = assets.files;
    const std::deque<Shared<Texture2D>> savedThumbnails = assets.thumbnails;
    // The two lists go together by index: file i is shown with thumbnail i, and a null one asks
    // for the grey tile. The first name holds "%d" to show that it is drawn as plain text and not
    // used as a format.
    assets.files = {QFileInfo("/nowhere/%d.obj"), QFileInfo("/nowhere/b.obj")};
    assets.thumbnails = {Shared<Texture2D>(), Shared<Texture2D>()};
    frame(ToolViewAxis, 2);
    frame(ToolViewAxis, 2);
    // The name's six glyphs in black, four vertices each: printf would have made a number of "%d".
    int nameVertices = -1;
    // Looks for the child window of the first tile by a part of its name. Active leaves out
    // windows that the last frame did not draw, and the starting value -1 tells "no such window"
    // from 0, "no black vertex in it".
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (std::string(window->Name).find("/##child0") != std::string::npos && window->Active) {
            nameVertices = 0;
            for (const ImDrawVert& vertex : window->DrawList->VtxBuffer)
                nameVertices += vertex.col == 0xff000000;
        }
    // Each visible character is drawn as one quad of four vertices, so the six characters of
    // "%d.obj" give 24.
    EXPECT_EQ(nameVertices, 6 * 4);
    const float light = leftmostOfColour(0xffaaaaaa), dark = leftmostOfColour(0xff888888);
    ASSERT_NE(light, FLT_MAX);
    ASSERT_NE(dark, FLT_MAX);
    // The light tile comes first and the dark one starts 64 to its right, one tile width, so they
    // stand side by side without a gap.
    EXPECT_EQ(dark - light, 64.0f);
    // The asset manager is shared by the whole process, so its own lists are put back for the
    // tests that follow.
    assets.files = savedFiles;
    assets.thumbnails = savedThumbnails;
}

} // namespace
} // namespace tav::test
