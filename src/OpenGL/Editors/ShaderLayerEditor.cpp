/*
 * Draws the side window for one shader layer. drawShaderLayerEditor looks up the held layer's
 * place in its group each frame and passes it to drawShaderLayerWindow, whose body draws the mode
 * row, the toolbar, the compile result, textures, includes and code tabs in that order. The
 * controls write straight to the layer, while loading and saving are queued as actions that find
 * the layer through global indices. The assembled source and the compile log are fetched anew each
 * frame, after the toolbar has had its chance to change the code.
 */
#include "OpenGL/Editors/ShaderLayerEditor.h"

#include "OpenGL/Editors/CodeWindowParts.h"
#include "OpenGL/Editors/ErrorMarkers.h"
#include "OpenGL/Editors/ResourceChoosers.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Gui/UIBusActions.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Shaders/ShaderText.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Widget/GLWidget.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace tav {

Shared<ShaderLayer> editedShaderLayer;

namespace {

constexpr float LAYER_EDITOR_WIDTH = 650.0f;
// ImGui packs colours as alpha, blue, green, red from the high byte down, so this is opaque green.
constexpr ImU32 LAYER_SWITCH_ON_TEXT = 0xFF00FF00;
constexpr ImU32 LAYER_HEADER_COLOUR = 0xFF000000;
// The position in this list is the number handed to setOutputType, so the order matters.
const char* const LAYER_OUTPUT_TYPES[] = {"Float", "Int", "Uint"};
const char* const LAYER_STENCIL_MODES[] = {"Stencil All", "Stencil Background", "Stencil Content", "Stencil Layer",
                                           "Stencil Scene"};

WidthHandle layerEditorWidth{LAYER_EDITOR_WIDTH, false};
// Kept between frames, since the slot asked for in one frame must still be known while its popup
// is open in later ones.
int32_t layerTextureRequest = NO_TEXTURE_REQUEST;
SharedCodeEditor layerIOEditor, layerSourceEditor, layerFullEditor;

// A text button drawn in green while `on`.
bool layerSwitchButton(bool on, const char* label)
{
    // `on` is a copy taken before the click, so push and pop stay balanced even though callers
    // flip the flag they passed in.
    if (on)
        ImGui::PushStyleColor(ImGuiCol_Text, LAYER_SWITCH_ON_TEXT);
    const bool clicked = ImGui::Button(label);
    if (on)
        ImGui::PopStyleColor();
    return clicked;
}

// The custom layer's row: preview, reset, start, output type, size and its unit, saved values.
void drawLayerOwnOutputRow(ShaderLayer& layer)
{
    ImGui::SameLine(0, 6);
    // Only a place to hover for the preview; the click itself is ignored.
    ImGui::Button("View");
    if (layer.output)
        showTexturePreviewTooltip(layer.output->firstTexture().object, std::string(), false);
    ImGui::SameLine(0, 6);
    // This button and the next only raise a flag on the layer; no clearing or starting happens
    // inside the GUI code.
    if (ImGui::Button("Reset(0)"))
        layer.clearPending = true;
    ImGui::SameLine(0, 6);
    if (ImGui::Button("Start"))
        layer.startPending = true;
    ImGui::SameLine(0, 6);
    ImGui::SetNextItemWidth(60);
    // A negative data type would be no valid list position, so it is shown as the first entry,
    // Float.
    int type = std::max(0, layer.dataType());
    if (ImGui::Combo("##ShaderLayerDataType", &type, LAYER_OUTPUT_TYPES, int(std::size(LAYER_OUTPUT_TYPES))))
        layer.setOutputType(type);
    // Read once, so the fields, tooltips and unit button agree for the whole frame; a click on the
    // unit button shows from the next frame on.
    const bool percent = layer.relativeSize;
    const float speed = percent ? 0.1f : 1.0f;
    // The upper limit follows the unit: 100 percent or 2560 pixels, with a lower limit of 1 for
    // both.
    const float top = percent ? 100.0f : 2560.0f;
    ImGui::SameLine(0, 6);
    ImGui::SetNextItemWidth(60);
    dragFloat("##Width", layer.width, 100.0f, speed, 1.0f, top, "%.3f");
    itemTooltip(percent ? "View width (%)" : "View width (pixels)");
    ImGui::SameLine(0, 6);
    ImGui::SetNextItemWidth(60);
    dragFloat("##Height", layer.height, 100.0f, speed, 1.0f, top, "%.3f");
    itemTooltip(percent ? "View height (%)" : "View height (pixels)");
    ImGui::SameLine(0, 6);
    if (ImGui::Button(percent ? " % " : " px "))
        switchSizeUnit(layer, shaderLayerViewport.width, shaderLayerViewport.height);
    itemTooltip(percent ? "Percent" : "Pixels");
    ImGui::SameLine(0, 6);
    if (layerSwitchButton(layer.storeOutput, "Save"))
        layer.storeOutput = !layer.storeOutput;
    itemTooltip("Save Values");
}

void drawLayerFirstRow(ShaderLayer& layer)
{
    // The order matters: setGroup comes first because shaderIO is then looked up with the layer's
    // group and ownOutput as they stand after it.
    if (layerSwitchButton(layer.ownOutput, "Custom")) {
        layer.setGroup(layer.group, !layer.ownOutput);
        layer.requestRecompile();
        layer.shaderIO = Rendering::instance().shaderIO(layer.group, layer.ownOutput);
    }
    // Tests the flag again after the button instead of reusing an older value, so the row matches
    // the layer's present mode.
    if (layer.ownOutput) {
        drawLayerOwnOutputRow(layer);
        return;
    }
    ImGui::SameLine(0, 6);
    ImGui::SetNextItemWidth(200);
    int mode = layer.stencilMode;
    if (ImGui::Combo("##ShaderLayerStencil", &mode, LAYER_STENCIL_MODES, int(std::size(LAYER_STENCIL_MODES))))
        layer.stencilMode = mode;
}

// The queued function takes no argument, so the layer is named by the two globals, which are set
// before the push. A layer that is in no group has no index to give, and nothing is queued.
void pushLayerFileAction(ShaderLayer& layer, void (*action)())
{
    int group = 0, index = 0;
    if (!findShaderLayer(&layer, group, index))
        return;
    gChosenShaderLayer = index;
    gChosenShaderLayerGroup = group;
    uiActionQueue.push_back(action);
}

void drawLayerToolbarRow(ShaderLayer& layer, bool& compileRequested)
{
    UI& ui = UI::instance();
    drawCodeToolbarStart(layerEditorWidth, {*ui.layerRun, *ui.layerAutoCompile, *ui.layerCompile}, layer,
                         compileRequested, -1.0f);
    ImGui::SameLine();
    // Both code transformations hand their result to setCode, the same way typed edits reach the
    // layer in drawLayerCodeTabs.
    if (ui.AddMain->clicked(false))
        layer.setCode(codeWithMain(layer.code));
    ImGui::SameLine();
    if (ui.AdaptFromShadertoy->clicked(false))
        layer.setCode(adaptedFromShadertoy(layer.code));
    ImGui::SameLine();
    if (ui.layerOpen->clicked(false))
        pushLayerFileAction(layer, uiActionShaderLayerLoad);
    ImGui::SameLine();
    if (ui.layerSave->clicked(false))
        pushLayerFileAction(layer, uiActionShaderLayerSave);
    if (!layer.ownOutput) {
        ImGui::SameLine();
        drawFlagToggle(*ui.DepthWrite, layer.depthWrite);
    }
}

void drawLayerIncludeHeader(ShaderLayer& layer)
{
    // The star tells that the list has entries while the header is closed; the tooltip below then
    // lists them.
    const char* label = layer.includes.empty() ? "Include##SL" : "Include *##SL";
    const bool open = ImGui::CollapsingHeader(label);
    recordControlRect("Include##SL");
    if (open) {
        drawIncludesWindow(layer, layer.includes);
        drawIncludeManager(&layer, &layer.includes);
    } else {
        itemTooltip(includeListTooltip(layer.includes));
    }
    ImGui::Dummy(ImVec2(0, 3));
}

// The "Edit Code" tab shows the header read-only above the layer's own code, and "Full Code" shows
// the assembled text. Only the source editor can change the layer.
void drawLayerCodeTabs(ShaderLayer& layer, const std::string& headerText, const std::string& fullSource,
                       const std::string& log)
{
    const TextEditor::LanguageDefinition& language = UI::instance().languageDefinition;
    if (!ImGui::BeginTabBar("##SLCodeTab"))
        return;
    if (ImGui::BeginTabItem("Edit Code##SL")) {
        const int headerLines = int(std::count(headerText.begin(), headerText.end(), '\n'));
        const int fullLines = int(std::count(fullSource.begin(), fullSource.end(), '\n'));
        if (ImGui::CollapsingHeader("IO code")) {
            ImGui::PushStyleColor(ImGuiCol_ChildBg, 0u);
            // Tall enough for the whole header plus one line and some padding: 3 lines at a font
            // size of 13 give 4 * 13 + 15 = 67 pixels.
            ImGui::BeginChild("##wIOCode", ImVec2(0, float(headerLines + 1) * ImGui::GetFontSize() + 15));
            std::string shown = headerText;
            bindCodeEditor(layerIOEditor, shown, "##IOCode",
                           CodeEditorBinding{true, nullptr, 0, headerLines + fullLines + 2}, language);
            ImGui::EndChild();
            ImGui::PopStyleColor();
        } else {
            itemTooltip(headerText);
            ImGui::Dummy(ImVec2(0, 3));
        }
        ImGui::Separator();
        // This editor shows the code without the header, so both the markers and the editor are
        // given the header's line count to place errors on the right lines.
        const TextEditor::ErrorMarkers markers = errorMarkersFromLog(log, layer.headerLineCount);
        std::string code = layer.code.toStdString();
        // The editor changes the local copy; setCode runs only when it reports an edit, so an idle
        // frame leaves the layer untouched.
        if (bindCodeEditor(layerSourceEditor, code, "##SourceCode",
                           CodeEditorBinding{false, &markers, layer.headerLineCount, 0}, language))
            layer.setCode(QString::fromStdString(code));
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Full Code")) {
        // The editor needs a string it may write to, and fullSource is const.
        std::string shown = fullSource;
        bindCodeEditor(layerFullEditor, shown, "##FullCode", CodeEditorBinding{true, nullptr, 0, 0}, language);
        ImGui::EndTabItem();
    }
    ImGui::EndTabBar();
}

void drawLayerWindowBody(ShaderLayer& layer, bool& compileRequested)
{
    for (ImGuiCol colour : {ImGuiCol_Header, ImGuiCol_HeaderHovered, ImGuiCol_HeaderActive})
        ImGui::PushStyleColor(colour, LAYER_HEADER_COLOUR);
    drawLayerFirstRow(layer);
    // Drawn before the source is assembled, so code changed by a toolbar button is already in the
    // text shown this frame.
    drawLayerToolbarRow(layer, compileRequested);

    const int style = Rendering::instance().RenderStyle;
    QString full;
    layer.header(full, style, true, true);
    layer.fullSource(full, true, true);
    const std::string fullText = full.toStdString();
    // Cut from the full text by line count, so the "IO code" box shows exactly the first lines of
    // "Full Code".
    const std::string headerText = fullText.substr(0, textLinesEnd(fullText, layer.headerLineCount));
    std::string log;
    {
        // The log is copied out under the lock, which ends with this block, so the drawing below
        // doesn't hold the tables. The key includes the render style, so a log made under another
        // style isn't shown; with no fragment entry the log stays empty.
        const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
        const auto logs = compileErrorTable().find({&layer, style});
        if (logs != compileErrorTable().end())
            if (const auto fragment = logs->second.find(Shader::FragmentStage); fragment != logs->second.end())
                log = fragment->second;
    }
    drawCompileHeader("Compile##SL", compileHeader(layer.compileResult, log), layer.compileResult, log);
    ImGui::Dummy(ImVec2(0, 3));
    drawTexturesWindow(layer, layerTextureRequest);
    ImGui::Dummy(ImVec2(0, 3));
    drawLayerIncludeHeader(layer);
    drawLayerCodeTabs(layer, headerText, fullText, log);
    // The count must equal the number of colours pushed in the loop at the top.
    ImGui::PopStyleColor(3);
}

} // namespace

