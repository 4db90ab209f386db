#pragma once

// tav::GLLayer: one G-buffer, the seven colour targets the scene's objects are rasterised into,
// sharing a depth-stencil texture with the composite or view that owns the layer.
//
// Sources:
//   GLLayer.cpp        the targets, draw buffers, clearing, copying, renormalising the normals
//   GLLayerPasses.cpp  the instance lists drawn into the layer, the decals over them, and the
//                      multiplied and added lists drawn into a composite image

#include "OpenGL/Device/FBO.h"
#include "Scene/Base/TRenderState.h"

#include <cstdint>

namespace tav {

class InstanceLists;

class GLLayer : public FBO {
public:
    // A layer of `depthSource`'s size drawing into its depth-stencil texture (which it must have).
    explicit GLLayer(const FBO& depthSource);
    // A layer with a depth-stencil texture of its own.
    GLLayer(int width, int height);

    // Binds the layer for drawing with the outputs every scene program writes, location by location:
    // 0 ObjectItemsElement, 1 ComponentPatchFaces, 2 Normal, then, except for rtSIMPLE passes,
    // 3 RoughMetal, 4 ColorAlpha, 5 LightThick.
    void setDrawBuffers(const TRenderState& kind);
    // Clears depth to 1, stencil to 0 and the targets the kind binds: ids and normals to 0, the
    // material targets to 0 and ColorAlpha to the style's background colour; in the COLOR and PBR
    // styles with KeepColorTarget set, ColorAlpha keeps its colours unless a `source` is given.
    // The source's depth is then copied into the cleared layer. Leaves the kind's draw buffers bound.
    void clear(const TRenderState& kind, GLLayer* source = nullptr);
    // Copies depth, stencil and the targets the current style reads from a layer of the same size:
    // Normal always, the two id targets with `withIds`, ColorAlpha and LightThick in COLOR and PBR,
    // RoughMetal as well in PBR.
    void copyFrom(GLLayer* source, bool withIds);
    // Renormalises Normal where the stencil is set, once after geometry was drawn: nothing while
    // normalsNormalized is set.
    void normalizeNormals();

    // The layer passes; `kind` goes to every draw of the lists. Each leaves culling, depth test,
    // stencil test and blending off, depth writes and all channels of Normal on. Lists without any
    // instance change nothing.
    //
    // The opaque or transparent instances (by kind) into the layer, after `clear`(kind, source)
    // when clearFirst. Every pixel drawn gets stencil 1; the depth test follows DepthTest; with
    // Wireframe the faces are drawn as lines.
    void renderLists(const TRenderState& kind, bool clearFirst, InstanceLists& lists, GLLayer* source);
    // The decals over what the layer holds, only where its stencil is set: blended into the
    // material targets, without depth writes, changing only the render flags of Normal.
    void renderDecals(const TRenderState& kind, InstanceLists& lists);
    // Into draw buffer 0 of whatever framebuffer is bound, depth-tested without writing: the
    // multiplied instances scale the colour there, the added ones add theirs weighted by alpha.
    void renderMultiplyList(const TRenderState& kind, InstanceLists& lists);
    void renderAdditiveList(const TRenderState& kind, InstanceLists& lists);

    int32_t cameraMode = 0;
    float nearDistance = 10.0f;
    float farDistance = 10000.0f; // the edge pass scales its depths by it

    // The colour targets, in attachment order; the texture list holds them after the depth texture.
    Texture2D* RoughMetal = nullptr;          // roughness, metalness
    Texture2D* ColorAlpha = nullptr;          // albedo and alpha
    Texture2D* LightThick = nullptr;          // emitted light, thickness
    Texture2D* Normal = nullptr;              // normal; w holds the render-flag bits
    Texture2D* ObjectItemsElement = nullptr;  // instance id with its flag bits, two items, element id
    Texture2D* ComponentPatchFaces = nullptr; // component, patch and face index
    Texture2D* NormalCopy = nullptr;          // scratch copy of Normal for the normal passes

    // Cleared when scene geometry is drawn into the layer, set again by normalizeNormals.
    bool normalsNormalized = true;

private:
    void createTextures();
};

} // namespace tav
