#pragma once

// tav::GLVisual: the render targets and camera state of one rendered view (the main view, each
// eye of a head-mounted display, the tool palette's preview): the composite and its G-buffer, the
// composite of the transparent objects, the shader layers' target, the blurred copies refraction
// reads, the depth-range chain, the camera mode and distances, and the frame's pass bookkeeping.
//
// Sources:
//   GLVisual.cpp        construction, resizing, clearing the layers
//   GLVisualCamera.cpp  setCamera, setOrthographicCamera: the program-wide view matrices
//   GLCompositStyles.cpp  the frame's composite by render style, the glow and the kind overlay,
//                         and the frame's depth range
//   GLVisualPasses.cpp  the layer passes of a frame's instance lists
//   GLVisualScreenPasses.cpp  the screen-space passes after the composite
//   GLVisualTransparency.cpp  the transparent objects mixed over the opaque image

#include "Math/Matrix3.h"
#include "Math/Matrix4.h"
#include "Math/Vector.h"
#include "Memory/Shared.h"
#include "OpenGL/Visuals/GLComposit.h"
#include "OpenGL/Visuals/GLLayer.h"
#include "OpenGL/Visuals/ViewCamera.h"

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

namespace tav {

class FBOTexture;
class InstanceLists;

// The object kinds of the render flags' type field, and the overlay colour of each: none, curves
// (opaque green), bones (cyan), static and dynamic rigid bodies (blue, green); the last three at
// alpha 0.2 in the styles from MATCAP on, else 0.1.
constexpr int OBJECT_TYPES = 5;
std::array<vec4, OBJECT_TYPES> objectTypeColors(int32_t renderStyle);

class GLVisual : public GLComposit {
public:
    // Targets of width x height; `mipmaps` applies to the visual's own ping-pong images only. No GL
    // object is made before the first bind.
    GLVisual(int width, int height, bool mipmaps);
    ~GLVisual() override;

    // Resizes every target of the visual's size, the blur levels by their scales, and rebuilds the
    // depth-range chain; false, touching nothing, when the size is unchanged.
    bool resize(int width, int height) override;
    // Clears Layers for the current render style: kind rtOPAQUE in COLOR and PBR, else rtSIMPLE.
    void clearLayers();

    // The current image from Layers by the render style (normals renormalised first unless
    // RenderFast is set; DEPTH with AutoDepthRange stores the frame's depth range in the render
    // settings; COLOR and PBR also composite Transparent when a transparent pass drew anything),
    // then, with ShowHighlight in FLAT, SHADED, MATCAP, COLOR and PBR, the kind overlay.
    void renderComposit();
    // In COLOR and PBR with Glow on: the glow of the visual, and of Transparent when it has content.
    void renderGlow();
    // Blends the kind colours (objectTypeColors) over the current image.
    void renderObjectTypes();

    // Draws a set of instance lists into the layers, after clearLayers; the frame's first call
    // passes the scene's lists with clearTransparent set. In COLOR and PBR: the opaque instances
    // into Layers, the decals over them (with the depth-normal image they project onto, which the
    // lists then point at), and the transparent ones into Transparent's layers, cleared to Layers'
    // depth first with clearTransparent (later calls add to them); without transparent instances
    // and without clearTransparent Transparent is left as it is. The first two calls of a frame
    // record whether each list had content. In the other styles every instance goes into Layers
    // and opaquePasses counts the non-empty lists. `passFlag` goes to the draws as their flipped
    // flag.
    void combineDepthNormal(InstanceLists& lists, bool clearTransparent, uint8_t passFlag);
    // After the composite, in COLOR and PBR: the multiplied and the added instances straight into
    // the current image.
    void renderContextElements(InstanceLists& lists, uint8_t passFlag);

    // ---- screen-space passes (GLVisualScreenPasses.cpp) ----------------------------------------
    // The G-buffer normals of the layers drawn this frame (Layers when opaquePasses, Transparent's
    // when transparentPasses) rebuilt from depth, keeping the render flags; screenToView maps
    // (u, v, depth, 1), all in 0..1, to camera space. Nothing at all when neither counter is set.
    void renderNormals(const Matrix4& screenToView);
    // The contour and selection outlines on the visual and, in COLOR and PBR with transparent
    // content, on Transparent; only with Contours on, Wireframe off and outside DEPTH and NORMALS.
    void renderContours();
    void renderSelection(const IdMasks& masks);
    // Mixes the style's background colour over the current image by depth (over a swap); with
    // AutoDepthRange the frame's depth range first replaces the depth offset and scale.
    void renderFog();

    // ---- transparency (GLVisualTransparency.cpp) ---------------------------------------------
    // In COLOR and PBR with transparent content: Transparent's image mixed over the opaque image,
    // refracted by its normals and blurred by its roughness.
    void renderTransparency();

    // Fills viewMatrices for a camera with the caller's projection (a headset eye, a shadow cube
    // face); `extra` is applied before the camera's frame. Switches to the perspective mode.
    virtual void setCamera(const ViewCamera& camera, const Matrix4& projection, const mat34& extra);
    // Fills viewMatrices for an orthographic projection of the visual's size, one unit a pixel
    // times (min(width, height) - 2) at scale 1, reaching `far` units deep; stores `far` as the
    // far distance. The camera mode is left as it is.
    virtual void setOrthographicCamera(const ViewCamera& camera, float far);

    int32_t cameraMode = 0; // 0 orthographic, 1 perspective (the projection uses the field of view)
    float nearDistance = 10.0f;
    float farDistance = 10000.0f;
    // Given a layer of the visual's size by owners that run shader layers; empty otherwise.
    Shared<GLLayer> ShaderLayersFbo;
    // The transparent objects are drawn into its layers and composited in it.
    Shared<GLComposit> Transparent;
    // Layer passes run this frame into the composite and into Transparent.
    int32_t opaquePasses = 0;
    int32_t transparentPasses = 0;
    // Entry i: layer pass i of this frame had something to draw. Reset by each frame.
    std::vector<bool> opaqueContent = {false, false};
    std::vector<bool> transparentContent = {false, false};
    // A layer pass of this frame drew transparent objects: the passes on Transparent apply.
    bool hasTransparentContent() const { return transparentContent[0] || transparentContent[1]; }
    // Blurred copies of the opaque image at blurScales of the visual's size, two RGBA32F images each.
    std::vector<Shared<FBO>> blurLevels;
    std::vector<float> blurScales = {1.0f, 0.5f, 0.25f, 0.125f};
    // The depth-range reduction levels for the visual's size (owned).
    std::deque<FBOTexture*> minMaxChain;

private:
    void deleteMinMaxChain();
    // The depth offset and scale of the render settings := those taking this frame's depths
    // (nearest to farthest drawn) onto 0..1; the viewport is put back to the visual's size.
    void takeFrameDepthRange();
    // NormalCopy of Layers := (depth, view normal) per pixel, the normal zeroed on curves: the
    // surfaces the decal programs project onto.
    void buildDepthNormal();
};

} // namespace tav