// Compares addresses, group by group, and stops at the first match. On false, group and index keep
// the values the caller gave them.
bool findShaderLayer(const ShaderLayer* layer, int& group, int& index)
{
    const Rendering& rendering = Rendering::instance();
    for (int g = 0; g < Rendering::GROUPS; ++g) {
        const ShaderLayerGroup& layers = rendering.shaderLayerGroup(g);
        for (size_t i = 0; i < layers.size(); ++i)
            if (layers[i].operator->() == layer) {
                group = g;
                index = int(i);
                return true;
            }
    }
    return false;
}

void drawShaderLayerWindow(ShaderLayer& layer, int group, int index, bool& open, bool& compileRequested)
{
    const std::string title = shaderLayerCaption(group, index);
    if (beginSideWindow(title.c_str(), &open, layerEditorWidth, false)) {
        // Stores the width the window really has, so a resize by the user is kept in the handle.
        layerEditorWidth.width = ImGui::GetWindowWidth();
        drawLayerWindowBody(layer, compileRequested);
    }
    ImGui::End();
}

void drawShaderLayerEditor(GLWidget& widget)
{
    if (!widget.shaderLayerEditorOpen)
        return;
    int group = 0, index = 0;
    // Looked up every frame because adding or removing layers can shift the index, which also goes
    // into the window's title.
    if (!editedShaderLayer || !findShaderLayer(editedShaderLayer.operator->(), group, index)) {
        widget.shaderLayerEditorOpen = false;
        editedShaderLayer.reset();
        return;
    }
    // Held for the frame: the window's buttons may queue actions that take the layer away later.
    const Shared<ShaderLayer> layer = editedShaderLayer;
    // The widget's flags are passed by reference: the close box clears shaderLayerEditorOpen, and
    // the next frame returns at the top.
    drawShaderLayerWindow(*layer, group, index, widget.shaderLayerEditorOpen, widget.compileRequested);
}

} // namespace tav
