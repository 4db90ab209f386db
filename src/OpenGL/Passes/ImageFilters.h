#pragma once

// Image filters: full-screen passes that read textures and write one colour attachment of the
// framebuffer the caller has bound, over the viewport the caller has set. They keep no state.
//
// A target is a texture attached to the bound draw framebuffer; null selects GL_COLOR_ATTACHMENT0.
// After a pass the target stays the draw buffer, culling is off, the pass's program stays in use,
// and the inputs are unbound with their texture units given back, so callers pass unbound inputs.
// Only addImagesPass touches blending. A program or input that cannot be enabled is a programming
// error.

#include "Math/Vector.h"

#include <vector>

namespace tav {

class Shader;
class Texture;
class Texture2D;

// `program` reading "Image".
void imagePass(Shader* program, Texture* image, Texture2D* target);
void copyPass(Texture* image, Texture2D* target);
// Grey of the largest of red, green and blue; alpha kept.
void copyGreyMaxPass(Texture* image, Texture2D* target);
// Every channel clamped to 0..1.
void clampPass(Texture* image, Texture2D* target);
// The sum of 1 to 5 images. One image is always added onto the target (blend GL_ONE, GL_ONE,
// GL_FUNC_ADD); several overwrite it unless `additive`. Blending is off afterwards whenever it was
// used; the blend function and equation stay.
void addImagesPass(const std::vector<Texture*>& images, Texture2D* target, bool additive);
// a + strength * b.
void addImageFactorPass(Texture* a, Texture* b, float strength, Texture2D* target);
// Separable blur in place: each iteration blurs `image` along x into `temporary` and back along y.
// Both must be attached to the bound framebuffer. Nine taps, or three with `simple`. The program
// stays enabled; no iteration draws nothing.
void blurPass(Texture2D* image, Texture2D* temporary, int iterations, bool simple);
// image1's colour over image0 by image1's alpha; image0's alpha kept.
void mixAlphaPass(Texture* image0, Texture* image1, Texture2D* target);
// input1 over input0 by input1's alpha, by the fraction t of it where depth0 < depth1.
void mixDepthPass(Texture* input0, Texture* depth0, Texture* input1, Texture* depth1, float t, Texture2D* target);
void multiplyPass(Texture* image, const vec4& value, Texture2D* target);
// Film noise: `amount` times one channel of the program-wide noise texture added to red, green and
// blue; consecutive frames cycle the four channels and move the pattern every fourth frame.
void noisePass(Texture* image, Texture2D* target, int frame, float amount);
// The bright part (smooth step on the channel sum above `threshold`) times `multiplier`.
void thresholdMultiplyPass(Texture* image, float threshold, float multiplier, Texture2D* target);
// Exposure, the filmic curve when `filmic` is not 0, then gamma.
void tonemapPass(Texture* image, Texture2D* target, float exposure, float gamma, int filmic);
// Radial chromatic distortion of `strength` (2.5 % of the larger side at 1) over `samples` taps;
// `order` holds the source channel of each output channel in two bits (0 R, 1 G, 2 B).
void lensChromaPass(Texture* image, Texture2D* target, float strength, int samples, int order);
// The fog colour mixed in by 0.95 times the fourth power of the offset, scaled and clamped depth.
void fogPass(Texture* colour, Texture* depth, float depthOffset, float depthScale, const vec4& fogColour,
             Texture2D* target);

// The uniform values of the passes whose values are computed.
ivec2 noiseFrameCoord(int frame);
vec2 lensChromaDistort(int width, int height, float strength);
vec4 tonemapInvGammaExposure(float exposure, float gamma);

} // namespace tav
