// The image filters on the pass frame (PassFrame.h): draw buffer, then the program and inputs
// enabled as one list, the pass's uniforms, the quad, and the inputs disabled in reverse order.

#include "OpenGL/Passes/ImageFilters.h"

#include "Assert.h"
#include "OpenGL/Device/NoiseTexture.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"

#include <algorithm>
#include <array>
#include <string>

namespace tav {

namespace {

// Uniform names, made once: the passes run every frame.
const std::string IMAGE = "Image";
// Indexed by an image's position in the pass, so there must be at least MAX_ADDED_IMAGES names.
const std::string IMAGE_N[] = {"Image0", "Image1", "Image2", "Image3", "Image4"};
const std::string A = "A", B = "B", STRENGTH = "Strength", DELTA = "delta";
const std::string INPUT0 = "Input0", DEPTH0 = "Depth0", INPUT1 = "Input1", DEPTH1 = "Depth1", T = "t";
const std::string VALUE = "value", NOISE = "Noise", FRAME_COORD = "frame_coord", AMOUNT = "amount";
const std::string THRESHOLD_MULTIPLIER = "threshold_multiplier", INV_GAMMA_EXPOSURE = "InvGamma_Exposure";
const std::string LENS_IMAGE = "iImage", DISTORT = "iDistort", LENS_SAMPLES = "iSamples", ORDER = "iOrder";
const std::string FOG_COLOUR_IMAGE = "iColor", FOG_DEPTH = "iDepth", DEPTH_OFFSET_SCALE = "depth_offset_scale";
const std::string FOG_COLOUR = "fog_color";

constexpr size_t MAX_ADDED_IMAGES = 5;
constexpr int NOISE_FRAMES_PER_SHIFT = 4;
// The distortion at strength 1: 50 / 2000 of the larger side.
constexpr float LENS_DISTORT_PER_SIDE = 50.0f / 2000.0f;

ShaderManager& programs() { return ShaderManager::instance(); }

// The frame that the filters share, apart from the blur. beginPass has to come first, because a
// uniform goes to the program in use, and endPass has to follow the draw, which still samples the
// inputs. `setUniforms` is called exactly once, between the two.
template <class SetUniforms>
void runPass(Shader* program, Texture2D* target, const PassInput* inputs, size_t count, SetUniforms&& setUniforms,
             bool blend = false)
{
    beginPass(program, target, inputs, count);
    OpenGLManager& state = OpenGLManager::instance();
    // Both factors are 1, so the program's output is added to what the target already holds.
    if (blend) {
        state.enable(GL_BLEND);
        state.blendFunc(GL_ONE, GL_ONE);
        state.blendEquation(GL_FUNC_ADD);
    }
    setUniforms();
    drawFullScreenQuad();
    if (blend)
        state.disable(GL_BLEND);
    endPass();
}

// Takes the input count from the array type, so the two cannot disagree; passes that come through
// here do not blend.
template <size_t N, class SetUniforms>
void runPass(Shader* program, Texture2D* target, const std::array<PassInput, N>& inputs, SetUniforms&& setUniforms)
{
    runPass(program, target, inputs.data(), N, setUniforms);
}

void noUniforms() {}

// Serves the programs whose only input is called "Image" and that need no further values.
void onImage(Shader* program, Texture* image, Texture2D* target)
{
    runPass(program, target, std::array<PassInput, 1>{{{&IMAGE, image}}}, noUniforms);
}

} // namespace

// The first number steps every four frames and the second cycles: frames 0 to 3 give (0, 0) to (0,
// 3), and frame 4 gives (1, 0). A negative frame would give a negative remainder.
ivec2 noiseFrameCoord(int frame) { return ivec2(frame / NOISE_FRAMES_PER_SHIFT, frame % NOISE_FRAMES_PER_SHIFT); }

vec2 lensChromaDistort(int width, int height, float strength)
{
    // One distance in pixels, expressed as a fraction of each side so that the shift is equally
    // long on both axes. At strength 1, 1920 x 1080 gives 48 pixels, which is 0.025 of the width
    // and about 0.044 of the height. Neither side may be 0.
    const float pixels = float(std::max(width, height)) * LENS_DISTORT_PER_SIDE * strength;
    return vec2(pixels / float(width), pixels / float(height));
}

vec4 tonemapInvGammaExposure(float exposure, float gamma)
{
    // `gamma` must not be 0. A gamma of 2.2 puts about 0.4545 into the first three components,
    // while the exposure goes unchanged into the fourth.
    const float invGamma = 1.0f / gamma;
    return vec4(invGamma, invGamma, invGamma, exposure);
}

void imagePass(Shader* program, Texture* image, Texture2D* target) { onImage(program, image, target); }

void copyPass(Texture* image, Texture2D* target) { onImage(programs().ShaderCopy, image, target); }

void copyGreyMaxPass(Texture* image, Texture2D* target) { onImage(programs().ShaderCopyGreyMax, image, target); }

void clampPass(Texture* image, Texture2D* target) { onImage(programs().ShaderFilterClamp, image, target); }

void addImagesPass(const std::vector<Texture*>& images, Texture2D* target, bool additive)
{
    const size_t n = images.size();
    // Guards the fixed input array and the index n - 1 below, which would wrap around for an empty
    // list.
    TAV_ASSERT(n >= 1 && n <= MAX_ADDED_IMAGES);
    // Ordered by the number of images, since n - 1 picks the program: three images select
    // ShaderFilterAdd3 at index 2.
    Shader* const sums[] = {programs().ShaderCopy, programs().ShaderFilterAdd2, programs().ShaderFilterAdd3,
                            programs().ShaderFilterAdd4, programs().ShaderFilterAdd5};
    std::array<PassInput, MAX_ADDED_IMAGES> inputs;
    // A single image goes through the copy program, which reads "Image"; the summing programs read
    // the numbered names.
    for (size_t i = 0; i < n; ++i)
        inputs[i] = {n == 1 ? &IMAGE : &IMAGE_N[i], images[i]};
    // Passes only the n inputs filled above; the rest of the array stays unused. A single image
    // forces blending because a plain copy would replace the target instead of adding to it.
    runPass(sums[n - 1], target, inputs.data(), n, noUniforms, n == 1 || additive);
}

void addImageFactorPass(Texture* a, Texture* b, float strength, Texture2D* target)
{
    runPass(programs().ShaderFilterAddFactor, target, std::array<PassInput, 2>{{{&A, a}, {&B, b}}},
            [strength] { Shader::setUniform(STRENGTH, strength); });
}

// Not on the pass frame: the program stays enabled across the iterations, each half binding only
// the texture it reads.
void blurPass(Texture2D* image, Texture2D* temporary, int iterations, bool simple)
{
    Shader* S = simple ? programs().ShaderFilterBlurSimple : programs().ShaderFilterBlur;
    TAV_ASSERT(S->enable());
    for (int i = 0; i < iterations; ++i) {
        glDrawBuffer(GLenum(temporary->attachment));
        Shader::setUniform(IMAGE, image->unit());
        Shader::setUniform(DELTA, 1, 0);
        drawFullScreenQuad();
        // `image` is the draw target of the second half, so its binding is given up first:
        // sampling a texture while drawing into it is undefined in GL. `temporary` is let go below
        // for the same reason, before the next iteration writes it.
        image->disable();

        // The second half writes back into `image`, so the result ends up there whatever the
        // number of iterations, and no swap is needed.
        glDrawBuffer(GLenum(image->attachment));
        Shader::setUniform(IMAGE, temporary->unit());
        Shader::setUniform(DELTA, 0, 1);
        drawFullScreenQuad();
        temporary->disable();
    }
}

void mixAlphaPass(Texture* image0, Texture* image1, Texture2D* target)
{
    runPass(programs().ShaderFilterMixAlpha, target,
            std::array<PassInput, 2>{{{&IMAGE_N[0], image0}, {&IMAGE_N[1], image1}}}, noUniforms);
}

void mixDepthPass(Texture* input0, Texture* depth0, Texture* input1, Texture* depth1, float t, Texture2D* target)
{
    // Each depth belongs to the input listed just before it; exchanging only the depths would
    // reverse the comparison between the layers.
    runPass(programs().ShaderFilterMixDepth, target,
            std::array<PassInput, 4>{{{&INPUT0, input0}, {&DEPTH0, depth0}, {&INPUT1, input1}, {&DEPTH1, depth1}}},
            [t] { Shader::setUniform(T, t); });
}

void multiplyPass(Texture* image, const vec4& value, Texture2D* target)
{
    // Capturing `value` by reference is enough, since runPass calls the lambda before it returns.
    runPass(programs().ShaderFilterMul, target, std::array<PassInput, 1>{{{&IMAGE, image}}},
            [&value] { Shader::setUniform(VALUE, value); });
}

void noisePass(Texture* image, Texture2D* target, int frame, float amount)
{
    const ivec2 frameCoord = noiseFrameCoord(frame);
    // The noise is a global texture that this pass only reads, so it has to exist before the first
    // call.
    runPass(programs().ShaderNoise, target, std::array<PassInput, 2>{{{&IMAGE, image}, {&NOISE, gNoiseTexture}}},
            [frameCoord, amount] {
                Shader::setUniform(FRAME_COORD, frameCoord.x, frameCoord.y);
                Shader::setUniform(AMOUNT, amount);
            });
}

void thresholdMultiplyPass(Texture* image, float threshold, float multiplier, Texture2D* target)
{
    // Both numbers travel in one vector, the threshold in x and the multiplier in y.
    runPass(programs().ShaderFilterThresholdMul, target, std::array<PassInput, 1>{{{&IMAGE, image}}},
            [threshold, multiplier] { Shader::setUniform(THRESHOLD_MULTIPLIER, vec2(threshold, multiplier)); });
}

void tonemapPass(Texture* image, Texture2D* target, float exposure, float gamma, int filmic)
{
    Shader* program = filmic != 0 ? programs().ShaderTonemapUncharted2 : programs().ShaderTonemap;
    // Both programs take the same packed uniform, so the filmic choice changes nothing but the
    // program.
    const vec4 invGammaExposure = tonemapInvGammaExposure(exposure, gamma);
    runPass(program, target, std::array<PassInput, 1>{{{&IMAGE, image}}},
            [&invGammaExposure] { Shader::setUniform(INV_GAMMA_EXPOSURE, invGammaExposure); });
}

void lensChromaPass(Texture* image, Texture2D* target, float strength, int samples, int order)
{
    // The size comes from the input image, not from the target, which may be null.
    const vec2 distort = lensChromaDistort(image->width(), image->height(), strength);
    runPass(programs().ShaderLensChroma, target, std::array<PassInput, 1>{{{&LENS_IMAGE, image}}},
            [distort, samples, order] {
                Shader::setUniform(DISTORT, distort);
                Shader::setUniform(LENS_SAMPLES, samples);
                Shader::setUniform(ORDER, order);
            });
}

void fogPass(Texture* colour, Texture* depth, float depthOffset, float depthScale, const vec4& fogColour,
             Texture2D* target)
{
    runPass(programs().ShaderFogOrthogonal, target,
            std::array<PassInput, 2>{{{&FOG_COLOUR_IMAGE, colour}, {&FOG_DEPTH, depth}}},
            [depthOffset, depthScale, &fogColour] {
                // The offset goes into x and the scale into y, the order the uniform's name gives.
                Shader::setUniform(DEPTH_OFFSET_SCALE, vec2(depthOffset, depthScale));
                Shader::setUniform(FOG_COLOUR, fogColour);
            });
}

} // namespace tav
