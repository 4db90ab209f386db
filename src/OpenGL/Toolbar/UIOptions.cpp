// The view and render options record: written into scene files and the start-up snapshot, read
// back from either, and the toggles that mirror the options brought in line with them.

#include "OpenGL/Toolbar/UI.h"

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/GLWidget.h"
#include "Scene/File/Records/LittleEndian.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <type_traits>

namespace {

using namespace tav;

// Without a viewport (a save from a tool or a test) the record carries the view's initial values,
// and a record read goes nowhere else.
GLView& optionsView()
{
    static GLView initialView;
    return mainView ? *mainView : initialView;
}

// Scene files older than this keep colours as four 16-bit channels.
constexpr int32_t FLOAT_COLOURS_VERSION = 20211202;
constexpr float CHANNEL_SCALE = 1.0f / 65535.0f;
// What a record from a file may set: the IDs render style's seven modes, and the loop counts of the
// reflection and SDF passes within what their panels offer.
constexpr int32_t IDS_MODE_COUNT = 7;
constexpr int32_t SSR_RAYS_MIN = 1;
constexpr int32_t SSR_RAYS_MAX = 128;
constexpr int32_t SDF_ITERATIONS_MIN = 2;
constexpr int32_t SDF_ITERATIONS_MAX = 300;

// Fixed-width little-endian fields from the start of a stream. The first read past the end fails
// every later one; a failed read leaves its field as it was.
class OptionsInput {
public:
    OptionsInput(std::istream& in, bool shortColours) : in(in), shortColours(shortColours)
    {
        in.clear();
        in.seekg(0);
    }

    // A float that is not finite keeps the value it had.
    template <class Value>
    bool field(Value& value)
    {
        uint8_t bytes[sizeof(Value)];
        if (!in.read(reinterpret_cast<char*>(bytes), sizeof(Value)))
            return false;
        const Value read = loadLittleEndian<Value>(bytes);
        if constexpr (std::is_floating_point_v<Value>)
            if (!std::isfinite(read))
                return true;
        value = read;
        return true;
    }
    // One of `count` choices; any other number keeps the current one.
    void choice(int32_t& value, int32_t count)
    {
        int32_t read = 0;
        if (field(read) && read >= 0 && read < count)
            value = read;
    }
    // A count the renderers loop over, brought into its range.
    void count(int32_t& value, int32_t lowest, int32_t highest)
    {
        int32_t read = 0;
        if (field(read))
            value = std::clamp(read, lowest, highest);
    }
    bool field(bool& flag)
    {
        uint8_t value = 0;
        if (!field(value))
            return false;
        flag = value;
        return true;
    }
    void colour(vec4& colour)
    {
        for (float* channel : {&colour.x, &colour.y, &colour.z, &colour.w}) {
            uint16_t stored = 0;
            if (!shortColours)
                field(*channel);
            else if (field(stored))
                *channel = float(stored) * CHANNEL_SCALE;
        }
    }
    // A record that ends before the switch leaves the view in mode 0.
    void viewMode(GLView& view)
    {
        uint8_t fieldOfViewInUse = 0;
        field(fieldOfViewInUse);
        field(view.fieldOfView);
        view.setViewMode(fieldOfViewInUse != 0 ? 1 : 0);
    }

private:
    std::istream& in;
    bool shortColours;
};

// The record's fields in their order, given to a visitor that writes or reads each in place. The
// field-of-view switch is the view's mode as a byte; it is applied after the field of view.
template <class Visitor>
void visitOptions(Visitor& v, Rendering& r, GLView& view)
{
    for (bool* flag : {&r.ShowPivots, &r.ShowHandles, &r.ShowCurves, &r.ShowTwoSided, &r.ShowBackface,
                       &r.ShowTransparent, &r.DepthTest, &r.Fog, &r.EdgeDetect, &r.Contours})
        v.field(*flag);
    v.colour(r.ContoursColor);
    v.field(r.LensChromaticAberration);
    v.colour(r.ReservedColor1);
    v.field(r.ReservedOption);
    v.colour(r.ReservedColor0);
    v.field(r.ScreenSpaceAmbientOcclusion);
    v.field(r.SSAOStrength);
    v.field(r.Noise);
    v.field(r.NoiseStrength);
    v.field(r.Shadow);
    v.field(view.shadowStrength);
    for (double* coordinate : {&view.lightBasePosition.x, &view.lightBasePosition.y, &view.lightBasePosition.z})
        v.field(*coordinate);
    v.field(view.lightRadius);
    v.field(view.showLightSource);
    v.field(view.rotateLight);
    v.field(view.lightRotateSpeed);
    v.field(r.Glow);
    v.field(r.GlowValue);
    v.field(r.Bloom);
    v.field(r.BloomValue);
    v.field(r.ExposureValue);
    v.field(r.Tonemap);
    v.field(r.Gamma);
    for (vec4* colour : {&r.BackgroundColor, &r.ObjectsColor, &r.SelectionColor})
        v.colour(*colour);
    v.choice(r.Ids0, IDS_MODE_COUNT);
    v.choice(r.Ids1, IDS_MODE_COUNT);
    v.choice(r.RenderStyle, Rendering::COUNT);
    v.field(r.ShowHighlight);
    v.field(r.ShowPhysics);
    v.field(r.ScreenSpaceReflection);
    v.field(r.SSRStrength);
    v.field(r.SolidWire);
    v.field(r.Wireframe);
    v.viewMode(view);
    v.count(r.SSRRays, SSR_RAYS_MIN, SSR_RAYS_MAX);
    v.count(r.SDFIterations, SDF_ITERATIONS_MIN, SDF_ITERATIONS_MAX);
    v.field(r.ScreenSpaceSubsurfaceScattering);
    v.field(r.SSSSStrength);
}

class OptionsOutput {
public:
    explicit OptionsOutput(std::ostream& out) : out(out) {}

