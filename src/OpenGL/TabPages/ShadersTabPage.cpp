/*
 * Draws the Shaders page and offers the helpers that create a shader layer or open one in the
 * editor. Row buttons that remove, move or load something do not do it on the spot: they store the
 * chosen group and index in globals and push an action onto uiActionQueue, so the lists are not
 * reordered or shortened while they are being drawn. Switches, resets and appended entries take
 * effect directly. The groups and their run flags live in the Rendering singleton, and the group
 * number indexes the title, tooltip and run-button tables alike.
 */
#include "OpenGL/TabPages/ShadersTabPage.h"

#include "KeyboardState.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Editors/CodeWindowParts.h"
#include "OpenGL/Editors/ResourceChoosers.h"
#include "OpenGL/Editors/ShaderLayerEditor.h"
#include "OpenGL/Gui/CollapsingSection.h"
#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Gui/UIBusActions.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/Shaders/ShaderText.h"
#include "OpenGL/TabPages/TabPageParts.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace tav {

namespace {

// With ImGui's default packing the top byte is alpha, followed by blue, green and red. This one is
// white at about half opacity; 0xFF01C5FD below is opaque with red 0xFD, green 0xC5 and blue 0x01,
// an orange.
constexpr ImU32 LAYER_BUTTON_FAINT_TEXT = 0x80FFFFFFu;
constexpr ImU32 MIPMAPS_ON_TEXT = 0xFF00FF00u;
constexpr ImU32 LAYER_RUNNING_TEXT = 0xFF01C5FDu;
constexpr int EDIT_TOOLTIP_LINES = 3;

// Besides naming the sections, the titles are part of the button identities built in drawLayerRow,
// so they have to differ from each other.
constexpr std::array<const char*, Rendering::GROUPS> LAYER_GROUP_TITLES = {"PreScene", "PostScene", "PostComposit",
                                                                           "Final"};
constexpr std::array<const char*, Rendering::GROUPS> LAYER_GROUP_TOOLTIPS = {
    "Executed before rendering the scene to screen buffers",
    "Executed after rendering the scene to screen buffers / before compositing",
    "Executed after compositing screen buffers",
    "Executed after post-processing effects",
};
// Pointers to members of UI, one per group in group order. They are resolved against the UI object
// when the button is drawn.
constexpr std::array<uiImageButton * UI::*, Rendering::GROUPS> LAYER_GROUP_RUN_BUTTONS = {
    &UI::RunPreOpaque, &UI::RunPostOpaque, &UI::RunPostComposit, &UI::RunFinal};
constexpr std::array<const char*, 3> SHADER_MOUSE_UPDATE_MODES = {"Manual", "Continuous", "Smooth"};

bool controlKeyHeld() { return keyboardState.held(KeyControl); }

// A section of the page with a tooltip on its header.
bool shadersSection(const std::string& title, const char* tooltip)
{
    const bool open = pageSection(title.c_str(), true);
    itemTooltip(tooltip);
    return open;
}

// "Edit", and below it the first lines of the text when there is any.
std::string editTooltipOf(const std::string& text)
{
    return text.empty() ? "Edit" : "Edit\n" + text.substr(0, textLinesEnd(text, EDIT_TOOLTIP_LINES));
}

// An image button of the tree drawn once per group: each drawing under the group's identity.
bool groupImageButtonClicked(uiImageButton& button, int group)
{
    ImGui::PushID(group);
    const bool clicked = button.clicked(false);
    ImGui::PopID();
    recordControlRect(button.id + "##" + LAYER_GROUP_TITLES[size_t(group)]);
    return clicked;
}

// The queued layer actions carry no arguments, so the target has to be stored here before the
// action is pushed. A later choice overwrites it.
void chooseShaderLayer(int group, int index)
{
    gChosenShaderLayer = index;
    gChosenShaderLayerGroup = group;
}

void drawCommonIncludes(const UI& ui)
{
    if (!shadersSection("Common##ShaderLayers", "Editable Includes"))
        return;
    ShaderIncludeManager& manager = ShaderIncludeManager::instance();
    // The zero spacing is meant for the button row alone and is popped before the list. The early
    // return for a closed section comes before the push, so the two stay paired.
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    if (ui.NewInclude->clicked(false)) {
        // Appending can move the whole vector in memory, so it happens under the mutex of the
        // shader code tables.
        const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
        manager.includes.emplace_back();
    }
    ImGui::SameLine();
    // The chooser's own open button: asks the main window for include files to load.
    if (ui.OpenInclude->clicked(false))
        uiActionQueue.push_back(uiActionIncludesOpen);
    ImGui::Separator();
    ImGui::PopStyleVar();
    for (size_t i = 0; i < manager.includes.size(); ++i) {
        const std::string number = std::to_string(i);
        // The delete is only queued, so the vector keeps its size and the index stays valid for
        // the rest of the loop.
        if (deleteRowButton("x##CommonDelete" + number)) {
            gChosenCommonInclude = int32_t(i);
            uiActionQueue.push_back(uiActionCommonDelete);
        }
        ImGui::SameLine(0, 0);
        const std::string& text = manager.includes[i].text;
        // The braces show whether there is any text: an empty include 2 reads "Common 2  {}", a
        // filled one "Common 2  {..}". The label changes with the first text, and with it the
        // button's identity.
        const std::string label = "Common " + number + (text.empty() ? "  {}" : "  {..}");
        if (ImGui::Button(label.c_str())) {
            gIncludeRequest.path = "Common " + number;
            gIncludeRequest.commonIndex = int32_t(i);
            gIncludeRequest.editCommon = true;
            gChosenCommonInclude = int32_t(i);
        }
        recordControlRect(label);
        itemTooltip(editTooltipOf(text));
    }
}

void drawLayerGroupButtons(const UI& ui, int group)
{
    ShaderLayerGroup& layers = Rendering::instance().shaderLayerGroup(group);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(0, 0));
    if (groupImageButtonClicked(*ui.NewShaderLayer, group))
        appendNewShaderLayer(group);
    ImGui::SameLine();
    if (groupImageButtonClicked(*ui.OpenShaderLayer, group)) {
        // Chosen before the append, when the size is the index the new layer is about to get: with
        // three layers, 3 is stored and the new one lands at position 3.
        chooseShaderLayer(group, int(layers.size()));
        const Shared<ShaderLayer> layer = appendNewShaderLayer(group);
        // Control adds the loaded layer switched off.
        layer->enabled = !controlKeyHeld();
        uiActionQueue.push_back(uiActionShaderLayerLoad);
    }
    ImGui::SameLine();
    uiImageButton& run = *(ui.*LAYER_GROUP_RUN_BUTTONS[size_t(group)]);
    bool& groupRuns = Rendering::instance().ShaderLayerGroupEnabled[size_t(group)];
    // The button only mirrors the group's flag. It is set from the flag before drawing and read
    // back after a click, so a change made elsewhere shows up here.
    run.checked = groupRuns;
    if (run.clicked(false))
        groupRuns = run.checked;
    ImGui::Separator();
    ImGui::PopStyleVar();
}

