#pragma once

// tav::Rendering: the program-wide render settings that every drawing pass reads: the render style,
// the display options, the effect parameters, the colours, the per-frame time and pointer values,
// the built-in textures, the declaration headers of the shader layers and the four groups of user
// shader layers.
//
// Contents:
//  - the fields, construction (loading the built-in textures and headers) and the small queries
//    (Rendering.cpp);
//  - the shader-layer groups record of the scene file's render-settings chunk
//    (Scene/File/RenderingGroupsRecord.cpp).
//
// GUI thread only: the scene load keeps the groups record's bytes and its finishing step reads
// them here.

#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "Memory/Shared.h"
#include "Memory/Singleton.h"
#include "OpenGL/Passes/FrameUniforms.h"
#include "OpenGL/Passes/ShaderLayer.h"

#include <QString>

#include <array>
#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

namespace tav {

class Environment;
class FileInput;
class Texture;
class Texture2D;

using ShaderLayerGroup = std::deque<Shared<ShaderLayer>>;

// The shader switches the groups record carries besides the groups.
extern bool ObjectShadersActive; // object shaders are applied
extern bool ShaderLayersActive;  // the shader-layer groups run
enum ShaderLayerMouseModes : int32_t {
    ShaderLayerMouseManual = 0,     // "Manual"
    ShaderLayerMouseContinuous = 1, // "Continuous": the layers follow the pointer every frame
    ShaderLayerMouseSmooth = 2,     // "Smooth"
};
extern int32_t ShaderLayerMouseMode; // ShaderLayerMouseModes
extern vec2 ShaderLayerMouse;        // the manual pointer position handed to shader layers
// The four group lists of the render settings, in group order, for the shader-layer editor.
extern std::vector<ShaderLayerGroup*> gShaderLayerGroups;

class Rendering : public Singleton<Rendering> {
    friend class Singleton<Rendering>;

public:
    // Values of RenderStyle; SHADOW is used by the shadow cube-map renders only.
    enum Style : int32_t {
        FLAT = 0,
        DEPTH = 1,
        IDS = 2,
        NORMALS = 3,
        SHADED = 4,
        MATCAP = 5,
        COLOR = 6,
        PBR = 7,
        COUNT = 8,
        SHADOW = 9,
        END = 10,
    };
    // The style's name in capitals ("MATCAP"); empty outside FLAT..END.
    static const char* styleName(int32_t style);

    // The shader-layer groups.
    enum Group : int { PRE_SCENE = 0, POST_SCENE = 1, POST_COMPOSIT = 2, FINAL = 3, GROUPS = 4 };

    static constexpr const char* DEFAULT_ENVIRONMENT = ":/PBR/Newport_Loft_Ref.hdr";

    ~Rendering() override;

    // The two styles that draw materials, with the transparent, decal and flagged classes.
    bool RenderStylePBRorCOLOR() const { return RenderStyle == COLOR || RenderStyle == PBR; }
    // The styles that show a picture of the scene (FLAT, SHADED, MATCAP, COLOR, PBR) rather than
    // one of its buffers (DEPTH, IDS, NORMALS).
    bool RenderStyleShowsPicture() const
    {
        return RenderStyle == FLAT || RenderStyle == SHADED || RenderStyle == MATCAP || RenderStylePBRorCOLOR();
    }
    // A user colour as the current style shows it: in COLOR and PBR each of r, g, b raised to
    // Gamma and divided by ExposureValue; in MATCAP the alpha halved; otherwise unchanged.
    vec4 styleColor(vec4 colour) const;
    // The colour of pixels without geometry: black in DEPTH, (0.5, 0.5, 1) in NORMALS, else
    // BackgroundColor as the style shows it; alpha 0 with TransparentBackground, else 1.
    vec4 backgroundColor() const;
    // The ray-marching iteration count the SDF programs really run ("Real Iterations"): the
    // iterations divided by the step, and for the shadow renders a third of them divided by
    // min(2 step, 1); truncated and at most MAX_REAL_SDF_ITERATIONS.
    int realSDFIterations() const;
    static constexpr int MAX_REAL_SDF_ITERATIONS = 600;
    // Replaces bits 2 index and 2 index + 1 of the word by the low two bits of value.
    static void setTwoBitField(uint32_t& word, int index, int value);
    // The declaration header of a group's layers: the custom one leaves the outputs to the code.
    const QString& shaderIO(int group, bool custom) const;
    // Group 0 to 3.
    ShaderLayerGroup& shaderLayerGroup(int group);
    const ShaderLayerGroup& shaderLayerGroup(int group) const;
    // The group and index of the first layer with an own output whose front texture is `texture`.
    bool FindCustomShaderLayer(const Texture* texture, int& group, int& index) const;
    Environment* environment() const { return environmentMap; }
    // No object in the scene and no shader layer in any group.
    bool isSceneEmpty() const;
    // Compiles the environment (falling back to the default one, with a message, when its file
    // cannot be decoded) and the BRDF table, or what compileEnvironmentStep left of that; its first
    // user. False when neither environment works.
    bool compileEnvironmentResources();
    // One step of compileEnvironmentResources, for the frames after the window is shown, so that
    // the environment is ready before a frame needs it without one frame paying for it all. True
    // once nothing is left; call it no more then.
    bool compileEnvironmentStep();
    // Makes the environment of an HDR file current; it is prefiltered at its next compile.
    void setEnvironment(const std::string& path);
    // The view's teardown empties the texture cache: the built-in textures and icons go with it (the
    // pointers are null), and the next view takes them again, read afresh, through
    // restoreBuiltInTextures (nothing while they are held).
    void dropBuiltInTextures();
    void restoreBuiltInTextures();

