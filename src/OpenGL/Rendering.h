#pragma once

// tav::Rendering: the program-wide render settings that every drawing pass reads: the render style
// and the display options, effect strengths and colours that the scene file keeps in its view and
// render options record.

#include "Math/Vector.h"
#include "Memory/Singleton.h"

#include <cstdint>

namespace tav {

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

    // The two styles that draw materials, with the transparent, decal and flagged classes.
    bool RenderStylePBRorCOLOR() const { return RenderStyle == COLOR || RenderStyle == PBR; }

    // The ray-marching iteration count the SDF programs really run ("Real Iterations"): the
    // iterations divided by the step, and for the shadow renders a third of them divided by
    // min(2 step, 1); truncated and at most MAX_REAL_SDF_ITERATIONS.
    int realSDFIterations() const;
    static constexpr int MAX_REAL_SDF_ITERATIONS = 600;

    // Replaces bits 2 index and 2 index + 1 of the word by the low two bits of value.
    static void setTwoBitField(uint32_t& word, int index, int value);

    bool DepthTest = true;                        // depth test while objects are drawn
    bool ShowTwoSided = false;                    // draw faces two-sided
    bool ShowBackface = false;                    // mark back faces
    bool ShowHighlight = true;                    // highlight pass after the composite
    bool Contours = true;                         // object contour pass
    bool SolidWire = false;                       // contour and selection passes draw wire outlines
    bool Wireframe = false;                       // polygons drawn as lines
    bool Glow = true;                             // glow pass (COLOR and PBR)
    bool Bloom = false;                           // bloom pass
    bool EdgeDetect = false;                      // edge-detection pass
    bool ScreenSpaceAmbientOcclusion = false;     // SSAO pass
    bool ScreenSpaceSubsurfaceScattering = false; // SSSS pass
    bool ScreenSpaceReflection = false;           // SSR pass
    bool Noise = false;                           // noise over the frame
    bool ShowCurves = true;                       // draw curve objects
    bool ShowTransparent = true;                  // draw transparent objects
    bool ShowPhysics = true;                      // draw rigid bodies
    bool Fog = false;                             // fog pass
    bool Shadow = false;                          // shadow pass
    bool ShowHidden = false;                      // draw tools whose visible flag is clear
    bool LensChromaticAberration = false;         // lens chromatic-aberration pass
    bool ReservedOption = false;                  // kept with the scene; no pass reads it
    bool ShowHandles = true;                      // draw handles
    bool ShowPivots = false;                      // draw pivots

    // Channels the IDS style shows: 0 "Objects", 1 "Items 0", 2 "Items 1", 3 "Elements",
    // 4 "Components", 5 "Patches", 6 "Faces".
    int32_t Ids0 = 0;
    int32_t Ids1 = 1;
    float NoiseStrength = 0.05f;
    float SSAOStrength = 1.0f;
    float SSSSStrength = 0.5f;
    float SSRStrength = 1.0f;
    int32_t SSRRays = 16;
    int32_t SDFIterations = 50;
    int32_t SDFSegments = 8; // Bezier segments of SDF curves drawn ("SDF Segs")
    float SDFStep = 1.0f;    // ray-marching step ("SDF Step")

    // Colours, RGBA in 0..1. The two reserved ones are kept with the scene; no pass reads them.
    vec4 ReservedColor0 = vec4(255, 0, 255, 15) / 255.0f;
    vec4 ReservedColor1 = vec4(0, 170, 255, 8) / 255.0f;
    vec4 ContoursColor = vec4(0, 0, 0, 128) / 255.0f;
    vec4 SelectionColor = vec4(239, 186, 64, 255) / 255.0f;
    vec4 BackgroundColor = vec4(34, 34, 34, 170) / 255.0f;
    vec4 ObjectsColor = vec4(170, 170, 170, 255) / 255.0f;

    float GlowValue = 128.0f;
    float BloomValue = 0.001f;
    float ExposureValue = 1.0f;
    int32_t Tonemap = 3; // 0 off; the filmic curve for any other value
    float Gamma = 2.2f;
    int32_t RenderStyle = MATCAP;

private:
    Rendering() = default;
};

// Object shaders are applied only while this program-wide switch is on.
inline bool ObjectShadersActive = true;

} // namespace tav
