// The view and render options record: written into scene files and the start-up snapshot, read
// back from either, and the toggles that mirror the options brought in line with them.

#include "OpenGL/Gui/UI.h"

#include "OpenGL/GLView.h"
#include "OpenGL/GLWidget.h"
#include "OpenGL/Rendering.h"
#include "Scene/LittleEndian.h"
#include "Scene/SceneFileVersion.h"
#include "Scene/SceneStream.h"

#include <functional>

namespace {

using namespace tav;

// Without a viewport (a save from a tool or a test) the record carries the view's initial values,
// and a record read goes nowhere else.
GLView& optionsView()
{
    // One instance serves all calls made without a viewport, so a record read into it is what the
    // next such write puts out.
    static GLView initialView;
    return mainView ? *mainView : initialView;
}

// The record has no names, tags or lengths: the order and width of the fields are the format. A
// change here needs the same change in readDisplayOptions, and a field inserted or dropped in the
// middle shifts all that follow in existing records.
void writeDisplayOptions(std::ostream& out, const Rendering& r)
{
    writeBool(out, r.ShowPivots);
    writeBool(out, r.ShowHandles);
    writeBool(out, r.ShowCurves);
    writeBool(out, r.ShowTwoSided);
    writeBool(out, r.ShowBackface);
    writeBool(out, r.ShowTransparent);
    writeBool(out, r.DepthTest);
    writeBool(out, r.Fog);
    writeBool(out, r.EdgeDetect);
    writeBool(out, r.Contours);
    writeVec4(out, r.ContoursColor);
    writeBool(out, r.LensChromaticAberration);
    // The reserved fields hold their place in the record, the option between the two colours, and
    // the reader takes them in this same order.
    writeVec4(out, r.ReservedColor1);
    writeBool(out, r.ReservedOption);
    writeVec4(out, r.ReservedColor0);
}

// Fields of the renderer and of the view alternate here, so they cannot be regrouped by owner
// without breaking the match with readEffectsAndLight.
void writeEffectsAndLight(std::ostream& out, const Rendering& r, const GLView& view)
{
    writeBool(out, r.ScreenSpaceAmbientOcclusion);
    writeFloat(out, r.SSAOStrength);
    writeBool(out, r.Noise);
    writeFloat(out, r.NoiseStrength);
    writeBool(out, r.Shadow);
    writeFloat(out, view.shadowStrength);
    // Three doubles, 24 bytes, where the neighbouring numbers are four bytes wide.
    writeDvec3(out, view.lightBasePosition);
    writeFloat(out, view.lightRadius);
    writeBool(out, view.showLightSource);
    writeBool(out, view.rotateLight);
    writeFloat(out, view.lightRotateSpeed);
    writeBool(out, r.Glow);
    writeFloat(out, r.GlowValue);
    writeBool(out, r.Bloom);
    writeFloat(out, r.BloomValue);
    writeFloat(out, r.ExposureValue);
    writeInt32(out, r.Tonemap);
    writeFloat(out, r.Gamma);
}

// The tail of the record. A field added after the last one is compatible with older records: their
// read fails there and the setting keeps its value.
void writeStyleAndProjection(std::ostream& out, const Rendering& r, const GLView& view)
{
    writeVec4(out, r.BackgroundColor);
    writeVec4(out, r.ObjectsColor);
    writeVec4(out, r.SelectionColor);
    writeInt32(out, r.Ids0);
    writeInt32(out, r.Ids1);
    writeInt32(out, r.RenderStyle);
    writeBool(out, r.ShowHighlight);
    writeBool(out, r.ShowPhysics);
    writeBool(out, r.ScreenSpaceReflection);
    writeFloat(out, r.SSRStrength);
    writeBool(out, r.SolidWire);
    writeBool(out, r.Wireframe);
    // The camera mode shrinks to one flag: mode 1 is stored as true, and any other mode comes back
    // as 0.
    writeBool(out, view.cameraMode == 1);
    writeFloat(out, view.fieldOfView);
    writeInt32(out, r.SSRRays);
    writeInt32(out, r.SDFIterations);
    writeBool(out, r.ScreenSpaceSubsurfaceScattering);
    writeFloat(out, r.SSSSStrength);
}

} // namespace

