// The seventy render, view and interface toggles of the toolbar and the Render tab, each pressed as
// its button's callback queues it and run after the frame on the real settings: one table gives
// every button's rule and setting, and the rule says what the setting, the refresh signal and the
// render-style signal must be for each prior setting and checked state. Then the cases the rules
// meet: the radio queue's order, MatCap to PBR, a busy view, the symmetry conflicts.

#include "Communicate.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Support/GLTest.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <utility>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// How a handler brings its setting in line with its button.
enum class Rule {
    Flag,      // stores the checked state; refreshes the views when it changed
    Twin,      // as Flag, and the twin button shows the same state first
    Store,     // stores the checked state (or the row's values); nothing emitted
    Style,     // the render style of the button, whatever it shows; both signals on a change
    Radio,     // the value of the button, whatever it shows; nothing emitted
    Guarded,   // as Radio or Store, only while the view is idle
    Pair,      // SolidWire and Wireframe: the partner unchecked, the partner's flag cleared when on
    Backface,  // as Flag; a style that cannot show back faces becomes SHADED
    Symmetry,  // the conflicting toggles unchecked when checked; the view takes all six
    Setter,    // the view's setter takes the checked state
    Screen,    // the main window full screen or maximised
    Reset,     // every shader layer asked to start again
};

using ButtonOf = uiButton* (*)(UI&);
using Read = int (*)();
using Write = void (*)(int);

struct ToggleRow {
    const char* what;
    ButtonOf button;
    Rule rule;
    Read read = nullptr;
    Write write = nullptr;
    // The setting for checked and unchecked (Flag, Store, Guarded toggles), or the button's value
    // (Style, Radio, Guarded radios: `on`).
    int on = 1;
    int off = 0;
    // Twin: the other button; Pair: the partner with its flag.
    ButtonOf other = nullptr;
    Read otherRead = nullptr;
    Write otherWrite = nullptr;
    // Symmetry: the toggles that a check unchecks.
    std::vector<const char*> conflicts = {};
};

Rendering& settings() { return Rendering::instance(); }
GLView& view() { return *mainView; }

#define BUTTON(member) [](UI& u) -> uiButton* { return u.member; }
#define RENDER_FLAG(field)                                                                                             \
    [] { return int(settings().field); }, [](int v) { settings().field = v != 0; }
#define VIEW_VALUE(field)                                                                                              \
    [] { return int(view().field); }, [](int v) { view().field = decltype(view().field)(v); }
#define FLAG_ROW(member, field) {#member, BUTTON(member), Rule::Flag, RENDER_FLAG(field)}
#define STYLE_ROW(member, style)                                                                                       \
    {#member, BUTTON(member), Rule::Style, [] { return int(settings().RenderStyle); },                                 \
     [](int v) { settings().RenderStyle = v; }, style}
#define RADIO_ROW(member, rule, field, value) {#member, BUTTON(member), rule, VIEW_VALUE(field), value}
#define SYMMETRY_ROW(member, ...) {#member, BUTTON(member), Rule::Symmetry, nullptr, nullptr, 1, 0, nullptr, nullptr, nullptr, {__VA_ARGS__}}