    template <class Value>
    void field(const Value& value)
    {
        uint8_t bytes[sizeof(Value)];
        storeLittleEndian(value, bytes);
        writeRaw(out, bytes, sizeof(Value));
    }
    void field(bool value) { writeBool(out, value); }
    void choice(int32_t value, int32_t) { field(value); }
    void count(int32_t value, int32_t, int32_t) { field(value); }
    void colour(const vec4& value) { writeVec4(out, value); }
    void viewMode(const GLView& view)
    {
        field(view.cameraMode == 1);
        field(view.fieldOfView);
    }

private:
    std::ostream& out;
};

// A toggle that mirrors a setting: the buttons with this id (and, for the unnamed tonemap toggle,
// this display text) are checked exactly when the setting holds.
struct MirroredToggle {
    const char* id;
    const char* text;
    std::function<bool(const Rendering&, const GLView&)> holds;
};

const std::vector<MirroredToggle>& mirroredToggles()
{
    using R = const Rendering&;
    using V = const GLView&;
    static const std::vector<MirroredToggle> toggles = {
        {"LimitFramesPerSecond", "", [](R, V) { return CAP_FPS; }},
        {"AutoscaleUI", "", [](R, V) { return mainWidget && mainWidget->autoScaleUI; }},
        {"HalfsizeViewport", "", [](R, V v) { return v.resolutionScale < 1.0f; }},
        {"ShowPivots", "", [](R r, V) { return r.ShowPivots; }},
        {"ShowHandles", "", [](R r, V) { return r.ShowHandles; }},
        {"ShowCurves", "", [](R r, V) { return r.ShowCurves; }},
        {"ShowOBB", "", [](R r, V) { return r.ShowOBB; }},
        {"ShowTwoSided", "", [](R r, V) { return r.ShowTwoSided; }},
        {"ShowBackface", "", [](R r, V) { return r.ShowBackface; }},
        {"ShowPhysics", "", [](R r, V) { return r.ShowPhysics; }},
        {"ShowTransparent", "", [](R r, V) { return r.ShowTransparent; }},
        {"ShowSDFShape", "", [](R r, V) { return r.ShowSDFShape; }},
        {"ShowHighlight", "", [](R r, V) { return r.ShowHighlight; }},
        {"ShowHidden", "", [](R r, V) { return r.ShowHidden; }},
        {"DepthTest", "", [](R r, V) { return r.DepthTest; }},
        {"Fog", "", [](R r, V) { return r.Fog; }},
        {"EdgeDetect", "", [](R r, V) { return r.EdgeDetect; }},
        {"Contours", "", [](R r, V) { return r.Contours; }},
        {"LensChromaticAberration", "", [](R r, V) { return r.LensChromaticAberration; }},
        {"ScreenSpaceAmbientOcclusion", "", [](R r, V) { return r.ScreenSpaceAmbientOcclusion; }},
        {"ScreenSpaceSubsurfaceScattering", "", [](R r, V) { return r.ScreenSpaceSubsurfaceScattering; }},
        {"ScreenSpaceReflection", "", [](R r, V) { return r.ScreenSpaceReflection; }},
        {"Noise", "", [](R r, V) { return r.Noise; }},
        {"Shadow", "", [](R r, V) { return r.Shadow; }},
        {"LightSource", "", [](R, V v) { return v.showLightSource; }},
        {"RotateLight", "", [](R, V v) { return v.rotateLight; }},
        {"Glow", "", [](R r, V) { return r.Glow; }},
        {"Bloom", "", [](R r, V) { return r.Bloom; }},
        {"", "Tonemap  ", [](R r, V) { return r.Tonemap != 0; }},
        {"ObjectShadersActive", "", [](R, V) { return ObjectShadersActive; }},
        {"ShaderLayersActive", "", [](R, V) { return ShaderLayersActive; }},
        {"FieldOfView", "", [](R, V v) { return v.cameraMode == 1; }},
        {"SolidWire", "", [](R r, V) { return r.SolidWire; }},
        {"Wireframe", "", [](R r, V) { return r.Wireframe; }},
    };
    return toggles;
}

// The render-mode buttons by render style.
constexpr const char* RENDER_STYLE_BUTTONS[Rendering::COUNT] = {"RenderFlat",    "RenderDepth",  "RenderIds",
                                                                "RenderNormals", "RenderShaded", "RenderMatCap",
                                                                "RenderColor",   "RenderPbr"};

} // namespace