    // ---- shader-layer groups record (Scene/File/RenderingGroupsRecord.cpp) ---------------------------
    // The payload of the render-settings chunk: the group count, the shader switches, then one
    // record per group with its layers.
    void writeShaderLayerGroups(std::ostream& out) const;
    // Rebuilds the groups from a payload by the version of the file read (sceneFileVersion).
    // Without `append` the groups are emptied first and the switches and group flags taken from
    // the file; with it the layers go after the current ones. A payload of another group count is
    // skipped with a warning; a damaged one keeps the layers read before the damage. False when
    // anything was skipped.
    bool readShaderLayerGroups(FileInput& in, bool append);

    // Object number of the next drawn instance; every frame starts again at 1 and each instance-map
    // entry drawn advances it.
    int32_t ObjectIndex = 1;
    bool DepthTest = true;
    bool Animate = true;     // scene time advances every frame
    bool RenderFast = false; // normals only, no material layers (during strokes and shadow renders)
    bool Groups = true;      // picking selects whole groups instead of items
    bool ShowTwoSided = false;
    bool ShowBackface = false;
    bool ShowHighlight = true;
    bool Contours = true;
    bool SolidWire = false;
    bool Wireframe = false;
    bool Glow = true;
    bool Bloom = false;
    bool EdgeDetect = false;
    // The layer clears of the COLOR and PBR styles leave ColorAlpha as it was.
    bool KeepColorTarget = false;
    bool ScreenSpaceAmbientOcclusion = false;
    bool ScreenSpaceSubsurfaceScattering = false;
    bool ScreenSpaceReflection = false;
    bool Noise = false;
    bool AutoDepthRange = true; // depth range of the DEPTH style and fog from each frame's depths
    bool ShowCurves = true;
    bool ShowTransparent = true;
    bool ShowPhysics = true;
    bool ShowSDFShape = true;
    bool Fog = false;
    bool Shadow = false;
    bool TransparentBackground = false;
    bool ShowHidden = false;
    bool LensChromaticAberration = false;
    bool ReservedOption = false; // kept with the scene; no pass reads it
    bool ShowHandles = true;
    bool ShowPivots = false;
    bool ShowOBB = false;

    double Time = 0.0;     // seconds since start ("iTime")
    double Frame = 0.0;    // frame number ("iFrame")
    double TimeStep = 0.0; // seconds since the previous frame
    double IdleTime = 0.0; // seconds since the last key or pointer change
    float FramesPerSecond = 0.0f;

    // Channels the IDS style shows: 0 "Objects", 1 "Items 0", 2 "Items 1", 3 "Elements",
    // 4 "Components", 5 "Patches", 6 "Faces".
    int32_t Ids0 = 0;
    int32_t Ids1 = 1;
    float NoiseStrength = 0.05f;
    float LensChromaStrength = 0.5f;
    int32_t LensChromaSamples = 16;
    uint32_t LensChromaChannels = 36; // source channel per output channel, two bits each: R, G, B
    float SSAOStrength = 1.0f;
    float SSSSStrength = 0.5f;
    float SSRStrength = 1.0f;
    int32_t SSRRays = 16;
    float DepthOffset = -0.47f; // DEPTH style and fog: added to the depth
    float DepthScale = 19.0f;   // then multiplied
    int32_t SDFIterations = 50;
    int32_t SDFSegments = 8; // Bezier segments of SDF curves drawn ("SDF Segs")
    float SDFStep = 1.0f;    // ray-marching step ("SDF Step")
    float ShadowBias = 0.005f;
    float ShadowNear = 0.05f;
    float ShadowFar = 100.0f;