// The queued action for an arrow: Control duplicates in its direction instead of moving.
void drawLayerArrowButton(const std::string& label, ImGuiDir direction, int group, int index, UIAction move,
                          UIAction duplicate, const char* moveTooltip, const char* duplicateTooltip)
{
    // The faint colour is popped right after the arrow, so the tooltip keeps the normal text
    // colour.
    ImGui::PushStyleColor(ImGuiCol_Text, LAYER_BUTTON_FAINT_TEXT);
    const bool clicked = ImGui::ArrowButton(label.c_str(), direction);
    ImGui::PopStyleColor();
    recordControlRect(label);
    // Read once, so the action and the tooltip agree. The key counts at the moment the click is
    // reported.
    const bool duplicating = controlKeyHeld();
    if (clicked) {
        chooseShaderLayer(group, index);
        uiActionQueue.push_back(duplicating ? duplicate : move);
    }
    itemTooltip(duplicating ? duplicateTooltip : moveTooltip);
}

// The code button's colours follow the last compile; a layer never compiled keeps the default.
void drawLayerCodeButton(ShaderLayer& layer, const std::string& suffix, int group, int index, float pageWidth)
{
    const std::string label = (layer.code.isEmpty() ? "{}##" : "{..}##") + suffix;
    // Returns how many colours were pushed, and the same number is popped after the button.
    const int compileColours = pushCompileResultColours(layer.compileResult);
    // Stretches the button to the right edge of the page: at a page width of 300 with the cursor
    // at 120 it becomes 180 wide. That is why the code button has to come last in the row.
    const bool clicked = ImGui::Button(label.c_str(), ImVec2(pageWidth - ImGui::GetCursorPosX(), 0));
    ImGui::PopStyleColor(compileColours);
    recordControlRect(label);
    if (clicked)
        openShaderLayerInEditor(group, index);
    // The whole code is converted only while the tooltip shows it.
    if (ImGui::IsItemHovered())
        itemTooltip(editTooltipOf(layer.code.toStdString()));
}

