/*
 * Builds textures of pseudo-random texels in CPU memory, including the shared one, which is filled
 * during static initialisation.
 */
#include "OpenGL/Device/NoiseTexture.h"

#include <cstdlib>
#include <cstring>

namespace tav {

namespace {

// The remainder runs from 0 to 8008, so the result runs from -1 to about 0.99975 and never reaches
// 1.
float noiseValue() { return float(double(std::rand() % 8009) / 8009.0 * 2.0 - 1.0); }

} // namespace

Texture2D* makeNoiseTexture(int width, int height)
{
    auto* noise = new Texture2D(width, height, GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_REPEAT, GL_LINEAR);
    noise->data.reserve(size_t(width) * size_t(height) * 4 * sizeof(float));
    for (int i = 0; i < width * height; ++i) {
        float texel[4];
        for (int channel = 3; channel >= 0; --channel)
            texel[channel] = noiseValue();
        noise->data.insert(noise->data.end(), reinterpret_cast<const uint8_t*>(texel),
                           reinterpret_cast<const uint8_t*>(texel) + sizeof(texel));
    }
    noise->filled = int(noise->data.size());
    return noise;
}

// Takes 512 x 512 x 4 floats, 4 MiB of CPU data.
Texture2D* gNoiseTexture = makeNoiseTexture(512, 512);

} // namespace tav
