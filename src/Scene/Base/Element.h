#pragma once

// tav::Element: base of every piece of geometry a tool carries (meshes, clay and cloth, curves
// and splines, swept shapes, sprites and decals). Tools hold elements through Shared<Element>,
// so several tools may share one.
//
// Contents
//   1. Kinds and queries
//   2. Normalisation: a kind may store point q for p = q * normScale + normOffset
//   3. Conversions, sub-elements and change stamps
//   4. Geometry, buffers and the render bracket
//   5. Control points and strokes
//   6. Scene-file records
//
// Construction makes no GL call (elements are built on the scene-load worker); GL work happens
// on the GUI thread with the context current.

#include "Math/Box.h"
#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "Memory/Shared.h"
#include "OpenGL/Device/GLObjectList.h"
#include "Scene/Base/ElementInstance.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Base/Material.h"
#include "Scene/Base/TRenderState.h"

#include <array>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>
#include <unordered_map>
#include <vector>

namespace tav {

class Clay;
class Cloth;
class Element;
class FileInput;
class Mesh;
class Sculptor;
class Shader;
class SimCloth;

// Element to its index in the all-elements chunk of the scene file being written.
using ElementIndexMap = std::unordered_map<const Element*, int32_t>;
// Object, two item identifiers and element of one drawn instance, for the id buffers.
using InstanceIds = std::array<int32_t, 4>;

// What the view hands a control-point draw: the hovered instance's ids marked as a handle (each
// point writes its code into the fourth) and the world length of one pixel there, which keeps the
// points one size on the screen.
struct ControlPointDraw {
    InstanceIds ids{};
    double pixelSize = 1.0;
};

class Element {
public:
    // Live elements; 0 again when the program closes.
    static int32_t COUNT;
    // The id the next element gets; only ever incremented.
    static int32_t NEXT_ID;

    Element();
    // A copy with a fresh id.
    Element(const Element& other);
    // Copies every field, id, change stamp and GL object list included.
    Element& operator=(const Element& other) = default;

    // ---- 1. Kinds and queries ----------------------------------------------------------------
    // -1 without a buffer layer.
    virtual int getDataType() const;
    // The kind number (ElementKind.h).
    virtual int Type() const = 0;
    virtual int renderType() const;
    virtual bool isMesh() const;
    virtual bool isEmpty() const;
    // The base answers the box -0.5 .. 0.5 whatever the transform.
    virtual Box boundingBox(const mat34& transform) const;
    // `bounds` mapped through normalizationMatrix(1); an empty box stays empty.
    virtual Box normalizedBoundingBox() const;

    // ---- 2. Normalisation --------------------------------------------------------------------
    virtual vec3 denormalizePoint(const vec3& q) const;
    virtual vec3 normalizePoint(const vec3& p) const;
    virtual float denormalizeLength(float x) const;
    virtual float normalizeLength(float x) const;
    // Diagonal k / normScale, translation -normOffset * k / normScale; with k = 1 the inverse of
    // denormalizationMatrix.
    virtual mat34 normalizationMatrix(float k) const;
    virtual mat34 denormalizationMatrix() const;
    // The frame a component pick edits in: the diagonal 1 / normScale. Swept shapes answer the edit
    // frame at the picked point (in element coordinates) on the quad of the two segment ordinals,
    // and may move the point.
    virtual mat34 inverseScaleMatrix(dvec3& point, int axisSegment, int sectionSegment);
    virtual Element& setScale(float scale);
    virtual Shared<Element> axisCurve() const;

    virtual ~Element();

    // ---- 3. Conversions, sub-elements and change stamps --------------------------------------
    virtual void changed(int mode);
    virtual void copyNormalization(const Element& other);
    // The base answers the element itself.
    virtual Element* clone();
    virtual bool isSpriteDecalOrSimCloth() const;
    virtual std::vector<vec3> pointList(const mat34& transform) const;
    virtual Element* resolveElement(Element* a, Element* b, int mode);
    virtual Element* resolveElementMode3(Element* a, Element* b);
    virtual Element* nullQuery();
    virtual Element* resolveElementMode1(Element* a, Element* b);
    virtual bool hasMeshGeometry() const;
    virtual Mesh* toMesh();
    virtual std::vector<int32_t> indexList() const;
    virtual void updateGeometry(int mode);
    virtual bool releaseTemporary();
    // Appends the element's drawable pieces to `pieces`. The base: this element, the identity and
    // the default material.
    virtual void renderList(std::vector<ElementInstance>& pieces);
    // Appends the element, then (composite kinds) its sub-elements.
    virtual void collectElements(std::vector<Element*>& elements);
    // Turns record indices read from a scene file into handles of the loaded elements.
    virtual void updateSubElements(const std::vector<Shared<Element>>& elements);
    // Stamps the element with the current frame number.
    virtual void touch();
    // Passes the animation time to the sub-elements; true when any of them changed.
    virtual bool setTime(double time);
    // Brings the stamp up to the newest sub-element stamp (at least 1); answers the stamp.
    virtual int64_t syncSubElements();
    virtual void downloadFromGpu();
    // While the physics runs, each frame hands the element the display matrix its tool draws it
    // with (simulated cloth follows its tool's motion); the base ignores it.
    virtual void followToolFrame(const mat34& frame);

