/*
 * Holds the drawing settings of the program and derives from them what the passes need: colours
 * for the current render style, packed mouse vectors, shader interface texts and an iteration
 * count. Construction takes the built-in textures, reads the interface texts and lists the four
 * shader layer groups globally. The textures can later be dropped and restored as a set. The
 * environment is compiled either in steps or at once, and both ways end in the same fallback to
 * the default environment.
 */
#include "OpenGL/Passes/Rendering.h"

#include "Assert.h"
#include "Communicate.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/Environment.h"
#include "OpenGL/Passes/TextureManager.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace tav {

bool ObjectShadersActive = true;
bool ShaderLayersActive = true;
int32_t ShaderLayerMouseMode = 1;
vec2 ShaderLayerMouse;
// The pointers lead into a Rendering object, which lists its groups when constructed and empties
// the list when destroyed.
std::vector<ShaderLayerGroup*> gShaderLayerGroups;

namespace {

// Textures the settings hold or keep in the cache, with the cache's usual wrap and filter.
const char* const MATCAP_IMAGE = ":/Materials/MatCaps/RedClay.png";
const char* const LIGHT_HUES = ":/Images/light_hues.png";
const char* const BRDF_TABLE = ":/PBR/ibl_brdf_lut.png";
const char* const SPECTRUM = ":/scenes/Textures/Spectrum.png";
const char* const WOOD = ":/scenes/Textures/dark-wood-tile.jpg";
const char* const BLUE_NOISE = ":/scenes/Textures/BlueNoise.png";

// The pointer to member lets one table drive both taking and dropping the icons, so a new icon
// needs only a field and a row.
struct NamedIcon {
    const char* name;
    const char* path;
    Shared<Texture2D> Rendering::*held;
};

const NamedIcon ICONS[] = {
    {"Icon Folder", ":/Icons/folder.png", &Rendering::IconFolder},
    {"Icon Folder Up", ":/Icons/folder-up.png", &Rendering::IconFolderUp},
    {"Icon Loading", ":/Icons/Loading.png", &Rendering::IconLoading},
};

// The whole file as UTF-8; empty when it cannot be opened.
QString readText(const char* path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

Texture* cached(const char* path) { return TextureManager::instance().get(path, GL_REPEAT, GL_LINEAR).object; }

} // namespace

const char* Rendering::styleName(int32_t style)
{
    // The style is itself the index, so the names must stand in the order of the style values. A
    // value outside FLAT to END gives an empty string.
    static const char* const names[] = {"FLAT",  "DEPTH", "IDS",   "NORMALS", "SHADED", "MATCAP",
                                        "COLOR", "PBR",   "COUNT", "SHADOW",  "END"};
    return style >= FLAT && style <= END ? names[style] : "";
}

Rendering::Rendering()
{
    // Made first, so that it outlives the layers the groups may still hold at exit.
    ShaderCode::registry();
    takeBuiltInTextures();
    OpaqueIO = readText(":/shaders/ShaderIO/OpaqueIO.glsl");
    CustomOpaqueIO = readText(":/shaders/ShaderIO/CustomOpaqueIO.glsl");
    FinalShaderIO = readText(":/shaders/ShaderIO/FinalShaderIO.glsl");
    CustomFinalIO = readText(":/shaders/ShaderIO/CustomFinalIO.glsl");
    gShaderLayerGroups = {&PreScene, &PostScene, &PostComposit, &Final};
}

// A copy (a saved snapshot of the settings) leaves the program's settings listed.
Rendering::~Rendering()
{
    // The address of the first entry tells whose groups are listed. The owner clears the list so
    // that no pointer to a destroyed group remains.
    if (!gShaderLayerGroups.empty() && gShaderLayerGroups.front() == &PreScene)
        gShaderLayerGroups.clear();
}

void Rendering::takeBuiltInTextures()
{
    environmentMap = static_cast<Environment*>(cached(DEFAULT_ENVIRONMENT));
    MatCap = cached(MATCAP_IMAGE);
    LightHues = cached(LIGHT_HUES);
    BRDF = cached(BRDF_TABLE);
    // Called for its effect on the cache alone; no field refers to this texture or the next.
    cached(SPECTRUM);
    cached(WOOD);
    BlueNoise = Shared<Texture2D>(TextureManager::instance().get(BLUE_NOISE, GL_REPEAT, GL_LINEAR));
    for (const NamedIcon& icon : ICONS) {
        // Icons are clamped at the edge, unlike the repeating textures above, so they are made
        // here and registered by name. The handle kept is the one addNamed returns.
        const Shared<Texture> made(new Texture2D(icon.path, false, GL_CLAMP_TO_EDGE, GL_LINEAR));
        this->*icon.held = Shared<Texture2D>(TextureManager::instance().addNamed(icon.name, made));
    }
    builtInTexturesHeld = true;
}

// Nulls the bare pointers along with the shared handles, so that none is left to a texture that
// may then go away. Until the textures are restored, users of these fields have to expect null, as
// the environment compile does.
void Rendering::dropBuiltInTextures()
{
    environmentMap = nullptr;
    MatCap = LightHues = BRDF = nullptr;
    BlueNoise = Shared<Texture2D>();
    for (const NamedIcon& icon : ICONS)
        this->*icon.held = Shared<Texture2D>();
    builtInTexturesHeld = false;
}

void Rendering::restoreBuiltInTextures()
{
    // Taking the textures while they are held would put the default environment over one chosen
    // with setEnvironment.
    if (!builtInTexturesHeld)
        takeBuiltInTextures();
}

int Rendering::realSDFIterations() const
{
    int iterations = SDFIterations;
    float step = SDFStep;
    if (RenderStyle == SHADOW) {
        // Shadows march with about a third of the iterations and up to twice the step. With 100
        // iterations and a step of 0.5, the ordinary quotient is 200 and the shadow one is 34 / 1
        // = 34. The added 1 keeps the count above zero when there are fewer than three iterations.
        iterations = iterations / 3 + 1;
        step = std::min(2.0f * step, 1.0f);
    }
    // Compared with the cap while still a float, because converting a value too large for int is
    // undefined. A negative quotient ends as 0.
    const float quotient = float(iterations) / step;
    // A step of 0 (or a NaN) takes the cap as well.
    if (!(quotient < float(MAX_REAL_SDF_ITERATIONS)))
        return MAX_REAL_SDF_ITERATIONS;
    return quotient > 0.0f ? int(quotient) : 0;
}

void Rendering::setTwoBitField(uint32_t& word, int index, int value)
{
    // Index 3 with value 2 clears bits 6 and 7 and then sets bit 7. Only the low two bits of the
    // value are kept, so 5 is stored as 1; the index must lie in 0..15 to stay within the word.
    const int shift = 2 * index;
    word = (word & ~(3u << shift)) | ((uint32_t(value) & 3u) << shift);
}

const QString& Rendering::shaderIO(int group, bool custom) const
{
    // The two scene groups share one pair of texts and the two later groups another. Any other
    // number is a programming error.
    if (group == PRE_SCENE || group == POST_SCENE)
        return custom ? CustomOpaqueIO : OpaqueIO;
    TAV_ASSERT((group == POST_COMPOSIT || group == FINAL) && "0");
    return custom ? CustomFinalIO : FinalShaderIO;
}

ShaderLayerGroup& Rendering::shaderLayerGroup(int group)
{
    // Casting const away is sound here because this overload is called on an object that is not
    // const.
    return const_cast<ShaderLayerGroup&>(static_cast<const Rendering*>(this)->shaderLayerGroup(group));
}

const ShaderLayerGroup& Rendering::shaderLayerGroup(int group) const
{
    switch (group) {
    case PRE_SCENE: return PreScene;
    case POST_SCENE: return PostScene;
    case POST_COMPOSIT: return PostComposit;
    case FINAL: return Final;
    default: break;
    }
    TAV_ASSERT(false && "0");
    return Final;
}

bool Rendering::FindCustomShaderLayer(const Texture* texture, int& group, int& index) const
{
    // Groups are searched in numeric order and the first match wins. Layers without an output of
    // their own are passed over, and only the first texture of an output is compared. group and
    // index stay untouched when nothing matches.
    for (int g = 0; g < GROUPS; ++g) {
        const ShaderLayerGroup& layers = shaderLayerGroup(g);
        for (size_t i = 0; i < layers.size(); ++i) {
            const ShaderLayer& layer = *layers[i];
            if (layer.ownOutput && layer.output && !layer.output->texture.empty()
                && layer.output->texture.front().object == texture) {
                group = g;
                index = int(i);
                return true;
            }
        }
    }
    return false;
}

vec4 Rendering::styleColor(vec4 colour) const
{
    if (RenderStylePBRorCOLOR()) {
        // With Gamma 2 and ExposureValue 2, a channel of 0.5 becomes 0.25 and then 0.125. Alpha
        // takes no part in this.
        const float exposure = 1.0f / ExposureValue;
        for (float* channel : {&colour.x, &colour.y, &colour.z})
            *channel = std::pow(*channel, Gamma) * exposure;
    } else if (RenderStyle == MATCAP) {
        colour.w *= 0.5f;
    }
    return colour;
}

vec4 Rendering::backgroundColor() const
{
    const float alpha = TransparentBackground ? 0.0f : 1.0f;
    if (RenderStyle == DEPTH)
        return vec4(0.0f, 0.0f, 0.0f, alpha);
    // This is the usual colour encoding of a normal along positive z, so the background reads as a
    // surface facing that way.
    if (RenderStyle == NORMALS)
        return vec4(0.5f, 0.5f, 1.0f, alpha);
    const vec4 c = styleColor(BackgroundColor);
    // The alpha from styleColor is discarded, so the halving it does for MATCAP never reaches the
    // background.
    return vec4(c.x, c.y, c.z, alpha);
}

std::array<vec4, 3> Rendering::mouseVectors() const
{
    // The sign of the radius carries the button state: a brush of 12 pixels is sent as -12 while
    // the mouse is down.
    const float s = MouseDown ? -1.0f : 1.0f;
    float modifierBits = 0.0f;
    // Copies the bits instead of converting the number, so the receiver has to reinterpret the
    // float as an integer to get the modifiers back.
    std::memcpy(&modifierBits, &MouseModifiers, sizeof modifierBits);
    return {vec4(MousePosition.x, MousePosition.y, MouseDepth, s * BrushRadiusPixels),
            vec4(MouseWorld.x, MouseWorld.y, MouseWorld.z, s * BrushRadiusWorld),
            vec4(ShaderLayerPointer.x, ShaderLayerPointer.y, 0.0f, modifierBits)};
}

bool Rendering::isSceneEmpty() const
{
    const Scene& scene = Scene::instance();
    // A missing root counts as having no tools; the scene is then empty only if the layer groups
    // are empty too.
    if (scene.root && !scene.root->children.empty())
        return false;
    for (int g = 0; g < ShaderLayersTypes; ++g)
        if (!shaderLayerGroup(g).empty())
            return false;
    return true;
}

void Rendering::setEnvironment(const std::string& path)
{
    Texture* texture = TextureManager::instance().get(path, GL_REPEAT, GL_LINEAR).object;
    // The cube map target is what justifies the downcast. A null result or another kind of texture
    // leaves the current environment in place.
    if (texture && texture->target() == GL_TEXTURE_CUBE_MAP)
        environmentMap = static_cast<Environment*>(texture);
}

// Meant to be called again until it answers true. Without an environment it goes straight to the
// full compile, whose own result is not passed on.
bool Rendering::compileEnvironmentStep()
{
    // An environment that fails to decode is over in one step: the whole compile then falls back.
    if (environmentMap && !environmentMap->compileStep())
        return false;
    compileEnvironmentResources();
    return true;
}

bool Rendering::compileEnvironmentResources()
{
    bool ready = environmentMap && environmentMap->compile();
    // The path test keeps the default environment from being tried as its own replacement. The
    // warning is composed before the switch, while environmentMap still names the one that failed.
    if (!ready && environmentMap && environmentMap->path != DEFAULT_ENVIRONMENT) {
        Communicate::instance().log(QString::fromStdString("Cannot read the environment '" + environmentMap->path
                                                           + "'; the default environment is used"),
                                    Communicate::Warning);
        setEnvironment(DEFAULT_ENVIRONMENT);
        ready = environmentMap && environmentMap->compile();
    }
    if (!ready)
        Communicate::instance().log("Cannot read the default environment", Communicate::Warning);
    // Compiled whether or not an environment is ready, and its outcome does not affect the result.
    if (BRDF)
        BRDF->compile();
    return ready;
}

} // namespace tav