const std::vector<ToggleRow>& toggleRows()
{
    static const std::vector<ToggleRow> rows = {
        STYLE_ROW(RenderFlat, Rendering::FLAT),
        STYLE_ROW(RenderDepth, Rendering::DEPTH),
        STYLE_ROW(RenderIds, Rendering::IDS),
        STYLE_ROW(RenderNormals, Rendering::NORMALS),
        STYLE_ROW(RenderShaded, Rendering::SHADED),
        STYLE_ROW(RenderMatCap, Rendering::MATCAP),
        STYLE_ROW(RenderColor, Rendering::COLOR),
        STYLE_ROW(RenderPbr, Rendering::PBR),
        RADIO_ROW(AddToWorld, Rule::Guarded, insertionLevel, 0),
        RADIO_ROW(AddToScene, Rule::Guarded, insertionLevel, 1),
        RADIO_ROW(AddToParent, Rule::Guarded, insertionLevel, 2),
        RADIO_ROW(AddToChild, Rule::Guarded, insertionLevel, 3),
        {"RelativeToChild", BUTTON(RelativeToChild), Rule::Guarded, VIEW_VALUE(frameMode), 3, 4},
        RADIO_ROW(ObjectPivot, Rule::Radio, transformMode, 0),
        RADIO_ROW(Object, Rule::Radio, transformMode, 1),
        RADIO_ROW(Pivot, Rule::Radio, transformMode, 2),
        RADIO_ROW(NormalOrientation, Rule::Radio, gizmoUsesCamera, 0),
        RADIO_ROW(ScreenOrientation, Rule::Radio, gizmoUsesCamera, 1),
        {"ClosedContour", BUTTON(ClosedContour), Rule::Setter, VIEW_VALUE(closedContour)},
        {"SmoothDraw", BUTTON(SmoothDraw), Rule::Setter, VIEW_VALUE(smoothDraw)},
        FLAG_ROW(Groups, Groups),
        {"SnapToCurves", BUTTON(SnapToCurves), Rule::Store, VIEW_VALUE(snapToCurves)},
        {"SnapToAxes", BUTTON(SnapToAxes), Rule::Store, VIEW_VALUE(snapToAxes)},
        {"SnapToGrid", BUTTON(SnapToGrid), Rule::Store, VIEW_VALUE(snapToGrid)},
        {"SnapToSymmetry", BUTTON(SnapToSymmetry), Rule::Store, VIEW_VALUE(snapToSymmetry)},
        SYMMETRY_ROW(MirrorSymmetryX, "RotationSymmetryY", "RotationSymmetryZ"),
        SYMMETRY_ROW(MirrorSymmetryY, "RotationSymmetryZ", "RotationSymmetryX"),
        SYMMETRY_ROW(MirrorSymmetryZ, "RotationSymmetryX", "RotationSymmetryY"),
        SYMMETRY_ROW(RotationSymmetryX, "MirrorSymmetryY", "MirrorSymmetryZ", "RotationSymmetryY", "RotationSymmetryZ"),
        SYMMETRY_ROW(RotationSymmetryY, "MirrorSymmetryZ", "MirrorSymmetryX", "RotationSymmetryZ", "RotationSymmetryX"),
        SYMMETRY_ROW(RotationSymmetryZ, "MirrorSymmetryX", "MirrorSymmetryY", "RotationSymmetryX", "RotationSymmetryY"),
        FLAG_ROW(ShowPivots, ShowPivots),
        FLAG_ROW(ShowHandles, ShowHandles),
        FLAG_ROW(ShowCurves, ShowCurves),
        FLAG_ROW(ShowOBB, ShowOBB),
        FLAG_ROW(ShowTwoSided, ShowTwoSided),
        {"ShowBackface", BUTTON(ShowBackface), Rule::Backface, RENDER_FLAG(ShowBackface)},
        FLAG_ROW(ShowTransparent, ShowTransparent),
        FLAG_ROW(ShowHighlight, ShowHighlight),
        FLAG_ROW(ShowHidden, ShowHidden),
        FLAG_ROW(ShowSDFShape, ShowSDFShape),
        FLAG_ROW(ShowPhysics, ShowPhysics),
        FLAG_ROW(DepthTest, DepthTest),
        FLAG_ROW(Fog, Fog),
        FLAG_ROW(EdgeDetect, EdgeDetect),
        FLAG_ROW(Contours, Contours),
        FLAG_ROW(LensChromaticAberration, LensChromaticAberration),
        FLAG_ROW(ScreenSpaceAmbientOcclusion, ScreenSpaceAmbientOcclusion),
        FLAG_ROW(ScreenSpaceSubsurfaceScattering, ScreenSpaceSubsurfaceScattering),
        FLAG_ROW(ScreenSpaceReflection, ScreenSpaceReflection),
        FLAG_ROW(Noise, Noise),
        FLAG_ROW(Shadow, Shadow),
        {"Glow (quick bar)", BUTTON(Glow), Rule::Twin, RENDER_FLAG(Glow), 1, 0, BUTTON(GlowText)},
        {"Glow (Render tab)", BUTTON(GlowText), Rule::Twin, RENDER_FLAG(Glow), 1, 0, BUTTON(Glow)},
        {"Bloom (quick bar)", BUTTON(Bloom), Rule::Twin, RENDER_FLAG(Bloom), 1, 0, BUTTON(BloomText)},
        {"Bloom (Render tab)", BUTTON(BloomText), Rule::Twin, RENDER_FLAG(Bloom), 1, 0, BUTTON(Bloom)},
        {"Tonemap", BUTTON(Tonemap), Rule::Store, [] { return int(settings().Tonemap); },
         [](int v) { settings().Tonemap = v; }, 3, 0},
        {"LightSource", BUTTON(LightSource), Rule::Store, VIEW_VALUE(showLightSource)},
        {"RotateLight", BUTTON(RotateLight), Rule::Store, VIEW_VALUE(rotateLight)},
        {"SolidWire", BUTTON(SolidWire), Rule::Pair, RENDER_FLAG(SolidWire), 1, 0, BUTTON(Wireframe),
         RENDER_FLAG(Wireframe)},
        {"Wireframe", BUTTON(Wireframe), Rule::Pair, RENDER_FLAG(Wireframe), 1, 0, BUTTON(SolidWire),
         RENDER_FLAG(SolidWire)},
        {"Animate", BUTTON(Animate), Rule::Store, RENDER_FLAG(Animate)},
        {"FieldOfView", BUTTON(FieldOfView), Rule::Setter, VIEW_VALUE(cameraMode)},
        {"AutoscaleUI", BUTTON(AutoscaleUI), Rule::Store, [] { return int(mainWidget->autoScaleUI); },
         [](int v) { mainWidget->autoScaleUI = v != 0; }},
        {"ShowKeys", BUTTON(ShowKeys), Rule::Store, [] { return int(mainWidget->showKeys); },
         [](int v) { mainWidget->showKeys = uint8_t(v); }},
        {"PressureSensitiveSize", BUTTON(PressureSensitiveSize), Rule::Store, [] { return int(pressureSensitive); },
         [](int v) { pressureSensitive = uint8_t(v); }},
        {"ObjectShadersActive", BUTTON(ObjectShadersActive), Rule::Store, [] { return int(ObjectShadersActive); },
         [](int v) { ObjectShadersActive = v != 0; }},
        {"ShaderLayersActive", BUTTON(ShaderLayersActive), Rule::Store, [] { return int(ShaderLayersActive); },
         [](int v) { ShaderLayersActive = v != 0; }},
        {"ResetAllCustomShaderLayers", BUTTON(ResetAllCustomShaderLayers), Rule::Reset},
        {"FullScreen", BUTTON(FullScreen), Rule::Screen},
    };
    return rows;
}

class OptionTogglesTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        for (uiButton* button : UI::instance().allButtons())
            checkedAtStart[button] = button->checked;
        uiActionQueue.clear();
        mainWindowWidget = &window;
        window.resize(200, 100);
        for (int group : {int(Rendering::PRE_SCENE), int(Rendering::FINAL)}) {
            Shared<ShaderLayer> layer(new ShaderLayer(settings().shaderIO(group, group == Rendering::FINAL)));
            layer->setGroup(group, group == Rendering::FINAL);
            settings().shaderLayerGroup(group).push_back(layer);
            layers.push_back(layer);
        }
    }
    void TearDown() override
    {
        for (int group : {int(Rendering::PRE_SCENE), int(Rendering::FINAL)})
            settings().shaderLayerGroup(group).clear();
        layers.clear();
        uiActionQueue.clear();
        for (const auto& [button, checked] : checkedAtStart)
            button->checked = checked;
        settings() = savedSettings;
        ObjectShadersActive = savedObjectShaders;
        ShaderLayersActive = savedShaderLayers;
        pressureSensitive = savedPressure;
        window.hide();
    }

    // The press as the toolbar's callback makes it, the queue run after the frame; answers how
    // many handlers the press queued.
    static size_t runPress(uiButton* button)
    {
        button->callback();
        const size_t queued = uiActionQueue.size();
        runDeferredActions();
        return queued;
    }

    static uiButton* byId(const char* id) { return UI::instance().button(id); }

    // The six symmetry toggles as the view holds them, mirror x y z then rotation x y z.
    static std::array<bool, 6> viewSymmetry()
    {
        return {bool(view().mirrorSymmetry[0]),   bool(view().mirrorSymmetry[1]),   bool(view().mirrorSymmetry[2]),
                bool(view().rotationSymmetry[0]), bool(view().rotationSymmetry[1]), bool(view().rotationSymmetry[2])};
    }
    static std::array<bool, 6> buttonSymmetry()
    {
        std::array<bool, 6> states{};
        const char* ids[] = {"MirrorSymmetryX",   "MirrorSymmetryY",   "MirrorSymmetryZ",
                             "RotationSymmetryX", "RotationSymmetryY", "RotationSymmetryZ"};
        for (size_t i = 0; i < 6; ++i)
            states[i] = byId(ids[i])->isChecked();
        return states;
    }

    void checkRow(const ToggleRow& row, int prior, bool checked, bool busy);

    QWidget window;
    GLWidget widget{nullptr};
    std::map<uiButton*, bool> checkedAtStart;
    std::vector<Shared<ShaderLayer>> layers;
    const Rendering savedSettings = Rendering::instance();
    const bool savedObjectShaders = ObjectShadersActive;
    const bool savedShaderLayers = ShaderLayersActive;
    const uint8_t savedPressure = pressureSensitive;
    QSignalSpy refreshes{&Communicate::instance(), &Communicate::signalUpdateViews};
    QSignalSpy styleChanges{&Communicate::instance(), &Communicate::SetRenderStyle};
};

