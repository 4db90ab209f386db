// The layouts of the element kinds: layout keys, the attribute each location reads, and the
// built-in program of each pass kind, for MeshVBO and CurveVBO (see ElementVBO.h).
//
// A key is the kind's base number plus 1024 with an object shader, 512 while rendering fast and 256
// for data type 1, wherever the layout differs by them; a key of 0 means the element is not drawn in
// that pass.

#include "Assert.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/ElementVBO.h"

namespace tav {

namespace {

// The base numbers leave a remainder of 1 to 9 below these three bits, so a sum tells which pass
// and which bits made it: a fast opaque pass of data type 1 without an object shader gives 512 +
// 256 + 1 = 769.
constexpr uint32_t OBJECT_SHADER_KEY = 1024, FAST_KEY = 512, DATA_TYPE_1_KEY = 256;

struct KeyBits {
    uint32_t o, f, d;
};

KeyBits keyBits(bool objectShader, int dataType)
{
    // Data type 2 adds no bit and so shares its keys with type 0; the layouts only ask whether the
    // type is 1.
    return {objectShader ? OBJECT_SHADER_KEY : 0, ElementVBO::renderingFast() ? FAST_KEY : 0,
            dataType == 1 ? DATA_TYPE_1_KEY : 0};
}

// The keys both families share; `linesBase` is the family's own base of the lines pass.
uint32_t sharedKey(int kind, const KeyBits& k, uint32_t linesBase)
{
    switch (kind) {
    case rtOPAQUE:
    case rtTRANSPARENT: return k.o + k.f + k.d + 1;
    case rtPAINTOPAQUE:
    case rtPAINTTRANSPARENT: return k.o + k.d + 2;
    // The built-in simple layout has no material words, so the data type is left out. With an
    // object shader the layout does depend on it, which is why arrays made for another type must
    // be deleted before this key is looked up again.
    case rtSIMPLE: return k.o + k.f + 3;
    case rtCOLOR: return k.o + k.d + 4;
    case rtDEPTH: return k.o + 5;
    case rtSHADOW: return k.o + 6;
    case rtDEPTHPEEL: return k.o + 7;
    case rtLINES: return k.o + linesBase;
    // Without an object shader this is 0, so an unlisted kind is not drawn; with one it is 1024.
    default: return k.o;
    }
}

} // namespace

// Read anew on each call, so switching the setting changes the key and the next pass picks another
// vertex array without the old one being deleted.
bool ElementVBO::renderingFast() { return Rendering::instance().RenderFast; }

// ---- MeshVBO --------------------------------------------------------------------------------

uint32_t MeshVBO::vertexArrayKey(const TRenderState& state, bool objectShader) const
{
    const KeyBits k = keyBits(objectShader, getDataType());
    // The shared keys would give 0 here and the overlay would vanish. Base 520 also keeps it apart
    // from the lines pass at 521.
    if (state.kind == rtOVERLAY)
        return k.o + k.d + 520;
    return sharedKey(state.kind, k, 521);
}

// The position in the returned array is the attribute location. Whatever a layout depends on must
// also change the key or cause the arrays to be deleted, because a vertex array found under its
// key keeps the layout it was first given.
ElementVBO::AttributeLayout MeshVBO::attributeLayout(const TRenderState& state, bool objectShader) const
{
    const bool material = getDataType() == 1;
    const Attribute normal = renderingFast() ? NoAttribute : Normal;
    // Object shaders get the normals even while rendering fast. Material words take location 2 and
    // push the normals to 3.
    if (objectShader)
        return material ? AttributeLayout{Position, Ids, MaterialWordsAttribute, Normal}
                        : AttributeLayout{Position, Ids, Normal, NoAttribute};
    switch (state.kind) {
    case rtOPAQUE:
    case rtTRANSPARENT:
        return material ? AttributeLayout{Position, Ids, MaterialWordsAttribute, normal}
                        : AttributeLayout{Position, Ids, normal, NoAttribute};
    case rtSIMPLE: return {Position, Ids, normal, NoAttribute};
    case rtPAINTOPAQUE:
    case rtPAINTTRANSPARENT:
    // No ids in these passes, so the material words move up to location 1.
    case rtCOLOR: return {Position, material ? MaterialWordsAttribute : NoAttribute, NoAttribute, NoAttribute};
    case rtDEPTHPEEL: return {Position, Ids, NoAttribute, NoAttribute};
    default: return {Position, NoAttribute, NoAttribute, NoAttribute};
    }
}

bool MeshVBO::buildBuffers(const TRenderState& state, bool objectShader)
{
    return prepareVertexArray(state, objectShader, attributeLayout(state, objectShader));
}

Shader* MeshVBO::shaderFor(const TRenderState& state)
{
    const ShaderManager& programs = ShaderManager::instance();
    switch (state.kind) {
    case rtOPAQUE:
    case rtTRANSPARENT: return isDataType1() ? programs.ShaderMeshRenderMeshPBR : programs.ShaderMeshRenderPBR;
    case rtOVERLAY: return programs.ShaderMeshRenderColorOnly;
    case rtPAINTOPAQUE:
    case rtPAINTTRANSPARENT: return programs.ShaderMeshRenderPaint;
    // Must follow the same switch as attributeLayout, which leaves location 2 without normals when
    // fast.
    case rtSIMPLE: return renderingFast() ? programs.ShaderMeshRenderFast : programs.ShaderMeshRender;
    case rtCOLOR: return programs.ShaderMeshColor;
    case rtDEPTH: return programs.ShaderMeshDepthPeel;
    case rtSHADOW: return programs.ShaderMeshDepth;
    default: TAV_ASSERT(false && "no mesh shader");
    }
}

Shader* MeshVBO::passShader(const TRenderState& state)
{
    const ShaderManager& programs = ShaderManager::instance();
    switch (state.kind) {
    case rtOPAQUE:
    case rtTRANSPARENT:
        return isDataType1() ? programs.ShaderMeshSnakeRenderMeshPBR : programs.ShaderMeshSnakeRenderPBR;
    case rtSIMPLE: return renderingFast() ? programs.ShaderMeshSnakeRenderFast : programs.ShaderMeshSnakeRender;
    default: return nullptr;
    }
}

// ---- CurveVBO -------------------------------------------------------------------------------

uint32_t CurveVBO::vertexArrayKey(const TRenderState& state, bool objectShader) const
{
    const KeyBits k = keyBits(objectShader, getDataType());
    if (state.kind == rtOVERLAY)
        return k.o;
    return sharedKey(state.kind, k, 520);
}

bool CurveVBO::buildBuffers(const TRenderState& state, bool objectShader)
{
    // Every pass reads positions alone, so curve keys that differ by the fast or data type bit
    // lead to arrays of equal layout.
    return prepareVertexArray(state, objectShader, {Position, NoAttribute, NoAttribute, NoAttribute});
}

Shader* CurveVBO::shaderFor(const TRenderState& state)
{
    const ShaderManager& programs = ShaderManager::instance();
    // Any other kind gets the PBR program, even one whose key is 0; the key, not this result,
    // tells whether the curve is drawn.
    return state.kind == rtSIMPLE ? programs.ShaderCurveRender : programs.ShaderCurveRenderPBR;
}

Shader* CurveVBO::passShader(const TRenderState& state)
{
    const ShaderManager& programs = ShaderManager::instance();
    return state.kind == rtSIMPLE ? programs.ShaderCurveSnakeRender : programs.ShaderCurveSnakeRenderPBR;
}

} // namespace tav
