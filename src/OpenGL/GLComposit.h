#pragma once

// tav::GLComposit: a depth-stencil texture, a ping-pong pair of colour images and the G-buffer
// `Layers` drawing into the same depth-stencil texture. The image at `current` always holds the
// latest colour result: a pass that reads the previous result either flips `current` and reads
// the other image, or copies the current image into the other one and reads the copy.

#include "Memory/Shared.h"
#include "OpenGL/FBO.h"
#include "OpenGL/GLLayer.h"

#include <cstdint>
#include <vector>

namespace tav {

class GLComposit : public FBO {
public:
    // `mipmaps` applies to the ping-pong images.
    GLComposit(int width, int height, bool mipmaps);

    // Resizes the images and Layers; false when the size is unchanged.
    bool resize(int width, int height) override;

    Shared<GLLayer> Layers;
    // The two colour images, attachments 0 and 1; the texture list owns them.
    std::vector<Texture2D*> pingPong;
    int32_t current = 0; // index into pingPong of the image holding the latest result
};

} // namespace tav