    // Colours, RGBA in 0..1. The two reserved ones are kept with the scene; no pass reads them.
    vec4 ReservedColor0 = vec4(255, 0, 255, 15) / 255.0f;
    vec4 ReservedColor1 = vec4(0, 170, 255, 8) / 255.0f;
    vec4 ContoursColor = vec4(0, 0, 0, 128) / 255.0f;
    vec4 SelectionColor = vec4(239, 186, 64, 255) / 255.0f;
    vec4 BackgroundColor = vec4(34, 34, 34, 170) / 255.0f;
    vec4 ObjectsColor = vec4(170, 170, 170, 255) / 255.0f;

    // The camera values of the frame being rendered, and the block of the frame before it (copied
    // at the start of every frame render, also when the camera did not move).
    FrameUniforms frameUniforms;
    FrameUniforms previousFrameUniforms;

    // The pointer, written each frame by the view.
    vec2 MousePosition;      // pixels, origin at the bottom left
    float MouseDepth = 0.0f; // depth under the pointer
    vec3 MouseWorld;         // the pointer in world space
    float BrushRadiusPixels = 0.0f;
    float BrushRadiusWorld = 0.0f;
    vec2 ShaderLayerPointer;    // the pointer the shader layers see, over the view's size (0..1)
    int32_t MouseModifiers = 0; // MODIFIER_SHIFT and MODIFIER_CTRL of the keys held
    bool MouseDown = false;     // the first button held in the previous and in this frame
    uint8_t Sculpting = 0;      // a sculpt or paint stroke of the view runs; its release clears it

    // The bits of MouseModifiers.
    static constexpr int32_t MODIFIER_CTRL = 1;
    static constexpr int32_t MODIFIER_SHIFT = 2;
    // The pointer as the programs receive it ("iMouse"): (pixel x, pixel y, depth, s × radius in
    // pixels), (world x, y, z, s × radius in world units), then ShaderLayerPointer, a zero word and
    // the bits of MouseModifiers as they are; s is -1 while MouseDown, else 1.
    std::array<vec4, 3> mouseVectors() const;

    // Declaration headers of the shader layers: the opaque ones serve groups 0 and 1, the final
    // ones groups 2 and 3.
    QString OpaqueIO;
    QString FinalShaderIO;
    QString SpareIO;
    QString CustomOpaqueIO;
    QString CustomFinalIO;

    int32_t ShaderLayersTypes = GROUPS;
    ShaderLayerGroup PreScene;
    ShaderLayerGroup PostScene;
    ShaderLayerGroup PostComposit;
    ShaderLayerGroup Final;
    std::array<bool, GROUPS> ShaderLayerGroupEnabled = {true, true, true, true};

    Shared<Texture2D> BlueNoise;
    Shared<Texture2D> IconFolder;
    Shared<Texture2D> IconFolderUp;
    Shared<Texture2D> IconLoading;

    vec3 LightDirection = vec3(-0.40824829f, 0.40824829f, 0.81649658f); // (-1, 1, 2) normalised
    float GlowValue = 128.0f;
    float BloomValue = 0.001f;
    float ExposureValue = 1.0f;
    int32_t Tonemap = 3; // 0 off; the filmic curve for any other value
    float Gamma = 2.2f;
    int32_t RenderStyle = MATCAP;

    // The environment turns by EnvironmentRotation (a direction d is looked up at d turned by it)
    // while RotateEnvironment is set.
    dmat3 EnvironmentRotation;
    bool RotateEnvironment = false;

    // The built-in textures, owned by the texture cache; null when their image cannot be read, and
    // between a view's teardown and the next view.
    Environment* environmentMap = nullptr;
    Texture* MatCap = nullptr;
    Texture* LightHues = nullptr; // colour table of the IDS style
    Texture* BRDF = nullptr;      // image-based lighting lookup table
    // The stamp image, the brush alpha kept with its texels: made by the alpha capture or chosen
    // in the Alpha box; while there is none the stamp strokes reach no element.
    Texture2D* Alpha = nullptr;

private:
    Rendering();
    // Fetches the built-in textures into the cache and takes the ones the settings hold.
    void takeBuiltInTextures();

    bool builtInTexturesHeld = false;
};

} // namespace tav
