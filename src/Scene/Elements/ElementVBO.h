#pragma once

// The GPU-buffer layer of elements: ElementVBO keeps an element's vertex buffers, one vertex-array
// object per attribute layout and the element's data type, and draws the passes; MeshVBO and
// CurveVBO fix the buffer sets, layouts and built-in programs of the mesh-like and curve-like kinds.
//
// Buffers start without GL names and the vertex-array map starts empty, so construction makes no
// GL call; deleting vertex arrays and binding them need the GUI thread's context.
//
// Index of the sources:
//   ElementVBO.cpp         - buffers, vertex arrays, data type, stroke state
//   ElementVBOLayouts.cpp  - layout keys, attribute layouts and program choice of MeshVBO, CurveVBO
//   ElementVBODraw.cpp     - the plain, instanced and item passes and the curve lines
//   Deformers/BrushStroke.cpp - brushStroke, smoothPositions (the routines: Deformers/Deformers.h)
//
// One draw: the caller enables the program (shaderFor, passShader), then beginRender, one of the
// passes, endRender. The passes read the camera from viewMatrices and `RenderFast` from the
// render settings.

#include "Memory/Shared.h"
#include "OpenGL/Device/GL.h"
#include "OpenGL/Device/VertexBuffer.h"
#include "Scene/Base/Element.h"

#include <array>
#include <cstdint>
#include <deque>
#include <unordered_map>

namespace tav {

class Sculptor;
struct BrushCopies;
struct DeformTarget;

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
    // The passes: the program is enabled and beginRender succeeded. ids[3] below 0 stands for the
    // element's own id. The plain pass sets the uniforms of the built-in programs, the instanced
    // one those of object-shader programs ("i" names) with or without user code, the item pass
    // those of the snake programs (two item matrices, the copy picked by the instance's lowest bit).
    void render(const TRenderState& state, const mat34& transform, const InstanceIds& ids, const Material& material,
                int shapeTag, float time) override;
    void renderInstanced(const TRenderState& state, const mat34& transform, const InstanceIds& ids,
                         const Material& material, int shapeTag, float time, int instances) override;
    void renderItems(const TRenderState& state, const mat34& transform, const mat34& itemA, bool twoItems,
                     const mat34& itemB, const InstanceIds& ids, const Material& material, int shapeTag, float time,
                     int instances) override;
    // Ends any stroke state: touches, restores a data type switched for painting and marks every
    // buffer dirty.
    void invalidate() override;

    virtual int geometryCount() const;
    // One brush step of a stroke over the element's geometryCount() working positions (the stroke
    // handler has filled them in the fourth scratch pad): sculpt brushes move them, paint brushes
    // write one weight per vertex into the third pad. sampleIndex is the first copy's newest
    // sample, phase 0 the first step, 1 a continuing one, 2 the last. True when the step was
    // applied or needs nothing; false, with nothing moved, when it was refused: the final step of
    // a brush that works from the stroke's start, an edge brush without a previous sample, a stamp
    // without a vector or alpha image, more vertices than the pads hold. The brushes that work
    // from the stroke's start set restartPositions.
    virtual bool brushStroke(const std::deque<Sculptor*>& strokes, int sampleIndex, int phase);
    virtual int bufferCount() const;
    virtual bool isDataType1() const;
    virtual bool isDataType2() const;
    // Whether the render settings draw fast: no normals, and both sides alike when two-sided.
    static bool renderingFast();
    virtual void setDataType(int type);
    // Also when the data type changed since the arrays were made: the layouts of the object-shader
    // passes depend on it although several of their keys do not.
    virtual void deleteVertexArrays();
    // True when any buffer is dirty.
    virtual bool buffersDirty() const;
    virtual void setBuffersDirty(bool dirty);
    // Replaces the buffers by bufferCount() fresh ones and forgets the vertex arrays without
    // deleting them (call deleteVertexArrays first when they must go).
    virtual void createBuffers();
    // Position the smoothing brush moves a vertex toward.
    virtual vec3 smoothedPosition(int index) const;
    // The Smooth brush: brushWeights, then, in vertex order and in place, every weighted vertex
    // moves towards its smoothedPosition by its weight (at most all the way).
    void smoothPositions(const DeformTarget& target, const BrushCopies& copies, float radius, float falloff,
                         float amount);
    // Layout key of a pass; 0 when the element is not drawn in it.
    virtual uint32_t vertexArrayKey(const TRenderState& state, bool objectShader) const;
    // Binds the pass's vertex array: -1 nothing bound (key 0), 1 bound with its layout set, 0 newly
    // made and bound (the caller must now set the attribute layout). Vertex arrays made for another
    // data type are deleted first. Binds through the GL state cache.
    virtual int bindVertexArray(const TRenderState& state, bool objectShader);

