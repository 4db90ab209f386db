// The code windows and the outliner in the shown main window, used as a user does: the pointer
// warped onto what the last frame drew, presses sent to the viewport, keys typed with QTest, frames
// painted between. A Final layer's editor opens at the right edge, takes typed code, compiles it
// and runs it over the view, and marks a syntax error on its line; the editor closes when its layer
// leaves its group; the built-in include Math chosen in its include section serves its code; "View"
// previews a custom layer's output. In "SCENE" a cube is hidden, shown,
// deleted after the frame and brought back by Undo.

#include "MainWindow/SceneLoadFixtures.h"
#include "OpenGL/Editors/ShaderLayerEditor.h"
#include "OpenGL/Editors/ShaderLayerEditorText.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Toolbar/UI.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include "Support/GuiWindows.h"
#include "Support/ViewportPointer.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <QCoreApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <string>

namespace tav::test {
namespace {

const ImVec2 OUTLINER_TEST_UNDO_BUTTON(18, 54);

class CodeWindowsInViewTest : public SceneLoadTest {
protected:
    void SetUp() override
    {
        SceneLoadTest::SetUp();
        startWindowState = StartWindowClosed;
        waitForFrames(viewport(), 2);
    }
    void TearDown() override
    {
        pointer.send(QEvent::MouseButtonRelease);
        viewport()->shaderLayerEditorOpen = false;
        editedShaderLayer.reset();
        Rendering::instance().shaderLayerGroup(Rendering::FINAL).clear();
        waitForFrames(viewport(), 2);
        SceneLoadTest::TearDown();
    }

    // Keys typed into the viewport, a frame after each so that none waits long.
    void type(const char* text)
    {
        for (const char* c = text; *c; ++c) {
            if (*c == '\n')
                QTest::keyClick(viewport(), Qt::Key_Return);
            else
                QTest::keyClicks(viewport(), QString(QChar(*c)));
            waitForFrames(viewport(), 1);
        }
        waitForFrames(viewport(), 2);
    }

    // A new Final layer with the code, its editor open at the right edge.
    Shared<ShaderLayer> openFinalLayerEditor(const char* code = "")
    {
        Rendering& rendering = Rendering::instance();
        Shared<ShaderLayer> layer(new ShaderLayer(rendering.shaderIO(Rendering::FINAL, false)));
        layer->setGroup(Rendering::FINAL, false);
        layer->code = code;
        rendering.shaderLayerGroup(Rendering::FINAL).push_back(layer);
        editedShaderLayer = layer;
        viewport()->shaderLayerEditorOpen = true;
        waitForFrames(viewport(), 3);
        return layer;
    }