void UI::writeOptions(std::ostream* out) const
{
    if (!out)
        return;
    OptionsOutput output(*out);
    visitOptions(output, Rendering::instance(), optionsView());
}

void UI::readOptions(std::istream* in, bool fromSceneFile)
{
    if (!in)
        return;
    OptionsInput input(*in, fromSceneFile && sceneFileVersion < FLOAT_COLOURS_VERSION);
    visitOptions(input, Rendering::instance(), optionsView());
}

void UI::storeDefaultOptions() { writeOptions(&defaultOptions); }

void UI::resetOptions()
{
    readOptions(&defaultOptions, false);
    syncCheckStates();
}

void UI::syncCheckStates()
{
    const Rendering& rendering = Rendering::instance();
    const GLView& view = optionsView();
    for (const MirroredToggle& toggle : mirroredToggles())
        for (uiButton* found : buttons(toggle.id)) {
            const auto* text = dynamic_cast<uiTextButton*>(found);
            if (*toggle.text && !(text && text->text == toggle.text))
                continue;
            found->checked = toggle.holds(rendering, view);
        }
    if (rendering.RenderStyle >= 0 && rendering.RenderStyle < Rendering::COUNT)
        if (uiButton* style = button(RENDER_STYLE_BUTTONS[rendering.RenderStyle]))
            style->click();
}