    bool deforming = false;         // a sculpt stroke edits the working positions; drawing shows them
    int32_t strokeDraws = 0;        // geometry builds since the sculpt stroke began (curves upload every second)
    int32_t paintSteps = 0;         // steps of the running paint stroke, counted up to 2
    bool restartPositions = false;  // the next stroke step starts again from the element's positions
    bool paintFromStart = false;    // every paint step starts from the state at the stroke's start
    bool paintSwitchedType = false; // the data type was switched to 1 for a paint stroke
    int32_t savedDataType = 0;      // the data type before that switch
    int32_t dataType;
    std::unordered_map<uint32_t, GLuint> vertexArrays;
    std::deque<Shared<VertexBuffer>> buffers;
    bool arraysReady = false; // the current pass's vertex array is bound and its layout set

    // Vertices the draw calls pass to glDrawArrays, set by buildGeometry. Its own name: a mesh's
    // vertexCount counts its vertex records, which a triangle list repeats.
    int32_t drawVertexCount() const { return drawVertices; }

    // The buffers that feed attribute locations 0..3 of a layout.
    enum Attribute : int8_t { NoAttribute = -1, Position, Normal, Ids, MaterialWordsAttribute };
    using AttributeLayout = std::array<Attribute, 4>;

    // Set by the geometry builders of each kind, once they have filled the buffers.
    void setDrawVertexCount(int32_t count) { drawVertices = count; }

protected:
    // buildBuffers of the kinds: builds the geometry, then binds the pass's vertex array, setting
    // `layout` when it is new. False when nothing can be drawn.
    bool prepareVertexArray(const TRenderState& state, bool objectShader, const AttributeLayout& layout);

private:
    void copyLayerFields(const ElementVBO& other);
    int32_t arraysDataType; // the data type the vertex arrays were laid out for
    int32_t drawVertices = 0;
};

// Points the locations of `layout` at their buffers of the list in the bound vertex array: positions
// (buffer 0, three floats), packed normals (buffer 1), ids (buffer 2, three ints), material words
// (buffer 3, four unsigned ints). Leaves no array buffer bound.
void bindAttributeLayout(const std::deque<Shared<VertexBuffer>>& buffers, const ElementVBO::AttributeLayout& layout);

// Mesh-like elements: buffers 0 positions, 1 packed normals, 2 ids, 3 packed materials, 4 and 5.
class MeshVBO : public ElementVBO {
public:
    explicit MeshVBO(int initialDataType);

    int bufferCount() const override;
    bool buildBuffers(const TRenderState& state, bool objectShader) override;
    // The built-in program of a pass; a pass kind without one is a programming error.
    Shader* shaderFor(const TRenderState& state) override;
    // The snake program of a pass; null for kinds the snake does not draw.
    Shader* passShader(const TRenderState& state) override;
    uint32_t vertexArrayKey(const TRenderState& state, bool objectShader) const override;
    AttributeLayout attributeLayout(const TRenderState& state, bool objectShader) const;
};

// Curve-like elements: one buffer of segment end points.
class CurveVBO : public ElementVBO {
public:
    explicit CurveVBO(int initialDataType);

    bool buildBuffers(const TRenderState& state, bool objectShader) override;
    Shader* shaderFor(const TRenderState& state) override;
    Shader* passShader(const TRenderState& state) override;
    uint32_t vertexArrayKey(const TRenderState& state, bool objectShader) const override;
    // The segments in the given RGBA colour, drawn with the curve colour program (which the caller
    // has enabled) a little in front of surfaces.
    void drawCurve(const mat34& transform, const ColourBytes& colour) override;
};

} // namespace tav
