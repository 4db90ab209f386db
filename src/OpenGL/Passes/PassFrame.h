#pragma once

// The frame every full-screen pass runs: the target's attachment selected as draw buffer, the
// program and its input textures enabled as one list, each sampler pointed at its input's unit;
// then the caller's state, uniforms and draw; then the inputs disabled last to first.

#include <cstddef>
#include <string>

namespace tav {

class Shader;
class Texture;
class Texture2D;

// A sampler uniform and the texture it reads; a null texture is left out of the pass.
struct PassInput {
    const std::string* sampler;
    Texture* texture;
};

// glDrawBuffer of the target's attachment, or of GL_COLOR_ATTACHMENT0 for a null target.
void selectDrawBuffer(const Texture2D* target);

// Selects the draw buffer, enables the program and the inputs in order (a failure is a programming
// error) and sets the samplers. The program is current afterwards. Passes do not nest.
void beginPass(Shader* program, Texture2D* target, const PassInput* inputs, size_t count);
// Disables the inputs last to first, giving their texture units back; the program stays in use.
void endPass();

// Clears colour draw buffer drawBuffer of the bound framebuffer to the background colour.
void clearToBackground(int drawBuffer);

} // namespace tav
