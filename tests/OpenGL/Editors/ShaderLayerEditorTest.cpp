// The shader-layer editor's window in a GUI frame: "Custom" switches the layer to its own output,
// which takes the stencil combo and the depth-write toggle away and gives the layer the custom
// declarations; "View" previews that output; a compile error on the real context marks the line of the code the user wrote.

#include "OpenGL/Editors/ShaderLayerEditor.h"

#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Editors/CodeWindowFixture.h"
#include "OpenGL/Editors/ErrorMarkers.h"
#include "OpenGL/Editors/ShaderLayerEditorText.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Toolbar/UI.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <string>
#include <vector>

namespace tav::test {
namespace {

class ShaderLayerWindowTest : public CodeWindowTest {
protected:
    void SetUp() override
    {
        CodeWindowTest::SetUp();
        layer = Shared<ShaderLayer>(new ShaderLayer(Rendering::instance().shaderIO(Rendering::FINAL, false)));
        layer->setGroup(Rendering::FINAL, false);
    }

    void draw() { drawShaderLayerWindow(*layer, Rendering::FINAL, 0, open, compileRequested); }

    // The window drew the icon of the button.
    static bool drewIcon(const uiImageButton& button)
    {
        const ImGuiWindow* shown = window("Final.Layer.0");
        const auto texture = reinterpret_cast<ImTextureID>(uintptr_t(button.icon->id()));
        for (const ImDrawCmd& command : shown->DrawList->CmdBuffer)
            if (command.TextureId == texture && command.ElemCount > 0)
                return true;
        return false;
    }

    Shared<ShaderLayer> layer;
    bool open = true;
    bool compileRequested = false;
};

TEST_F(ShaderLayerWindowTest, CustomTakesTheStencilAndDepthWriteAwayAndGivesTheCustomDeclarations)
{
    const std::string before = drawnText([&] { draw(); });
    EXPECT_NE(before.find("Stencil All"), std::string::npos) << before;
    EXPECT_TRUE(drewIcon(*UI::instance().DepthWrite));
    const ImGuiWindow* shown = window("Final.Layer.0");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Pos.x, 1000 - 650) << "at the right edge";

    clickAt(ImVec2(shown->DC.CursorStartPos.x + 4, shown->DC.CursorStartPos.y + 4), [&] { draw(); });
    ASSERT_TRUE(layer->ownOutput) << "Custom clicked";
    EXPECT_EQ(layer->shaderIO, Rendering::instance().shaderIO(Rendering::FINAL, true));
    const std::string after = drawnText([&] { draw(); });
    EXPECT_EQ(after.find("Stencil All"), std::string::npos);
    EXPECT_NE(after.find(" % "), std::string::npos) << "the size unit of the own output";
    EXPECT_FALSE(drewIcon(*UI::instance().DepthWrite));
}

// Hovering "View" shows the own output's front texture upright at 256 pixels on its longer side,
// and its size; without the own output there is no "View".
TEST_F(ShaderLayerWindowTest, HoveringViewPreviewsTheOwnOutput)
{
    layer->setGroup(Rendering::FINAL, true);
    ASSERT_TRUE(layer->output);
    layer->output->resize(64, 32);
    Texture2D& front = *layer->output->firstTexture();
    const auto texture = reinterpret_cast<ImTextureID>(uintptr_t(front.id()));
    windowFrame([&] { draw(); });
    const ImGuiWindow* shown = window("Final.Layer.0");
    ASSERT_NE(shown, nullptr);
    // The first row, below the title bar.
    const ImRect firstRow(shown->Pos, ImVec2(shown->Pos.x + shown->Size.x, shown->Pos.y + 60));
    const ImVec2 view = findItem("View", shown->ID, firstRow, [&] { draw(); });
    ASSERT_GE(view.x, 0.0f) << "a View button";

    ASSERT_TRUE(tooltipShown());
    const ImDrawList& list = *window("##Tooltip_00")->DrawList;
    std::vector<const ImDrawVert*> corners;
    for (const ImDrawCmd& command : list.CmdBuffer)
        if (command.TextureId == texture)
            for (unsigned i = 0; i < command.ElemCount; ++i)
                corners.push_back(&list.VtxBuffer[int(command.VtxOffset + list.IdxBuffer[int(command.IdxOffset + i)])]);
    ImRect image(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
    for (const ImDrawVert* corner : corners)
        image.Add(corner->pos);
    ImVec2 topLeftUV(-1, -1);
    for (const ImDrawVert* corner : corners)
        if (corner->pos.x == image.Min.x && corner->pos.y == image.Min.y)
            topLeftUV = corner->uv;
    EXPECT_EQ(image.GetWidth(), 256.0f) << "the output's texture, drawn";
    EXPECT_EQ(image.GetHeight(), 128.0f);
    EXPECT_EQ(topLeftUV.x, 0.0f);
    EXPECT_EQ(topLeftUV.y, 1.0f) << "mirrored vertically: the output's first row at the bottom";
    EXPECT_NE(drawnText([&] { draw(); }).find("W:64  H:32"), std::string::npos);

    layer->setGroup(Rendering::FINAL, false);
    EXPECT_EQ(findItem("View", shown->ID, firstRow, [&] { draw(); }).x, -1.0f);
}

TEST_F(ShaderLayerWindowTest, ACompileAskedForElsewhereIsTakenByTheWindow)
{
    layer->compileRequested = false;
    compileRequested = true;
    windowFrame([&] { draw(); });
    EXPECT_TRUE(layer->compileRequested);
    EXPECT_FALSE(compileRequested);
}

TEST_F(ShaderLayerWindowTest, AFailedCompileShowsTheLogsFirstLineAndASuccessCompileOK)
{
    const int style = Rendering::instance().RenderStyle;
    compileErrorTable()[{layer.operator->(), style}][Shader::FragmentStage] = "0:3(5): error: no\nsecond line\n";
    layer->compileResult = 0;
    EXPECT_NE(drawnText([&] { draw(); }).find("0:3(5): error: no"), std::string::npos);
    layer->compileResult = 1;
    windowFrame([&] { draw(); });
    EXPECT_NE(drawnText([&] { draw(); }).find("Compile OK"), std::string::npos);
    EXPECT_TRUE(drewColour(COMPILE_SUCCEEDED_COLOUR));
}

class ShaderLayerCompileTest : public GLTest {};

// The compiler's numbering of the fragment text, less the header's lines, is the numbering of the
// code the user wrote, blank lines included.
TEST_F(ShaderLayerCompileTest, ACompileErrorMarksTheLineOfTheUsersCode)
{
    ShaderLayer layer(Rendering::instance().shaderIO(Rendering::FINAL, false));
    layer.setGroup(Rendering::FINAL, false);
    layer.code = "void main()\n{\n\n\toColor = vec4(undeclaredValue);\n}\n";
    const int key = Rendering::instance().RenderStyle;
    EXPECT_FALSE(layer.compile(key));
    EXPECT_EQ(layer.compileResult, 0);
    const std::string log = compileErrorTable()[{&layer, key}][Shader::FragmentStage];
    const TextEditor::ErrorMarkers markers = errorMarkersFromLog(log, layer.headerLineCount);
    ASSERT_FALSE(markers.empty()) << log;
    EXPECT_EQ(markers.begin()->first, 4) << log;
}

} // namespace
} // namespace tav::test
