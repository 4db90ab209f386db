#pragma once

// The GPU-buffer layer of elements: ElementVBO keeps an element's vertex buffers, one vertex-array
// object per attribute layout and the element's data type; MeshVBO and CurveVBO fix the buffer
// sets of the mesh-like and curve-like kinds.
//
// Buffers start without GL names and the vertex-array map starts empty, so construction makes no
// GL call; deleting vertex arrays and binding them need the GUI thread's context.

#include "Memory/Shared.h"
#include "OpenGL/GL.h"
#include "OpenGL/VertexBuffer.h"
#include "Scene/Element.h"

#include <cstdint>
#include <deque>
#include <unordered_map>

namespace tav {

class Sculptor;

class ElementVBO : public Element {
public:
    // dataType 0: geometry only; 1: a packed material per half-edge (or segment); 2: one 32-bit
    // word per half-edge (or segment).
    explicit ElementVBO(int dataType);
    // The copy shares the source's buffers but none of its vertex arrays; a clone then calls
    // copyNormalization, which gives it buffers of its own.
    ElementVBO(const ElementVBO& other);
    ElementVBO& operator=(const ElementVBO& other);
    ~ElementVBO() override;

    int getDataType() const override;
    // Touches, deletes the vertex arrays and recreates the buffers.
    void changed(int mode) override;
    // Also recreates the buffers.
    void copyNormalization(const Element& other) override;
    // Builds the geometry; when buffers were dirty the vertex arrays are rebuilt too.
    bool rebuildIfNeeded() override;
    void unbindBuffers(const TRenderState& state, bool objectShader) override;
    // Ends any stroke state: touches, restores a data type switched for painting and marks every
    // buffer dirty.
    void invalidate() override;

    virtual int geometryCount() const;
    // One brush step of a stroke over the element's working positions (the stroke handler has
    // filled them in the fourth scratch pad): sculpt brushes move them, paint brushes write one
    // weight per vertex into the third pad. sampleIndex is the first copy's newest sample, phase 0
    // the first step, 1 a continuing one, 2 the last. False when the step was refused. This layer
    // has no brush of its own: it changes nothing and answers true.
    virtual bool brushStroke(const std::deque<Sculptor*>& strokes, int sampleIndex, int phase);
    virtual int bufferCount() const;
    virtual bool isDataType1() const;
    virtual bool isDataType2() const;
    virtual void setDataType(int type);
    virtual void deleteVertexArrays();
    // True when any buffer is dirty.
    virtual bool buffersDirty() const;
    virtual void setBuffersDirty(bool dirty);
    // Replaces the buffers by bufferCount() fresh ones and forgets the vertex arrays without
    // deleting them (call deleteVertexArrays first when they must go).
    virtual void createBuffers();
    // Position the smoothing brush moves a vertex toward.
    virtual vec3 smoothedPosition(int index) const;
    // Layout key of a pass; 0 when the element is not drawn in it.
    virtual uint32_t vertexArrayKey(const TRenderState& state, bool objectShader) const;
    // Binds the pass's vertex array: -1 nothing bound (key 0), 1 bound with its layout set, 0 newly
    // made and bound (the caller must now set the attribute layout).
    virtual int bindVertexArray(const TRenderState& state, bool objectShader);

    bool deforming = false;         // a sculpt stroke edits the working positions; drawing shows them
    int32_t paintSteps = 0;         // steps of the running paint stroke, counted up to 2
    bool restartPositions = false;  // the next stroke step starts again from the element's positions
    bool paintFromStart = false;    // every paint step starts from the state at the stroke's start
    bool paintSwitchedType = false; // the data type was switched to 1 for a paint stroke
    int32_t savedDataType = 0;      // the data type before that switch
    int32_t dataType;
    std::unordered_map<uint32_t, GLuint> vertexArrays;
    std::deque<Shared<VertexBuffer>> buffers;
    bool arraysReady = false; // the current pass's vertex array is bound and its layout set
    int32_t vertexCount = 0;  // vertices passed to the draw calls

private:
    void copyLayerFields(const ElementVBO& other);
};

// Mesh-like elements: buffers 0 positions, 1 packed normals, 2 ids, 3 packed materials, 4 and 5.
class MeshVBO : public ElementVBO {
public:
    explicit MeshVBO(int dataType);

    int bufferCount() const override;
    // No draw program yet: meshes are not drawn by this layer.
    Shader* shaderFor(const TRenderState& state) override;
};

// Curve-like elements: one buffer of segment end points.
class CurveVBO : public ElementVBO {
public:
    explicit CurveVBO(int dataType);

    // No draw program yet: curves are not drawn by this layer.
    Shader* shaderFor(const TRenderState& state) override;
};

} // namespace tav