void OptionTogglesTest::checkRow(const ToggleRow& row, int prior, bool checked, bool busy)
{
    UI& ui = UI::instance();
    uiButton* button = row.button(ui);
    button->checked = checked;
    if (row.write)
        row.write(prior);
    view().interacting = busy ? 1 : 0;
    if (row.rule == Rule::Pair) {
        row.other(ui)->checked = true;
        row.otherWrite(1);
    }
    if (row.rule == Rule::Backface)
        settings().RenderStyle = Rendering::PBR;
    if (row.rule == Rule::Symmetry)
        for (const char* id : {"MirrorSymmetryX", "MirrorSymmetryY", "MirrorSymmetryZ", "RotationSymmetryX",
                               "RotationSymmetryY", "RotationSymmetryZ"})
            if (byId(id) != button)
                byId(id)->checked = prior != 0;
    if (row.rule == Rule::Reset)
        for (const Shared<ShaderLayer>& layer : layers)
            layer->clearPending = false;
    refreshes.clear();
    styleChanges.clear();

    EXPECT_EQ(runPress(button), 1u) << "one handler, the twin's not queued";
    view().interacting = 0;

    const int stored = checked ? row.on : row.off;
    int expectedRefreshes = 0;
    int expectedStyleChanges = 0;
    switch (row.rule) {
    case Rule::Flag:
    case Rule::Twin:
        EXPECT_EQ(row.read(), stored);
        expectedRefreshes = prior != stored;
        if (row.rule == Rule::Twin)
            EXPECT_EQ(row.other(ui)->checked, checked);
        break;
    case Rule::Store:
    case Rule::Setter: EXPECT_EQ(row.read(), stored); break;
    case Rule::Style:
        EXPECT_EQ(row.read(), row.on);
        expectedRefreshes = expectedStyleChanges = prior != row.on;
        break;
    case Rule::Radio: EXPECT_EQ(row.read(), row.on); break;
    case Rule::Guarded:
        // RelativeToChild stores its checked state, an add-to button its own value.
        EXPECT_EQ(row.read(), busy ? prior : row.off == 4 ? stored : row.on);
        break;
    case Rule::Pair:
        EXPECT_FALSE(row.other(ui)->checked);
        EXPECT_EQ(row.read(), int(checked));
        EXPECT_EQ(row.otherRead(), prior != int(checked) && checked ? 0 : 1);
        expectedRefreshes = prior != int(checked);
        break;
    case Rule::Backface:
        EXPECT_EQ(row.read(), int(checked));
        EXPECT_EQ(settings().RenderStyle, checked ? Rendering::SHADED : Rendering::PBR);
        expectedRefreshes = (prior != int(checked)) + int(checked);
        expectedStyleChanges = checked;
        break;
    case Rule::Symmetry:
        for (const char* id : row.conflicts)
            EXPECT_EQ(byId(id)->checked, prior != 0 && !checked) << id;
        EXPECT_EQ(viewSymmetry(), buttonSymmetry());
        break;
    case Rule::Screen:
        EXPECT_EQ(window.isFullScreen(), checked);
        EXPECT_EQ(window.isMaximized(), !checked);
        break;
    case Rule::Reset:
        for (const Shared<ShaderLayer>& layer : layers)
            EXPECT_TRUE(layer->clearPending);
        break;
    }
    EXPECT_EQ(refreshes.size(), expectedRefreshes);
    EXPECT_EQ(styleChanges.size(), expectedStyleChanges);
}

