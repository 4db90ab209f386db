/*
 * Builds the Render page as a run of collapsible sections whose contents are drawn only while
 * their header is open. The sections write into the Rendering singleton, the view or the widget,
 * mostly through buttonWithValue and buttonWithCombo, which put a toolbar button and its field on
 * one row. Where a change needs more than a plain store, the field edits a local copy and the
 * result is handed on afterwards. drawRenderTabPage sets the order on screen and keeps the
 * sections between the push and the pop of the header colours.
 */
#include "OpenGL/TabPages/RenderTabPage.h"

#include "Communicate.h"
#include "OpenGL/Gui/CollapsingSection.h"
#include "OpenGL/Gui/ColorPicker.h"
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/TabPages/TabPageParts.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <array>
#include <initializer_list>

namespace tav {

namespace {

// What a float field needs apart from the value itself. The label is also the ImGui identity, so
// it has to be unique among the page's fields. ImGui hides the text from ## on, which leaves a
// field such as ##FOV to be named by the button before it, while Bias, Near and Far show their own
// names.
struct FloatField {
    const char* label;
    // Only handed on to dragFloat; it does not initialise the setting the field edits.
    float defaultValue;
    float speed;
    float min;
    float max;
    const char* format;
};

constexpr FloatField LENS_CHROMA_STRENGTH = {"##LensChromaStrength", 0.5f, 0.01f, 0.0f, 1.0f, "%.3f"};
constexpr FloatField SSAO_STRENGTH = {"##SSAOStrength", 1.0f, 0.1f, 0.0f, 10.0f, "%.3f"};
constexpr FloatField SSSS_STRENGTH = {"##SSSSStrength", 0.5f, 0.1f, 0.0f, 1.0f, "%.3f"};
constexpr FloatField SSR_STRENGTH = {"##SSRStrength", 1.0f, 0.1f, 0.0f, 10.0f, "%.3f"};
// The format prints no decimals, so the field shows 16 and not 16.000, in line with the whole
// number kept in SSRRays.
constexpr FloatField SSR_RAYS = {"##SSRRays", 16.0f, 1.0f, 1.0f, 128.0f, "%.f"};
constexpr FloatField NOISE_STRENGTH = {"##NoiseStrength", 0.05f, 0.01f, 0.0f, 1.0f, "%.3f"};
constexpr FloatField DOF_STRENGTH = {"##DOFStrength", 0.5f, 0.01f, 0.0f, 1.0f, "%.3f"};
constexpr FloatField SHADOW_STRENGTH = {"##ShadowStrength", 0.5f, 0.001f, 0.0f, 1.0f, "%.3f"};
constexpr FloatField LIGHT_RADIUS = {"##LightRadius", 0.01f, 0.001f, 0.0f, 10.0f, "%.3f"};
constexpr FloatField LIGHT_ROTATE_SPEED = {"##LightRotateSpeed", 0.01f, 0.001f, 0.0f, 10.0f, "%.3f"};
constexpr FloatField SHADOW_BIAS = {"Bias", 0.005f, 0.0001f, 0.0f, 1.0f, "%.4f"};
constexpr FloatField SHADOW_NEAR = {"Near", 0.1f, 0.001f, 0.001f, 2.0f, "%.3f"};
constexpr FloatField SHADOW_FAR = {"Far", 100.0f, 0.001f, 1.0f, 10000.0f, "%.3f"};
constexpr FloatField GLOW_VALUE = {"##GlowValue", 128.0f, 0.1f, 0.0f, 1000.0f, "%.3f"};
constexpr FloatField BLOOM_VALUE = {"##BloomValue", 0.01f, 0.1f, 0.0f, 1000.0f, "%.3f"};
constexpr FloatField EXPOSURE_VALUE = {"##ExposureValue", 1.0f, 0.01f, 0.0f, 100.0f, "%.3f"};
constexpr FloatField GAMMA_VALUE = {"##GammaValue", 2.2f, 0.01f, 0.0f, 100.0f, "%.3f"};
constexpr FloatField FIELD_OF_VIEW = {"##FOV", 75.0f, 0.1f, 30.0f, 140.0f, "%.3f"};
constexpr FloatField FRAME_RATE_CAP = {"##LimitFps", 200.0f, 0.1f, 30.0f, 1000.0f, "%.3f"};

constexpr int LENS_CHROMA_MIN_SAMPLES = 8;
constexpr int LENS_CHROMA_MAX_SAMPLES = 64;
constexpr int MIN_IMAGE_SAMPLES = 1;
constexpr int MAX_IMAGE_SAMPLES = 1000;
// The magnification is 1 / uiScale, so these limits keep an edited uiScale between 0.25 and 1.
constexpr float MIN_MAGNIFICATION = 1.0f;
constexpr float MAX_MAGNIFICATION = 4.0f;
constexpr float GROUP_GAP = 10.0f;

constexpr std::array<const char*, 3> CHANNEL_SOURCES = {"R", "G", "B"};
// Per output channel red, green, blue: the combo's hidden label and width.
constexpr std::array<const char*, 3> CHANNEL_COMBOS = {"##LensChromaRed", "##LensChromaGreen", "##LensChromaBlue"};
constexpr std::array<float, 3> CHANNEL_COMBO_WIDTHS = {24.0f, 24.0f, 23.0f};
constexpr float CHANNEL_ITEM_WIDTH = 20.0f;
// The frame of a channel's combo is tinted by its source.
constexpr std::array<ImU32, 3> SOURCE_TINTS = {IM_COL32(255, 0, 0, 96), IM_COL32(0, 255, 0, 96),
                                               IM_COL32(0, 0, 255, 96)};

// The position of an entry in this list, in CAMERA_TYPES and in ID_CHANNELS is the number the
// combo stores, for example 2 for Depth Of Field. Moving or inserting an entry changes what the
// stored numbers mean.
constexpr std::array<const char*, 3> JITTER_MODES = {"None", "Anti-Aliasing", "Depth Of Field"};
constexpr std::array<const char*, 2> CAMERA_TYPES = {"Free", "Orbit"};
constexpr std::array<const char*, 7> ID_CHANNELS = {"Objects",    "Items 0", "Items 1", "Elements",
                                                    "Components", "Patches", "Faces"};

// A value after its button takes the rest of the row.
void fillRow() { ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x); }

// Passes on the result of dragFloat, which the ray count uses to write back only after an edit.
bool floatField(const FloatField& field, float& value)
{
    return dragFloat(field.label, value, field.defaultValue, field.speed, field.min, field.max, field.format);
}

// The order matters: the button is drawn first, SameLine returns to its line, and only then does
// fillRow measure the width that is left. The toggle belongs to the button, the number to the
// caller, and neither checks the other here.
void buttonWithValue(uiButton* button, const FloatField& field, float& value)
{
    drawInPlace(button);
    ImGui::SameLine();
    fillRow();
    floatField(field, value);
}

// The combo writes the chosen position into index itself, so callers that need to react to a
// change pass a copy and compare or forward it afterwards.
void buttonWithCombo(uiButton* button, const char* label, const char* const* items, size_t count, int32_t& index)
{
    drawInPlace(button);
    ImGui::SameLine();
    fillRow();
    pageCombo(label, items, count, index);
}

// A swatch twice as wide as the item before it is high, on its line.
bool swatchAfterItem(vec4& colour, const char* label, bool withAlpha)
{
    // Measures the item drawn last, so this must be called directly after the button or label the
    // swatch belongs to. An item 20 pixels high gets a swatch of 40 x 20.
    const float height = ImGui::GetItemRectSize().y;
    ImGui::SameLine();
    // The picker works on a plain float array, so the colour is copied in and written back only
    // when the picker reports a change.
    float edited[4] = {colour.x, colour.y, colour.z, colour.w};
    if (!colorPicker(edited, label, ImVec2(2.0f * height, height), withAlpha))
        return false;
    colour = vec4(edited[0], edited[1], edited[2], edited[3]);
    return true;
}

// The group turns the whole column into a single item for the layout, so a SameLine after it
// places the next column beside the first one, not beside its last button.
void drawColumn(std::initializer_list<uiButton*> buttons)
{
    ImGui::BeginGroup();
    drawInPlace(buttons);
    ImGui::EndGroup();
}

void drawShowSections(const UI& ui)
{
    if (pageSection("Show##RenderTab", true)) {
        drawColumn({ui.ShowPivots, ui.ShowHandles, ui.ShowCurves, ui.ShowOBB, ui.ShowHidden});
        ImGui::SameLine(0, GROUP_GAP);
        drawColumn({ui.ShowTwoSided, ui.ShowBackface, ui.ShowTransparent, ui.ShowHighlight, ui.ShowSDFShape});
    }
    if (pageSection("Categories##RenderTab", true))
        drawColumn({ui.ShowPhysics});
}

// One combo per output channel choosing the channel it is read from; a stored source outside R, G,
// B shows no source and no tint.
void drawChannelSources(Rendering& r)
{
    for (size_t channel = 0; channel < CHANNEL_COMBOS.size(); ++channel) {
        if (channel > 0)
            ImGui::SameLine();
        // Each output channel owns two bits, red the lowest. With the value 36, binary 10 01 00,
        // the shifts by 0, 2 and 4 give the sources 0, 1 and 2, so every channel reads itself. The
        // mask can also give 3, which is no valid index into the tints.
        int32_t source = int32_t((r.LensChromaChannels >> (2 * channel)) & 3u);
        // Decided once, before the combo can change source, so that the push and the pop of the
        // colour match even in the frame in which another source is chosen.
        const bool tinted = size_t(source) < SOURCE_TINTS.size();
        if (tinted)
            ImGui::PushStyleColor(ImGuiCol_FrameBg, SOURCE_TINTS[size_t(source)]);
        ImGui::SetNextItemWidth(CHANNEL_COMBO_WIDTHS[channel]);
        if (pageCombo(CHANNEL_COMBOS[channel], CHANNEL_SOURCES, source, CHANNEL_ITEM_WIDTH))
            Rendering::setTwoBitField(r.LensChromaChannels, int(channel), source);
        if (tinted)
            ImGui::PopStyleColor();
    }
}

void drawPostProcessSection(const UI& ui, Rendering& r, GLView& view)
{
    if (!pageSection("Post-process##RenderTab", true))
        return;
    drawInPlace({ui.DepthTest, ui.Fog, ui.EdgeDetect, ui.Contours});
    // The swatch attaches to the last button drawn, so Contours has to stay at the end of the list
    // above.
    swatchAfterItem(r.ContoursColor, "Contours", true);
    ImGui::Separator();

    drawInPlace(ui.LensChromaticAberration);
    ImGui::SameLine();
    // Remembers where the strength field starts, so that the sample count two rows below can line
    // up with it.
    const float valueColumn = ImGui::GetCursorPosX();
    fillRow();
    floatField(LENS_CHROMA_STRENGTH, r.LensChromaStrength);
    drawChannelSources(r);
    ImGui::SetCursorPosX(valueColumn);
    fillRow();
    dragInt("##LensChromaSamples", r.LensChromaSamples, 1.0f, LENS_CHROMA_MIN_SAMPLES, LENS_CHROMA_MAX_SAMPLES);
    ImGui::Separator();

    buttonWithValue(ui.ScreenSpaceAmbientOcclusion, SSAO_STRENGTH, r.SSAOStrength);
    buttonWithValue(ui.ScreenSpaceSubsurfaceScattering, SSSS_STRENGTH, r.SSSSStrength);
    buttonWithValue(ui.ScreenSpaceReflection, SSR_STRENGTH, r.SSRStrength);
    // The setting is a whole number but the field edits floats, so it works on a copy.
    float rays = float(r.SSRRays);
    drawInPlace(ui.ssrRaysLabel);
    ImGui::SameLine();
    fillRow();
    // The conversion drops the fraction: a dragged value of 16.9 is stored as 16, and the next
    // frame's field starts from 16 again. Without an edit SSRRays is not touched.
    if (floatField(SSR_RAYS, rays))
        r.SSRRays = int32_t(rays);
    buttonWithValue(ui.Noise, NOISE_STRENGTH, r.NoiseStrength);
    buttonWithCombo(ui.jitterLabel, "##Jitter", JITTER_MODES.data(), JITTER_MODES.size(), view.jitterMode);
    buttonWithValue(ui.dofSizeLabel, DOF_STRENGTH, view.dofSize);
}

void drawShadowSection(const UI& ui, Rendering& r, GLView& view)
{
    if (!pageSection("Shadow##RenderTab", true))
        return;
    buttonWithValue(ui.Shadow, SHADOW_STRENGTH, view.shadowStrength);
    buttonWithValue(ui.LightSource, LIGHT_RADIUS, view.lightRadius);
    buttonWithValue(ui.RotateLight, LIGHT_ROTATE_SPEED, view.lightRotateSpeed);
    ImGui::Separator();
    // These three have no toolbar button, so they show their own labels and keep ImGui's default
    // item width.
    floatField(SHADOW_BIAS, r.ShadowBias);
    floatField(SHADOW_NEAR, r.ShadowNear);
    floatField(SHADOW_FAR, r.ShadowFar);
}

void drawToneSection(const UI& ui, Rendering& r)
{
    if (!pageSection("PBR##PostProcess", true))
        return;
    buttonWithValue(ui.GlowText, GLOW_VALUE, r.GlowValue);
    buttonWithValue(ui.BloomText, BLOOM_VALUE, r.BloomValue);
    buttonWithValue(ui.exposureLabel, EXPOSURE_VALUE, r.ExposureValue);
    drawInPlace(ui.Tonemap);
    buttonWithValue(ui.gammaLabel, GAMMA_VALUE, r.Gamma);
}

void drawCameraSection(const UI& ui, GLView& view)
{
    if (!pageSection("Camera##PostProcess", true))
        return;
    // The combo edits a copy, because setMode has to see the difference between the old and the
    // new mode. Writing into the camera's mode directly would make each choice look unchanged.
    int32_t mode = view.camera.mode;
    buttonWithCombo(ui.typeLabel, "##CameraType", CAMERA_TYPES.data(), CAMERA_TYPES.size(), mode);
    // Called every frame: an unchanged mode leaves the camera alone.
    view.camera.setMode(mode, false);
    buttonWithValue(ui.FieldOfView, FIELD_OF_VIEW, view.fieldOfView);
    drawInPlace(ui.Turntable);
    drawInPlace(ui.Reset);
}

void drawViewSection(const UI& ui, GLWidget& widget)
{
    if (!pageSection("View##PostProcess", true))
        return;
    // The cap is edited on a copy; the widget takes it only when it differs.
    float rate = FPS_MAX;
    buttonWithValue(ui.LimitFramesPerSecond, FRAME_RATE_CAP, rate);
    widget.setFPS_MAX(rate);
    drawInPlace({ui.FullScreen, ui.TraceMode, ui.ShowKeys, ui.HalfsizeViewport});
}

// In trace mode the window's opacity follows the background's alpha.
void drawBackgroundSection(const UI& ui, Rendering& r)
{
    if (!pageSection("Background##PostProcess", true))
        return;
    drawInPlace(ui.colorLabel);
    // Taken before the swatch can change it. Without the comparison below, the signal would go out
    // in each frame drawn in trace mode, not just after the alpha was edited.
    const float alphaBefore = r.BackgroundColor.w;
    swatchAfterItem(r.BackgroundColor, "Background", true);
    if (ui.TraceMode->isChecked() && r.BackgroundColor.w != alphaBefore)
        emit Communicate::instance().trace_mode(true);
}

void drawColoursSection(const UI& ui, Rendering& r)
{
    if (!pageSection("Colors##PostProcess", true))
        return;
    drawInPlace(ui.objectsLabel);
    swatchAfterItem(r.ObjectsColor, "Objects", false);
    drawInPlace(ui.selectLabel);
    swatchAfterItem(r.SelectionColor, "Selection", false);
    buttonWithCombo(ui.ids0Label, "##Ids0", ID_CHANNELS.data(), ID_CHANNELS.size(), r.Ids0);
    buttonWithCombo(ui.ids1Label, "##Ids1", ID_CHANNELS.data(), ID_CHANNELS.size(), r.Ids1);
    ImGui::Separator();
}

void drawSaveImageSection(GLView& view)
{
    if (!pageSection("Save Image##RenderFinal", true))
        return;
    dragInt("Samples", view.renderFileFrames, 1.0f, MIN_IMAGE_SAMPLES, MAX_IMAGE_SAMPLES);
    ImGui::Separator();
}

// The field shows the magnification 1 / uiScale.
void drawGuiScaleHeader(const UI& ui, GLWidget& widget)
{
    ImGui::Separator();
    addSpace(1);
    // ImGuiCond_Once applies this on the first call of a session only, so the header starts closed
    // and afterwards stays as the user leaves it.
    ImGui::SetNextItemOpen(false, ImGuiCond_Once);
    if (!ImGui::CollapsingHeader("UI##RenderTab"))
        return;
    drawInPlace(ui.AutoscaleUI);
    ImGui::SameLine();
    fillRow();
    // Recomputed from uiScale in each frame: a scale of 0.5 shows as 2.000.
    float magnification = 1.0f / widget.uiScale;
    // Clamping comes before the division, so typing 0 gives a magnification of 1 and never divides
    // by zero. Typing 8 is cut to 4 and stores a uiScale of 0.25.
    if (ImGui::InputFloat("##UI Scale", &magnification, 0.0f, 0.0f, "%.3f"))
        widget.uiScale = 1.0f / std::clamp(magnification, MIN_MAGNIFICATION, MAX_MAGNIFICATION);
    itemTooltip("Extra scale");
}

} // namespace

// Sections appear in the order of the calls. beginCollapsingSections has to run before the first
// of them and takes the identity of the current window, so the function must be called inside the
// page's window. A section that is closed returns only from its own function, so popHeaderColours
// at the end is still reached.
void drawRenderTabPage(GLWidget& widget, GLView& view)
{
    const UI& ui = UI::instance();
    Rendering& r = Rendering::instance();
    ImGui::Separator();
    beginCollapsingSections(ImGui::GetCurrentWindow()->ID);
    pushPageHeaderColours();
    drawShowSections(ui);
    drawPostProcessSection(ui, r, view);
    drawShadowSection(ui, r, view);
    drawToneSection(ui, r);
    drawCameraSection(ui, view);
    drawViewSection(ui, widget);
    drawBackgroundSection(ui, r);
    drawColoursSection(ui, r);
    drawSaveImageSection(view);
    drawGuiScaleHeader(ui, widget);
    popHeaderColours();
}

} // namespace tav