    static ImGuiWindow* window(const char* name) { return ImGui::FindWindowByName(name); }
    // The child window whose name holds `part`, or null.
    static ImGuiWindow* childHolding(const char* part) { return findGuiWindow("", {part}, true); }
    // The box of the vertices the window drew with the texture; empty when it drew none.
    static ImRect texturedBox(const ImGuiWindow& shown, ImTextureID texture)
    {
        ImRect box(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
        const ImDrawList& list = *shown.DrawList;
        for (const ImDrawCmd& command : list.CmdBuffer) {
            if (command.TextureId != texture)
                continue;
            for (unsigned i = 0; i < command.ElemCount; ++i)
                box.Add(list.VtxBuffer[int(command.VtxOffset + list.IdxBuffer[int(command.IdxOffset + i)])].pos);
        }
        return box;
    }
    static ImRect iconBox(const ImGuiWindow& shown, const uiImageButton& button)
    {
        return texturedBox(shown, reinterpret_cast<ImTextureID>(uintptr_t(button.icon->id())));
    }
    // The box of the vertices of one colour the window drew.
    static ImRect colouredBox(const ImGuiWindow& shown, ImU32 colour)
    {
        ImRect box(ImVec2(FLT_MAX, FLT_MAX), ImVec2(-FLT_MAX, -FLT_MAX));
        for (const ImDrawVert& vertex : shown.DrawList->VtxBuffer)
            if (vertex.col == colour)
                box.Add(vertex.pos);
        return box;
    }
    static bool found(const ImRect& box) { return box.Min.x <= box.Max.x; }

    // The view's colour at a point of the GUI, as the window shows it.
    QColor viewColourAt(ImVec2 gui) { return grabbedAt(viewport()->grabFramebuffer(), gui); }
    static bool red(const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

    ViewportPointer pointer{viewport()};
};

TEST_F(CodeWindowsInViewTest, AFinalLayersEditorCompilesRunsAndMarksAnErrorOnItsLine)
{
    Rendering& rendering = Rendering::instance();
    Shared<ShaderLayer> layer = openFinalLayerEditor();

    const ImGuiWindow* editor = window("Final.Layer.0");
    ASSERT_TRUE(editor && editor->Active);
    const float guiWidth = ImGui::GetIO().DisplaySize.x;
    EXPECT_EQ(editor->Size.x, 650.0f);
    EXPECT_EQ(editor->Pos.x, guiWidth - 650.0f) << "at the right edge";
    // A point of the view that no window covers.
    const ImVec2 inView(std::floor((76 + editor->Pos.x) / 2), std::floor(ImGui::GetIO().DisplaySize.y * 0.7f));
    EXPECT_FALSE(red(viewColourAt(inView)));

    const ImGuiWindow* source = childHolding("##SourceCode");
    ASSERT_NE(source, nullptr);
    pointer.clickAt(ImVec2(source->Pos.x + 80, source->Pos.y + 8));
    type("void main(){oColor=vec4(1,0,0,1);}");
    EXPECT_EQ(layer->code.toStdString(), "void main(){oColor=vec4(1,0,0,1);}");

    const ImRect compile = iconBox(*window("Final.Layer.0"), *UI::instance().layerCompile);
    ASSERT_TRUE(found(compile));
    pointer.clickAt(compile.GetCenter());
    waitForFrames(viewport(), 2);
    EXPECT_EQ(layer->compileResult, 1);
    EXPECT_TRUE(found(colouredBox(*window("Final.Layer.0"), COMPILE_SUCCEEDED_COLOUR))) << "\"Compile OK\" in green";
    EXPECT_FALSE(red(viewColourAt(inView))) << "not running yet";

    const ImRect run = iconBox(*window("Final.Layer.0"), *UI::instance().layerRun);
    ASSERT_TRUE(found(run));
    pointer.clickAt(run.GetCenter());
    EXPECT_TRUE(layer->enabled);
    waitForFrames(viewport(), 2);
    EXPECT_TRUE(red(viewColourAt(inView))) << "the layer writes red over the view";

    // A second line the compiler refuses: the marker lies on it.
    const ImGuiWindow* typedInto = childHolding("##SourceCode");
    pointer.clickAt(ImVec2(typedInto->Pos.x + typedInto->Size.x - 30, typedInto->Pos.y + 8));
    type("\nint x = ;");
    ASSERT_NE(layer->code.indexOf("int x = ;"), -1) << layer->code.toStdString();
    waitForFrames(viewport(), 3);
    EXPECT_EQ(layer->compileResult, 0);
    const ImGuiWindow* marked = childHolding("##SourceCode");
    const ImRect marker = colouredBox(*marked, TextEditor::ERROR_MARKER_COLOUR);
    ASSERT_TRUE(found(marker)) << "a marked line";
    const float lineHeight = ImGui::GetFontSize();
    const float origin = marked->DC.CursorStartPos.y;
    EXPECT_NEAR(marker.Min.y, origin + lineHeight, 1.0f) << "on the second line";
    EXPECT_NEAR(marker.Max.y, origin + 2 * lineHeight, 1.0f);

    // A delete or a load takes the layer from its group: the editor closes, holding nothing.
    rendering.shaderLayerGroup(Rendering::FINAL).clear();
    waitForFrames(viewport(), 2);
    EXPECT_FALSE(viewport()->shaderLayerEditorOpen);
    EXPECT_FALSE(editedShaderLayer);
}

// The built-in include "Math" chosen from the layer's include section gives the code its constants
// and helpers: the layer compiles and writes red by them.
TEST_F(CodeWindowsInViewTest, AFinalLayerIncludingMathFromItsIncludeSectionUsesItsHelpers)
{
    recordControlRects = true;
    Shared<ShaderLayer> layer = openFinalLayerEditor("void main(){oColor=vec4(sin(HALF_PI)*smoothCubic(1.0),0,0,1);}");
    const ImGuiWindow* editor = window("Final.Layer.0");
    ASSERT_TRUE(editor && editor->Active);
    const ImVec2 inView(std::floor((76 + editor->Pos.x) / 2), std::floor(ImGui::GetIO().DisplaySize.y * 0.7f));

    ASSERT_TRUE(controlRects.count("Include##SL"));
    pointer.clickAt(controlRects["Include##SL"].centre());
    ASSERT_TRUE(controlRects.count("+##Add")) << "the section opened";
    pointer.clickAt(controlRects["+##Add"].centre());
    const std::string math = ":/shaders/Include/Math.h";
    ASSERT_TRUE(controlRects.count(math)) << "the chooser lists the built-in include";
    pointer.clickAt(controlRects[math].centre());
    EXPECT_EQ(layer->includes, std::deque<std::string>{math});

    const ImRect compile = iconBox(*window("Final.Layer.0"), *UI::instance().layerCompile);
    ASSERT_TRUE(found(compile));
    pointer.clickAt(compile.GetCenter());
    waitForFrames(viewport(), 2);
    EXPECT_EQ(layer->compileResult, 1) << "HALF_PI and smoothCubic come from Math";
    const ImRect run = iconBox(*window("Final.Layer.0"), *UI::instance().layerRun);
    ASSERT_TRUE(found(run));
    pointer.clickAt(run.GetCenter());
    waitForFrames(viewport(), 2);
    EXPECT_TRUE(red(viewColourAt(inView))) << "the layer writes red over the view";
    recordControlRects = false;
    controlRects.clear();
}

// A Final layer with its own output of 64 x 32 pixels, red in its lower rows and green in its
// upper ones: hovering "View" shows that output upright, 256 pixels wide.
TEST_F(CodeWindowsInViewTest, HoveringViewShowsTheLayersOwnOutput)
{
    Rendering& rendering = Rendering::instance();
    Shared<ShaderLayer> layer(new ShaderLayer(rendering.shaderIO(Rendering::FINAL, true)));
    layer->setGroup(Rendering::FINAL, true);
    layer->relativeSize = false;
    layer->width = 64;
    layer->height = 32;
    layer->setCode("void main(){oColor=gl_FragCoord.y<16.0?vec4(1,0,0,1):vec4(0,1,0,1);}");
    layer->enabled = true;
    rendering.shaderLayerGroup(Rendering::FINAL).push_back(layer);
    editedShaderLayer = layer;
    viewport()->shaderLayerEditorOpen = true;
    waitForFrames(viewport(), 4);
    ASSERT_EQ(layer->compileResult, 1);

    // "View" follows "Custom", the first item of the window.
    const ImGuiWindow* editor = window("Final.Layer.0");
    ASSERT_TRUE(editor && editor->Active);
    const ImGuiStyle& style = ImGui::GetStyle();
    const auto buttonWidth = [&](const char* text) { return ImGui::CalcTextSize(text).x + 2 * style.FramePadding.x; };
    const ImVec2 start = editor->DC.CursorStartPos;
    pointer.pointAt(
        ImVec2(start.x + buttonWidth("Custom") + 6 + buttonWidth("View") / 2, start.y + ImGui::GetFrameHeight() / 2));

    const ImGuiWindow* tooltip = window("##Tooltip_00");
    ASSERT_TRUE(tooltip && tooltip->Active) << "the preview shows";
    const auto front = reinterpret_cast<ImTextureID>(uintptr_t(layer->output->firstTexture()->id()));
    const ImRect image = texturedBox(*tooltip, front);
    ASSERT_TRUE(found(image));
    EXPECT_EQ(image.GetWidth(), 256.0f);
    EXPECT_EQ(image.GetHeight(), 128.0f);
    const auto green = [](const QColor& c) { return c.green() > 200 && c.red() < 60 && c.blue() < 60; };
    EXPECT_TRUE(green(viewColourAt(ImVec2(image.GetCenter().x, image.Min.y + 16)))) << "the upper rows on top";
    EXPECT_TRUE(red(viewColourAt(ImVec2(image.GetCenter().x, image.Max.y - 16))));
}

TEST_F(CodeWindowsInViewTest, TheOutlinerHidesShowsAndDeletesACubeAndUndoBringsItBack)
{
    Tool* cube = addCube();
    History::instance().clearCommands();
    ImGui::SetWindowCollapsed("SCENE", false);
    waitForFrames(viewport(), 3);
    const ImGuiWindow* outliner = window("SCENE");
    ASSERT_TRUE(outliner && !outliner->Collapsed);
    const QImage shown = viewport()->grabFramebuffer();

    // "V" in green is the cube's visibility button.
    const ImRect visibility = colouredBox(*outliner, 0xFF00FF00);
    ASSERT_TRUE(found(visibility));
    pointer.clickAt(visibility.GetCenter());
    EXPECT_FALSE(cube->flags & Tool::FlagVisible);
    const QImage hidden = viewport()->grabFramebuffer();
    EXPECT_NE(shown, hidden) << "the cube's pixels are gone";
    pointer.clickAt(visibility.GetCenter());
    EXPECT_TRUE(cube->flags & Tool::FlagVisible);

    // "X" follows the shader button on the row.
    const ImGuiStyle& style = ImGui::GetStyle();
    const auto buttonWidth = [&](const char* text) { return ImGui::CalcTextSize(text).x + 2 * style.FramePadding.x; };
    const float visibilityLeft = visibility.GetCenter().x - buttonWidth("V") / 2;
    const ImVec2 remove(visibilityLeft + buttonWidth("V") + style.ItemSpacing.x + buttonWidth(" ") + style.ItemSpacing.x
                            + buttonWidth("X") / 2,
                        visibility.GetCenter().y);
    pointer.clickAt(remove);
    EXPECT_TRUE(Scene::instance().root->children.empty()) << "deleted after the frame";
    pointer.clickAt(OUTLINER_TEST_UNDO_BUTTON);
    ASSERT_EQ(Scene::instance().root->children.size(), 1u);
    EXPECT_EQ(Scene::instance().root->children.front(), cube);
}

} // namespace
} // namespace tav::test