TEST_F(OptionTogglesTest, EveryToggleBringsItsSettingInLineByItsRule)
{
    for (const ToggleRow& row : toggleRows()) {
        const bool valued = row.rule == Rule::Style || row.rule == Rule::Radio
            || (row.rule == Rule::Guarded && row.off != 4);
        // The prior setting: the row's two values, or for a radio its own value and another one.
        const std::array<int, 2> priors = valued ? std::array<int, 2>{row.on, row.on == 0 ? 1 : 0}
                                                 : std::array<int, 2>{row.off, row.on};
        for (const int prior : priors)
            for (const bool checked : {false, true})
                for (const bool busy : {false, true}) {
                    if (busy && row.rule != Rule::Guarded)
                        continue;
                    SCOPED_TRACE(std::string(row.what) + " prior " + std::to_string(prior)
                                 + (checked ? " checked" : " unchecked") + (busy ? " busy" : ""));
                    checkRow(row, prior, checked, busy);
                }
    }
}

// A click on a radio button queues the previously checked button's handler first, so the clicked
// one's value stays: MatCap's handler finds its style in place, PBR's changes it, once.
TEST_F(OptionTogglesTest, MatCapToPbrRunsTheOldButtonFirstAndChangesTheStyleOnce)
{
    UI& ui = UI::instance();
    ui.RenderMatCap->setChecked(true, false);
    settings().RenderStyle = Rendering::MATCAP;
    refreshes.clear();
    styleChanges.clear();
    ui.RenderPbr->click();
    ASSERT_EQ(uiActionQueue.size(), 2u);
    runDeferredActions();
    EXPECT_EQ(settings().RenderStyle, Rendering::PBR);
    EXPECT_EQ(refreshes.size(), 1);
    EXPECT_EQ(styleChanges.size(), 1);
    EXPECT_TRUE(ui.RenderPbr->checked);
    EXPECT_FALSE(ui.RenderMatCap->checked);

    // Back faces shown keep MATCAP, FLAT and SHADED.
    for (const int32_t style : {Rendering::MATCAP, Rendering::FLAT, Rendering::SHADED}) {
        settings().RenderStyle = style;
        settings().ShowBackface = false;
        ui.ShowBackface->checked = true;
        runPress(ui.ShowBackface);
        EXPECT_EQ(settings().RenderStyle, style);
    }
}