    // ---- 4. Geometry, buffers and the render bracket -----------------------------------------
    virtual bool rebuildIfNeeded();
    virtual bool buildGeometry();
    virtual void prepareGpuData();
    virtual bool buildBuffers(const TRenderState& state, bool objectShader);
    virtual void unbindBuffers(const TRenderState& state, bool objectShader);
    virtual Shader* shaderFor(const TRenderState& state) = 0;
    virtual Shader* passShader(const TRenderState& state);
    // Kinds append the GL objects a pass needs to `glObjects` here or in buildBuffers.
    virtual void bindTextures(const TRenderState& state);
    // Builds the buffers, then compiles and enables `glObjects`. False: skip the draw.
    virtual bool beginRender(const TRenderState& state, bool objectShader);
    // Unbinds the buffers and releases `glObjects` (objects disabled last first, not deleted).
    virtual void endRender(const TRenderState& state, bool objectShader);
    virtual void render(const TRenderState& state, const mat34& transform, const InstanceIds& ids,
                        const Material& material, int shapeTag, float time);
    virtual void renderInstanced(const TRenderState& state, const mat34& transform, const InstanceIds& ids,
                                 const Material& material, int shapeTag, float time, int instances);
    virtual void renderItems(const TRenderState& state, const mat34& transform, const mat34& itemA, bool twoItems,
                             const mat34& itemB, const InstanceIds& ids, const Material& material, int shapeTag,
                             float time, int instances);
    virtual bool meshBufferQuery() const;
    // The element in one colour (red, green, blue, alpha bytes, sent as "iColor"), drawn by the
    // simple pass with a plain material; the caller has enabled a program that reads "iColor" (the
    // mesh handle program). Nothing when the element cannot be built or begin rendering.
    void drawElementColored(const mat34& transform, const ColourBytes& colour, const InstanceIds& ids, int shapeTag);
    virtual void drawExtra(const mat34& parentMatrix, int value);
    virtual bool hasAxisCurve() const;
    virtual void drawCurve(const mat34& transform, const ColourBytes& colour);
    // The matrix that draws the element's edited curve into the space of `base`, from the curve's
    // normalised (raw false) or raw coordinates. The base answers `base`.
    virtual mat34 sectionMatrix(const mat34& base, bool raw) const;

    // ---- 5. Control points and strokes -------------------------------------------------------
    virtual bool hasControlPoints(int index) const;
    // matrix: the element's normalised space to the world.
    virtual void drawControlPoints(const mat34& matrix, const ControlPointDraw& draw);
    virtual bool controlPointQuery(int index, const mat34& transform);
    virtual bool moveControlPoint(int index, const mat34& transform);
    virtual bool setControlPointValue(int index, double value);
    // One step of a brush stroke: one Sculptor per symmetric copy, the first giving the action and
    // the phase. The base does nothing.
    virtual void stroke(const std::deque<Sculptor*>& strokes);
    virtual void invalidate();

    // ---- 6. Scene-file records ---------------------------------------------------------------
    virtual uint32_t chunkTag() const = 0;
    // Bytes of the record `save` writes, 8 header bytes included.
    virtual int32_t recordSize() const;
    virtual void save(std::ostream& out, const ElementIndexMap& elementIndices) const;
    virtual void load(FileInput& in);
    // Sprite kinds take their image from a file (the base has none and answers true).
    virtual bool loadTexture(const std::string& path);
    virtual bool defaultTrueQuery() const;

    int32_t id;
    int64_t changeStamp = 0;
    bool invalid = false; // unusable after a load or repair; the element factory discards it
    uint8_t transparency = 0; // non-zero draws every instance of the element as transparent
    Box bounds;           // local bounds, filled by the kinds
    vec3 normOffset;
    float normScale = 1.0f;
    GLObjectList glObjects; // what the current render pass needs; not owned
};

// Conversions of an element into another kind (ElementConversions.cpp). Every one takes a non-null
// element; the answers are new elements owned by the caller unless stated.
//
// The element's toMesh: the element itself for a plain mesh, a new mesh the caller owns for other
// kinds with mesh geometry, null for kinds without.
Mesh* meshOfElement(Element* e);
// A new mesh of the element's geometry: a copy when the element is a plain mesh (its toMesh answers
// itself), else what its toMesh made; null without mesh geometry.
Mesh* convertToMesh(Element* e);
// New elements built from the element's mesh, which must exist (callers convert other kinds to a
// mesh first); a mesh made for the conversion is deleted again, the element is left as it was.
Clay* convertToClay(Element* e);
Cloth* convertToCloth(Element* e);
SimCloth* convertToSimCloth(Element* e);
// A mesh made from an element of `kind` as that kind again: a new Clay or Cloth of it for those
// kinds, the mesh deleted; the mesh itself for every other kind. The mesh must not be null.
Element* meshAsKind(int kind, Mesh* mesh);

} // namespace tav
