#pragma once

// tav::GLComposit: a depth-stencil texture, a ping-pong pair of colour images and the G-buffer
// `Layers` drawing into the same depth-stencil texture. The image at `current` always holds the
// latest colour result: a pass that reads the previous result either flips `current` and reads
// the other image, or copies the current image into the other one and reads the copy.
//
// Sources:
//   GLComposit.cpp        construction and resizing
//   GLCompositStyles.cpp  the composites by render style and the glow, each writing the current
//                         image from Layers where the stencil is set
//   GLCompositContours.cpp  the contour and selection outlines
//   GLCompositScreenPasses.cpp  edges, ambient occlusion and subsurface scattering

#include "Memory/Shared.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Visuals/GLLayer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tav {

// The four id vectors of a highlight pass: it marks the texels whose object ids masked by
// objectMask equal objectReference and whose component ids masked by componentMask equal
// componentReference.
struct IdMasks {
    std::array<int32_t, 4> objectMask = {};
    std::array<int32_t, 4> objectReference = {};
    std::array<int32_t, 4> componentMask = {};
    std::array<int32_t, 4> componentReference = {};
};

class GLComposit : public FBO {
public:
    // `mipmaps` applies to the ping-pong images.
    GLComposit(int width, int height, bool mipmaps);

    // Resizes the images and Layers; false when the size is unchanged.
    bool resize(int width, int height) override;

    // The composites by render style. Each writes the current image where Layers' stencil is set;
    // all but COLOR and PBR first clear it to the style's background colour. The viewport must
    // cover the composite. FLAT, SHADED and MATCAP show back faces as the ShowBackface option asks.
    void compositeFlat();
    // Grey by depth through the depth offset and scale of the render settings.
    void compositeDepth();
    void compositeIds();
    void compositeNormals();
    void compositeShaded();
    void compositeMatCap();
    // With `copyColor` the albedo is first copied over the whole image, so pixels without
    // geometry keep ColorAlpha's cleared background.
    void compositeColor(bool copyColor);
    // Needs the compiled environment of the render settings.
    void compositePBR(bool copyColor);
    // Adds the emitted light, scaled by the glow value, onto the current image; the alpha stays.
    void compositeGlow();

    // The outlines between objects and features, and the selection outline of the texels the
    // masks pick out, each over a swap of the images (GLCompositContours.cpp); with SolidWire the
    // face borders too. Every pixel is written: the depth and stencil tests must be off.
    void contourPass();
    void selectionPass(const IdMasks& masks);
    // Edge darkening at depth and normal steps (over a swap), ambient occlusion and subsurface
    // scattering (in place, the other image left holding the input), from the composite's own
    // depth and Layers; the edge pass scales depth steps by Layers' far distance
    // (GLCompositScreenPasses.cpp). The viewport must cover the composite.
    void renderEdges();
    void renderSSAO();
    void renderSSSS();

    Shared<GLLayer> Layers;
    // The two colour images, attachments 0 and 1; the texture list owns them.
    std::vector<Texture2D*> pingPong;
    int32_t current = 0; // index into pingPong of the image holding the latest result

    Texture2D* currentImage() const { return pingPong[size_t(current)]; }
    // The other image becomes the current one; answers the one it replaces, which the next pass
    // reads.
    Texture2D* swapImages()
    {
        Texture2D* previous = currentImage();
        current = 1 - current;
        return previous;
    }
};

} // namespace tav