TEST_F(OptionTogglesTest, AddToParentWhileTheViewIsBusyOnlyMovesTheCheckMark)
{
    UI& ui = UI::instance();
    view().insertionLevel = InsertIntoChild;
    view().interacting = 2;
    ui.AddToParent->click();
    runDeferredActions();
    view().interacting = 0;
    EXPECT_TRUE(ui.AddToParent->checked);
    EXPECT_FALSE(ui.AddToChild->checked);
    EXPECT_EQ(view().insertionLevel, InsertIntoChild);
}

// RotationSymmetryY checked with MirrorSymmetryX, MirrorSymmetryY and RotationSymmetryX: only the
// mirror of its own axis stays. Unchecking unchecks nothing else; a disabled toggle counts as off.
TEST_F(OptionTogglesTest, ARotationSymmetryLeavesOnlyTheMirrorOfItsAxis)
{
    for (const char* id : {"MirrorSymmetryX", "MirrorSymmetryY", "RotationSymmetryX"})
        byId(id)->checked = true;
    byId("RotationSymmetryY")->click();
    runDeferredActions();
    EXPECT_EQ(buttonSymmetry(), (std::array<bool, 6>{false, true, false, false, true, false}));
    EXPECT_EQ(viewSymmetry(), buttonSymmetry());

    byId("RotationSymmetryY")->click();
    runDeferredActions();
    EXPECT_EQ(viewSymmetry(), (std::array<bool, 6>{false, true, false, false, false, false}));

    byId("MirrorSymmetryY")->enabled = false;
    byId("MirrorSymmetryZ")->click();
    runDeferredActions();
    byId("MirrorSymmetryY")->enabled = true;
    EXPECT_EQ(viewSymmetry(), (std::array<bool, 6>{false, false, true, false, false, false}));
}

// The factor flips between full and half size, whatever the button shows; the brush keeps its size
// on the screen.
TEST_F(OptionTogglesTest, HalfsizeSwitchesTheResolutionAndTheBrushFollows)
{
    const float savedBrush = brushSize;
    uiButton* halfsize = UI::instance().HalfsizeViewport;
    view().resolutionScale = 1.0f;
    brushSize = 40.0f;
    runPress(halfsize);
    EXPECT_EQ(view().resolutionScale, 0.5f);
    EXPECT_EQ(brushSize, 20.0f);
    EXPECT_EQ(view().Width, widget.width() / 2);
    runPress(halfsize);
    EXPECT_EQ(view().resolutionScale, 1.0f);
    EXPECT_EQ(brushSize, 40.0f);
    view().resolutionScale = 0.75f;
    runPress(halfsize);
    EXPECT_EQ(view().resolutionScale, 1.0f);
    brushSize = savedBrush;
}

// The cap flips whatever the button shows; the redraw timer runs at whole milliseconds per frame.
TEST_F(OptionTogglesTest, LimitFramesPerSecondStartsTheRedrawTimerAtTheCappedRate)
{
    const bool savedCap = CAP_FPS;
    const float savedRate = FPS_MAX;
    for (const auto& [rate, interval] : {std::pair{200.0f, 5}, std::pair{60.0f, 16}, std::pair{7.0f, 142}}) {
        SCOPED_TRACE(rate);
        widget.setCAP_FPS(false);
        FPS_MAX = rate;
        runPress(UI::instance().LimitFramesPerSecond);
        EXPECT_TRUE(CAP_FPS);
        EXPECT_TRUE(widget.redrawTimerForFrames().isActive());
        EXPECT_EQ(widget.redrawTimerForFrames().interval(), interval);
        runPress(UI::instance().LimitFramesPerSecond);
        EXPECT_FALSE(CAP_FPS);
        EXPECT_FALSE(widget.redrawTimerForFrames().isActive());
    }
    FPS_MAX = savedRate;
    widget.setCAP_FPS(savedCap);
}

} // namespace
} // namespace tav::test
