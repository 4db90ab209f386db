#include "Scene/Elements/ElementVBO.h"

namespace tav {

// ---- ElementVBO -----------------------------------------------------------------------------

ElementVBO::ElementVBO(int dataType) : dataType(dataType) { createBuffers(); }

ElementVBO::ElementVBO(const ElementVBO& other) : Element(other) { copyLayerFields(other); }

// Vertex arrays made for this element's old buffers would read the wrong ones, so they go.
ElementVBO& ElementVBO::operator=(const ElementVBO& other)
{
    if (this != &other) {
        Element::operator=(other);
        deleteVertexArrays();
        copyLayerFields(other);
    }
    return *this;
}

void ElementVBO::copyLayerFields(const ElementVBO& other)
{
    deforming = other.deforming;
    paintSteps = other.paintSteps;
    restartPositions = other.restartPositions;
    paintFromStart = other.paintFromStart;
    paintSwitchedType = other.paintSwitchedType;
    savedDataType = other.savedDataType;
    dataType = other.dataType;
    buffers = other.buffers;
    arraysReady = false;
    vertexCount = other.vertexCount;
}

ElementVBO::~ElementVBO() { deleteVertexArrays(); }

int ElementVBO::getDataType() const { return dataType; }

void ElementVBO::changed(int)
{
    touch();
    deleteVertexArrays();
    createBuffers();
}

void ElementVBO::copyNormalization(const Element& other)
{
    Element::copyNormalization(other);
    createBuffers();
}

bool ElementVBO::rebuildIfNeeded()
{
    const bool wereDirty = buffersDirty();
    const bool built = buildGeometry();
    if (wereDirty)
        deleteVertexArrays();
    return built;
}

void ElementVBO::unbindBuffers(const TRenderState&, bool) { arraysReady = false; }

void ElementVBO::invalidate()
{
    touch();
    restartPositions = false;
    paintFromStart = false;
    paintSteps = 0;
    deforming = false;
    if (paintSwitchedType) {
        dataType = savedDataType;
        paintSwitchedType = false;
    }
    setBuffersDirty(true);
}

int ElementVBO::geometryCount() const { return 0; }

bool ElementVBO::brushStroke(const std::deque<Sculptor*>&, int, int) { return true; }

int ElementVBO::bufferCount() const { return 1; }

bool ElementVBO::isDataType1() const { return getDataType() == 1; }

bool ElementVBO::isDataType2() const { return getDataType() == 2; }

void ElementVBO::setDataType(int type) { dataType = type; }

void ElementVBO::deleteVertexArrays()
{
    for (const auto& [key, name] : vertexArrays)
        glDeleteVertexArrays(1, &name);
    vertexArrays.clear();
}

bool ElementVBO::buffersDirty() const
{
    for (const Shared<VertexBuffer>& buffer : buffers)
        if (buffer->dirty)
            return true;
    return false;
}

void ElementVBO::setBuffersDirty(bool dirty)
{
    for (Shared<VertexBuffer>& buffer : buffers)
        buffer->dirty = dirty;
}

void ElementVBO::createBuffers()
{
    buffers.clear();
    for (int i = 0; i < bufferCount(); ++i)
        buffers.emplace_back(new VertexBuffer);
    vertexArrays.clear();
}

vec3 ElementVBO::smoothedPosition(int) const { return vec3(); }

uint32_t ElementVBO::vertexArrayKey(const TRenderState&, bool) const { return 1; }

int ElementVBO::bindVertexArray(const TRenderState& state, bool objectShader)
{
    const uint32_t key = vertexArrayKey(state, objectShader);
    if (key == 0)
        return -1;
    const auto found = vertexArrays.find(key);
    if (found != vertexArrays.end()) {
        glBindVertexArray(found->second);
        return 1;
    }
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    glBindVertexArray(name);
    vertexArrays.emplace(key, name);
    return 0;
}

// ---- MeshVBO --------------------------------------------------------------------------------

MeshVBO::MeshVBO(int dataType) : ElementVBO(dataType) { createBuffers(); }

int MeshVBO::bufferCount() const { return 6; }

Shader* MeshVBO::shaderFor(const TRenderState&) { return nullptr; }

// ---- CurveVBO -------------------------------------------------------------------------------

CurveVBO::CurveVBO(int dataType) : ElementVBO(dataType) { createBuffers(); }

Shader* CurveVBO::shaderFor(const TRenderState&) { return nullptr; }

} // namespace tav
