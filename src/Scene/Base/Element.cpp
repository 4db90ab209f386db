/*
 * Supplies the base behaviour of scene elements: identity and live count, conversion between
 * stored and real coordinates, change stamps and the render bracket. Many methods are neutral
 * defaults that do nothing or return an empty result. Change tracking works through touch, which
 * stamps the current frame, and syncSubElements, which carries newer stamps from sub-elements up
 * to their owner. Rendering is framed by beginRender and endRender, with the draw calls between
 * them.
 */
#include "Scene/Base/Element.h"

#include "Scene/Base/FrameNumber.h"

#include <algorithm>

namespace tav {

// Number of living elements: raised by construction, lowered by destruction.
int32_t Element::COUNT = 0;
// Only counts up, so the id of a destroyed element is not handed out again.
int32_t Element::NEXT_ID = 0;

Element::Element() : id(NEXT_ID++) { ++COUNT; }

// Delegates to the default constructor so that the copy is counted and draws its own id.
Element::Element(const Element& other) : Element()
{
    // Saved across the assignment and put back afterwards, so the copy does not end up with the id
    // of its source.
    const int32_t freshId = id;
    *this = other;
    id = freshId;
}

Element::~Element() { --COUNT; }

// ---- 1. Kinds and queries -------------------------------------------------------------------

int Element::getDataType() const { return -1; }

int Element::renderType() const { return Type(); }

bool Element::isMesh() const { return Type() == ElementKindMesh; }

bool Element::isEmpty() const { return false; }

Box Element::boundingBox(const mat34&) const { return Box(dvec3(-0.5, -0.5, -0.5), dvec3(0.5, 0.5, 0.5)); }

Box Element::normalizedBoundingBox() const
{
    // Empty bounds give an empty box without being transformed.
    return bounds.isEmpty() ? Box() : bounds.transformed(normalizationMatrix(1.0f));
}

// ---- 2. Normalisation -----------------------------------------------------------------------

vec3 Element::denormalizePoint(const vec3& q) const
{
    // Stored to real: with scale 2 and offset 1, a stored 3 becomes 3 * 2 + 1 = 7.
    return vec3(q.x * normScale + normOffset.x, q.y * normScale + normOffset.y, q.z * normScale + normOffset.z);
}

vec3 Element::normalizePoint(const vec3& p) const
{
    // The inverse of denormalizePoint, so normScale must not be zero: (7 - 1) * 0.5 gives 3 again.
    const float r = 1.0f / normScale;
    return (p - normOffset) * r;
}

float Element::denormalizeLength(float x) const { return x * normScale; }

float Element::normalizeLength(float x) const { return x / normScale; }

// The scale and each translation product are taken in float, as the stored points are.
mat34 Element::normalizationMatrix(float k) const
{
    // The offset is multiplied by d as well because the translation applies after the scaling:
    // with k 1, scale 2 and offset 1, 7 * 0.5 - 0.5 = 3. A k other than 1 enlarges the normalised
    // result.
    const float d = k / normScale;
    return diagonalTransform(d, dvec3(-normOffset.x * d, -normOffset.y * d, -normOffset.z * d));
}

mat34 Element::denormalizationMatrix() const { return diagonalTransform(normScale, dvec3(normOffset)); }

mat34 Element::inverseScaleMatrix(dvec3&, int, int) { return diagonalTransform(1.0 / double(normScale), dvec3()); }

// Changes the scale alone: the offset and the change stamp stay, and the return value allows
// chaining.
Element& Element::setScale(float scale)
{
    normScale = scale;
    return *this;
}

Shared<Element> Element::axisCurve() const { return Shared<Element>(); }

// ---- 3. Conversions, sub-elements and change stamps -----------------------------------------

void Element::changed(int) { touch(); }

void Element::copyNormalization(const Element& other)
{
    normOffset = other.normOffset;
    normScale = other.normScale;
}

// Returns this same element, not a copy, so a change through the result changes the original.
Element* Element::clone() { return this; }

bool Element::isSpriteDecalOrSimCloth() const { return isSpriteDecalOrSimClothKind(Type()); }

std::vector<vec3> Element::pointList(const mat34&) const { return {}; }

Element* Element::resolveElement(Element*, Element*, int) { return this; }

Element* Element::resolveElementMode3(Element* a, Element* b) { return resolveElement(a, b, 3); }

Element* Element::nullQuery() { return nullptr; }

Element* Element::resolveElementMode1(Element* a, Element* b) { return resolveElement(a, b, 1); }

bool Element::hasMeshGeometry() const { return false; }

Mesh* Element::toMesh() { return nullptr; }

std::vector<int32_t> Element::indexList() const { return {}; }

void Element::updateGeometry(int) {}

bool Element::releaseTemporary() { return false; }

// Appends to the list and keeps what is already there.
void Element::renderList(std::vector<ElementInstance>& pieces)
{
    ElementInstance self;
    self.element = this;
    pieces.push_back(self);
}

// The element itself must come first: setTime and syncSubElements skip index 0 to avoid calling
// themselves without end.
void Element::collectElements(std::vector<Element*>& elements) { elements.push_back(this); }

void Element::updateSubElements(const std::vector<Shared<Element>>&) {}

void Element::touch() { changeStamp = gFrameNumber; }

bool Element::setTime(double time)
{
    std::vector<Element*> elements;
    collectElements(elements);
    bool anyChanged = false;
    // The call stands before the || so that each sub-element receives the time even after an
    // earlier one reported a change.
    for (size_t i = 1; i < elements.size(); ++i)
        anyChanged = elements[i]->setTime(time) || anyChanged;
    return anyChanged;
}

int64_t Element::syncSubElements()
{
    // Already stamped in this frame, so no newer stamp can come from below and the walk is
    // skipped.
    if (changeStamp == gFrameNumber)
        return changeStamp;
    std::vector<Element*> elements;
    collectElements(elements);
    // Starting from 1 means that an element with a stamp below 1 is touched even without
    // sub-elements.
    int64_t newest = 1;
    for (size_t i = 1; i < elements.size(); ++i)
        newest = std::max(newest, elements[i]->syncSubElements());
    // The owner takes the current frame, not the stamp of the sub-element: own stamp 5, newest 7
    // and frame 9 give 9. Equal stamps count as up to date.
    if (changeStamp < newest)
        touch();
    return changeStamp;
}

void Element::followToolFrame(const mat34&) {}

void Element::downloadFromGpu() {}

// ---- 4. Geometry, buffers and the render bracket --------------------------------------------

bool Element::rebuildIfNeeded() { return buildGeometry(); }

bool Element::buildGeometry() { return true; }

void Element::prepareGpuData() {}

bool Element::buildBuffers(const TRenderState&, bool) { return true; }

void Element::unbindBuffers(const TRenderState&, bool) {}

Shader* Element::passShader(const TRenderState&) { return nullptr; }

void Element::bindTextures(const TRenderState&) {}

// Buffers come first, and a failure there returns before textures are bound or glObjects is
// enabled.
bool Element::beginRender(const TRenderState& state, bool objectShader)
{
    if (!buildBuffers(state, objectShader))
        return false;
    bindTextures(state);
    return glObjects.enable();
}

// Unbinds while the glObjects state is still in place, then clears it.
void Element::endRender(const TRenderState& state, bool objectShader)
{
    unbindBuffers(state, objectShader);
    glObjects.clear();
}

void Element::render(const TRenderState&, const mat34&, const InstanceIds&, const Material&, int, float) {}

void Element::renderInstanced(const TRenderState&, const mat34&, const InstanceIds&, const Material&, int, float, int)
{
}

void Element::renderItems(const TRenderState&, const mat34&, const mat34&, bool, const mat34&, const InstanceIds&,
                          const Material&, int, float, int)
{
}

bool Element::meshBufferQuery() const { return false; }

void Element::drawExtra(const mat34&, int) {}

bool Element::hasAxisCurve() const { return false; }

void Element::drawCurve(const mat34&, const ColourBytes&) {}

mat34 Element::sectionMatrix(const mat34& base, bool) const { return base; }

// ---- 5. Control points and strokes ----------------------------------------------------------

bool Element::hasControlPoints(int) const { return false; }

void Element::drawControlPoints(const mat34&, const ControlPointDraw&) {}

bool Element::controlPointQuery(int, const mat34&) { return false; }

bool Element::moveControlPoint(int, const mat34&) { return false; }

bool Element::setControlPointValue(int, double) { return false; }

void Element::stroke(const std::deque<Sculptor*>&) {}

// Only stamps the element; an owner notices at its next syncSubElements.
void Element::invalidate() { touch(); }

// ---- 6. Scene-file records ------------------------------------------------------------------

int32_t Element::recordSize() const { return 0; }

void Element::save(std::ostream&, const ElementIndexMap&) const {}

void Element::load(FileInput&) {}

// Having no texture to load counts as success.
bool Element::loadTexture(const std::string&) { return true; }

bool Element::defaultTrueQuery() const { return true; }

} // namespace tav