// A null stream is ignored. The three parts must follow one another in the order readOptions takes
// them.
void UI::writeOptions(std::ostream* out) const
{
    if (!out)
        return;
    const Rendering& rendering = Rendering::instance();
    const GLView& view = optionsView();
    writeDisplayOptions(*out, rendering);
    writeEffectsAndLight(*out, rendering, view);
    writeStyleAndProjection(*out, rendering, view);
}

namespace {

// Scene files older than this keep colours as four 16-bit channels.
constexpr int32_t FLOAT_COLOURS_VERSION = 20211202;
// Maps the full 16-bit range onto 0 to 1: 65535 gives 1.0 and 13107 gives 0.2.
constexpr float CHANNEL_SCALE = 1.0f / 65535.0f;

// Fixed-width little-endian fields from the start of a stream. The first read past the end fails
// every later one; a failed read leaves its field as it was.
class OptionsInput {
public:
    // clear() comes before the seek because seekg does nothing on a stream whose fail bit is set,
    // as an earlier read past the end leaves it. That lets the same stream be read again on every
    // reset.
    OptionsInput(std::istream& in, bool shortColours) : in(in), shortColours(shortColours)
    {
        in.clear();
        in.seekg(0);
    }

    // Takes sizeof(Value) bytes, so the type of the field passed in decides how far the stream
    // advances. Changing a member's type therefore changes the format. For bool and dvec3 the
    // overloads below win over this template.
    template <class Value>
    bool read(Value& field)
    {
        // The bytes land in a local buffer first: a short read may deliver some of them before it
        // fails, and the field must not be half overwritten.
        uint8_t bytes[sizeof(Value)];
        if (!in.read(reinterpret_cast<char*>(bytes), sizeof(Value)))
            return false;
        field = loadLittleEndian<Value>(bytes);
        return true;
    }
    // One byte in the stream, and any nonzero value loads as true. The byte goes through the
    // template, so a failed read leaves the field alone.
    void read(bool& field)
    {
        uint8_t value = 0;
        if (read(value))
            field = value;
    }
    // The components are read one by one: a record that ends after x changes x and keeps the old y
    // and z.
    void read(dvec3& field)
    {
        for (double* value : {&field.x, &field.y, &field.z})
            read(*value);
    }
    // The colour takes 8 bytes in the short form and 16 as floats, so a wrong shortColours would
    // misplace every later field as well as spoil the colour. As with the vectors, a record ending
    // midway leaves the remaining channels unchanged.
    void readColour(vec4& colour)
    {
        for (float* channel : {&colour.x, &colour.y, &colour.z, &colour.w}) {
            uint16_t stored = 0;
            if (!shortColours)
                read(*channel);
            else if (read(stored))
                *channel = float(stored) * CHANNEL_SCALE;
        }
    }

private:
    std::istream& in;
    bool shortColours;
};

// Mirrors writeDisplayOptions field by field. The results of the reads are not checked, since a
// failure just keeps the current setting.
void readDisplayOptions(OptionsInput& in, Rendering& r)
{
    in.read(r.ShowPivots);
    in.read(r.ShowHandles);
    in.read(r.ShowCurves);
    in.read(r.ShowTwoSided);
    in.read(r.ShowBackface);
    in.read(r.ShowTransparent);
    in.read(r.DepthTest);
    in.read(r.Fog);
    in.read(r.EdgeDetect);
    in.read(r.Contours);
    in.readColour(r.ContoursColor);
    in.read(r.LensChromaticAberration);
    in.readColour(r.ReservedColor1);
    in.read(r.ReservedOption);
    in.readColour(r.ReservedColor0);
}

// Mirrors writeEffectsAndLight. The values are stored as they come, without range checks.
void readEffectsAndLight(OptionsInput& in, Rendering& r, GLView& view)
{
    in.read(r.ScreenSpaceAmbientOcclusion);
    in.read(r.SSAOStrength);
    in.read(r.Noise);
    in.read(r.NoiseStrength);
    in.read(r.Shadow);
    in.read(view.shadowStrength);
    in.read(view.lightBasePosition);
    in.read(view.lightRadius);
    in.read(view.showLightSource);
    in.read(view.rotateLight);
    in.read(view.lightRotateSpeed);
    in.read(r.Glow);
    in.read(r.GlowValue);
    in.read(r.Bloom);
    in.read(r.BloomValue);
    in.read(r.ExposureValue);
    in.read(r.Tonemap);
    in.read(r.Gamma);
}

void readStyleAndProjection(OptionsInput& in, Rendering& r, GLView& view)
{
    in.readColour(r.BackgroundColor);
    in.readColour(r.ObjectsColor);
    in.readColour(r.SelectionColor);
    in.read(r.Ids0);
    in.read(r.Ids1);
    in.read(r.RenderStyle);
    in.read(r.ShowHighlight);
    in.read(r.ShowPhysics);
    in.read(r.ScreenSpaceReflection);
    in.read(r.SSRStrength);
    in.read(r.SolidWire);
    in.read(r.Wireframe);
    // A record that ends before the switch leaves the view in mode 0.
    uint8_t fieldOfViewInUse = 0;
    in.read(fieldOfViewInUse);
    in.read(view.fieldOfView);
    // Set after the angle, so setViewMode runs with the record's field of view already in the
    // view.
    view.setViewMode(fieldOfViewInUse != 0 ? 1 : 0);
    in.read(r.SSRRays);
    in.read(r.SDFIterations);
    in.read(r.ScreenSpaceSubsurfaceScattering);
    in.read(r.SSSSStrength);
}

// A toggle that mirrors a setting: the buttons with this id (and, for the unnamed tonemap toggle,
// this display text) are checked exactly when the setting holds.
struct MirroredToggle {
    // Passed to buttons(), which can give several buttons; all that match are updated.
    const char* id;
    // Empty means the id alone decides. Otherwise it is compared with the button's whole text, so
    // the two trailing spaces of the tonemap entry count.
    const char* text;
    // Evaluated at every sync, so it sees the settings of that moment.
    std::function<bool(const Rendering&, const GLView&)> holds;
};

// The table is built on the first call and shared afterwards. It covers more than the record:
// ShowOBB, ShowHidden and the frame cap, for example, are not among the fields read, and their
// toggles simply show the current value.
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

// Applies the record to the renderer and the view but leaves the toggles as they are;
// syncCheckStates has to follow for the buttons to agree, as in resetOptions.
void UI::readOptions(std::istream* in, bool fromSceneFile)
{
    if (!in)
        return;
    // The file version counts only for a scene file. The start-up snapshot comes from writeOptions
    // and holds float colours, even if the scene loaded last was an old one. A version equal to
    // the constant already reads floats.
    OptionsInput input(*in, fromSceneFile && sceneFileVersion < FLOAT_COLOURS_VERSION);
    Rendering& rendering = Rendering::instance();
    GLView& view = optionsView();
    readDisplayOptions(input, rendering);
    readEffectsAndLight(input, rendering, view);
    readStyleAndProjection(input, rendering, view);
}

// resetOptions reads from the first byte of this stream, so the snapshot has to begin there.
void UI::storeDefaultOptions() { writeOptions(&defaultOptions); }

void UI::resetOptions()
{
    // Passing false keeps the version of the current scene file out of the colour format.
    readOptions(&defaultOptions, false);
    syncCheckStates();
}

// Brings the buttons in line with the settings, never the reverse for the mirrored toggles: their
// checked flag is assigned directly, without click().
void UI::syncCheckStates()
{
    const Rendering& rendering = Rendering::instance();
    const GLView& view = optionsView();
    for (const MirroredToggle& toggle : mirroredToggles())
        for (uiButton* found : buttons(toggle.id)) {
            // Null for a button that is not a text button; such a button cannot match an entry
            // that asks for a text and is skipped.
            const auto* text = dynamic_cast<uiTextButton*>(found);
            if (*toggle.text && !(text && text->text == toggle.text))
                continue;
            found->checked = toggle.holds(rendering, view);
        }
    // The style may come straight from a record as any 32-bit number, so it is checked before it
    // indexes the array: -1 or COUNT clicks nothing. A style whose button is not found is passed
    // over too.
    if (rendering.RenderStyle >= 0 && rendering.RenderStyle < Rendering::COUNT)
        if (uiButton* style = button(RENDER_STYLE_BUTTONS[rendering.RenderStyle]))
            style->click();
}