void drawLayerRow(const Shared<ShaderLayer>& held, int group, int index, float pageWidth, ImU32 normalText)
{
    ShaderLayer& layer = *held;
    // Makes the identities unique over the whole page, for example PostScene2 for the third layer
    // of the second group. ImGui does not show it, as it follows ##.
    const std::string suffix = LAYER_GROUP_TITLES[size_t(group)] + std::to_string(index);
    if (deleteRowButton("x##ShaderLayerDelete" + suffix)) {
        chooseShaderLayer(group, index);
        uiActionQueue.push_back(uiActionShaderLayerDelete);
    }
    ImGui::SameLine(0, 0);
    drawLayerArrowButton("##ShaderLayerMoveUp" + suffix, ImGuiDir_Up, group, index, uiActionShaderLayerMoveUp,
                         uiActionShaderLayerMoveUpDuplicate, "Move Up", "Duplicate Up");
    ImGui::SameLine(0, 0);
    drawLayerArrowButton("##ShaderLayerMoveDown" + suffix, ImGuiDir_Down, group, index, uiActionShaderLayerMoveDown,
                         uiActionShaderLayerMoveDownDuplicate, "Move Down", "Duplicate Down");
    // The row has at most one M button. This one needs a layer without its own output, the one
    // further down needs a layer with it. Both switch the same mipmaps flag, which stands for the
    // input in the first case and for the output in the second.
    if (offersInputMipmaps(group, layer)) {
        ImGui::SameLine(0, 0);
        if (textColouredButton("M##ShaderLayerMipMaps" + suffix,
                               layer.mipmaps ? MIPMAPS_ON_TEXT : LAYER_BUTTON_FAINT_TEXT))
            layer.mipmaps = !layer.mipmaps;
        itemTooltip("Use MipMaps From Input");
    }
    if (layer.ownOutput) {
        ImGui::SameLine(0, 0);
        // Only sets a flag on the layer; nothing is cleared while the page is drawn.
        if (textColouredButton("0##" + suffix, normalText))
            layer.clearPending = true;
        itemTooltip("Reset(0)");
    }
    ImGui::SameLine(0, 0);
    if (textColouredButton("Layer " + std::to_string(index) + "##" + suffix,
                           layer.enabled ? LAYER_RUNNING_TEXT : normalText))
        layer.enabled = !layer.enabled;
    // Read after the button, so the tooltip already shows the new state in the frame of the click.
    const char* state = layer.enabled ? "On" : "Off";
    // Stays null when the layer has no own output, when that output does not exist yet, or when
    // its first texture is empty. The tooltip then shows only the state.
    Texture2D* output = layer.ownOutput && layer.output ? layer.output->firstTexture().object : nullptr;
    if (output)
        showTexturePreviewTooltip(output, state, false);
    else
        itemTooltip(state);
    ImGui::SameLine();
    if (layer.ownOutput) {
        if (textColouredButton("M##ShaderLayerGenerateMipMaps" + suffix,
                               layer.mipmaps ? MIPMAPS_ON_TEXT : LAYER_BUTTON_FAINT_TEXT))
            layer.mipmaps = !layer.mipmaps;
        itemTooltip("Generate MipMaps");
        ImGui::SameLine(0, 0);
    }
    drawLayerCodeButton(layer, suffix, group, index, pageWidth);
}

void drawShaderLayerGroup(const UI& ui, int group, float pageWidth, ImU32 normalText)
{
    if (!shadersSection(std::string(LAYER_GROUP_TITLES[size_t(group)]) + "##ShaderLayers",
                        LAYER_GROUP_TOOLTIPS[size_t(group)]))
        return;
    drawLayerGroupButtons(ui, group);
    // A row's buttons queue their changes, so the group keeps its layers while it is drawn; a new
    // layer appended above shows from this frame on.
    const ShaderLayerGroup& layers = Rendering::instance().shaderLayerGroup(group);
    for (size_t k = 0; k < layers.size(); ++k)
        drawLayerRow(layers[k], group, int(k), pageWidth, normalText);
}

void drawShaderMouseSection()
{
    // This is the position shown in the two text lines. The x and y fields below edit
    // ShaderLayerMouse, a separate value.
    const vec2 pixel = Rendering::instance().MousePosition;
    // Without a main view the size is 0, which shaderMouseLines turns into fractions of zero.
    const int width = mainView ? mainView->Width : 0;
    const int height = mainView ? mainView->Height : 0;
    for (const std::string& line : shaderMouseLines(pixel, width, height))
        ImGui::TextUnformatted(line.c_str());

    // A reference, so the combo changes the global mode itself and the test below already uses the
    // new choice.
    int32_t& mode = ShaderLayerMouseMode;
    pageCombo("Update##Mouse", SHADER_MOUSE_UPDATE_MODES, mode);
    recordControlRect("Update##Mouse");
    if (mode != ShaderLayerMouseManual)
        return;
    const float speed = dragSpeed(0.001f, 0.01f, 0.0001f);
    dragFloat("x", ShaderLayerMouse.x, 0.5f, speed, 0.0f, 1.0f, "%.4f");
    recordControlRect("x");
    dragFloat("y", ShaderLayerMouse.y, 0.5f, speed, 0.0f, 1.0f, "%.4f");
    recordControlRect("y");
}

// Five characters of the value with three decimals: "0.012", "12.50".
std::string shaderMouseFraction(float value)
{
    char digits[32];
    std::snprintf(digits, sizeof(digits), "%.3f", double(value));
    // Cutting does not round again: 12.509 becomes "12.50" and 100 becomes "100.0". The zeros only
    // matter for text shorter than five characters, such as "inf".
    return (std::string(digits) + "000").substr(0, 5);
}

std::string shaderMousePixel(float pixels)
{
    char digits[32];
    // lround rounds halves away from zero, so 12.5 gives "   13". Five is the least width, so a
    // number with more digits makes the line longer.
    std::snprintf(digits, sizeof(digits), "%5d", int(std::lround(pixels)));
    return digits;
}

} // namespace

// The layer is told its group before it joins the list, so no half-prepared layer is visible in
// the group. The returned pointer refers to the same layer as the group's entry, which lets a
// caller still adjust it, as the open button does with enabled.
Shared<ShaderLayer> appendNewShaderLayer(int group, bool ownOutput)
{
    Rendering& rendering = Rendering::instance();
    const Shared<ShaderLayer> layer(new ShaderLayer(rendering.shaderIO(group, ownOutput)));
    layer->setGroup(group, ownOutput);
    rendering.shaderLayerGroup(group).push_back(layer);
    return layer;
}

void openShaderLayerInEditor(int group, int index)
{
    const ShaderLayerGroup& layers = Rendering::instance().shaderLayerGroup(group);
    // An index that no longer fits the group does nothing and leaves the current choice and the
    // edited layer as they were.
    if (index < 0 || size_t(index) >= layers.size())
        return;
    chooseShaderLayer(group, index);
    const Shared<ShaderLayer>& layer = layers[size_t(index)];
    editedShaderLayer = layer;
    // Tidied before the recompile is asked for, so that the compile works on the same text the
    // editor shows.
    layer->normalizeCode();
    layer->requestRecompile();
    eraseCompileLogs(layer.object);
    if (mainWidget)
        mainWidget->shaderLayerEditorOpen = true;
}

// Own-output layers are left out because their row uses the same mipmaps flag for generating
// mipmaps of the output.
bool offersInputMipmaps(int group, const ShaderLayer& layer)
{
    return (group == Rendering::POST_COMPOSIT || group == Rendering::FINAL) && !layer.ownOutput;
}

std::array<std::string, 2> shaderMouseLines(vec2 pixel, int viewWidth, int viewHeight)
{
    // A size of zero or less gives 0 instead of a division by zero. Pixel (960, 270) in a view of
    // 1920 x 1080 gives "X:  960 Y:  270" and "x:0.500 y:0.250".
    const float x = viewWidth > 0 ? pixel.x / float(viewWidth) : 0.0f;
    const float y = viewHeight > 0 ? pixel.y / float(viewHeight) : 0.0f;
    return {"X:" + shaderMousePixel(pixel.x) + " Y:" + shaderMousePixel(pixel.y),
            "x:" + shaderMouseFraction(x) + " y:" + shaderMouseFraction(y)};
}

void drawShadersTabPage()
{
    const UI& ui = UI::instance();
    // The group makes the whole page one item for the layout that follows.
    ImGui::BeginGroup();
    beginCollapsingSections(ImGui::GetCurrentWindow()->ID);
    pushPageHeaderColours();
    ImVec4 normal = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    // The alpha is forced to full, so the plain layer buttons stay clearly apart from the faint
    // ones even if the style's text is translucent.
    normal.w = 1.0f;
    const ImU32 normalText = ImGui::ColorConvertFloat4ToU32(normal);
    const float pageWidth = ImGui::GetWindowWidth();

    drawCommonIncludes(ui);
    for (int group = 0; group < Rendering::GROUPS; ++group)
        drawShaderLayerGroup(ui, group, pageWidth, normalText);
    ImGui::Separator();
    drawShaderMouseSection();

    popHeaderColours();
    ImGui::EndGroup();
}

} // namespace tav
