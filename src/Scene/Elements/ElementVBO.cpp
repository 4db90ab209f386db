/*
 * Keeps an element's vertex buffers and the GL vertex arrays that read them, and gets both ready
 * for a draw. prepareVertexArray builds the geometry, finds or creates the vertex array for the
 * draw's key and, for a new one, records the attribute layout in it; arraysReady then lets further
 * draws skip the binding until unbindBuffers clears it. The arrays belong to one data type and one
 * set of buffers, so a change of either discards them.
 */
#include "Scene/Elements/ElementVBO.h"

#include "OpenGL/Device/OpenGLManager.h"

namespace tav {

// ---- ElementVBO -----------------------------------------------------------------------------

ElementVBO::ElementVBO(int dataType) : dataType(dataType), arraysDataType(dataType) { createBuffers(); }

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

// The other element's vertex arrays are not taken over: each element deletes the names it holds,
// so a shared name would be deleted twice. With arraysReady false, the next draw binds an array of
// this element's own.
void ElementVBO::copyLayerFields(const ElementVBO& other)
{
    deforming = other.deforming;
    strokeDraws = other.strokeDraws;
    paintSteps = other.paintSteps;
    restartPositions = other.restartPositions;
    paintFromStart = other.paintFromStart;
    paintSwitchedType = other.paintSwitchedType;
    savedDataType = other.savedDataType;
    dataType = other.dataType;
    arraysDataType = other.dataType;
    buffers = other.buffers;
    arraysReady = false;
    drawVertices = other.drawVertices;
}

ElementVBO::~ElementVBO() { deleteVertexArrays(); }

int ElementVBO::getDataType() const { return dataType; }

void ElementVBO::changed(int)
{
    touch();
    // Goes before createBuffers, which clears the map without deleting the GL names.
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
    // Read before the build, which may clear the flags. Dirty buffers cost the vertex arrays even
    // when the build fails.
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
    strokeDraws = 0;
    // Gives back the data type from before painting; bindVertexArray then sees that it differs
    // from arraysDataType and drops the arrays made for the other one.
    if (paintSwitchedType) {
        dataType = savedDataType;
        paintSwitchedType = false;
    }
    setBuffersDirty(true);
}

int ElementVBO::geometryCount() const { return 0; }

int ElementVBO::bufferCount() const { return 1; }

bool ElementVBO::isDataType1() const { return getDataType() == 1; }

bool ElementVBO::isDataType2() const { return getDataType() == 2; }

void ElementVBO::setDataType(int type) { dataType = type; }

// Elements without vertex arrays may outlive the GL state cache (scene copies freed at exit), so
// the cache is reached only when there is something to delete.
void ElementVBO::deleteVertexArrays()
{
    for (const auto& [key, name] : vertexArrays)
        OpenGLManager::instance().deleteVertexArray(name);
    vertexArrays.clear();
    arraysDataType = dataType;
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

// During the ElementVBO constructor bufferCount is the base's, 1, as the derived part does not
// exist yet. MeshVBO therefore calls this again in its own constructor to get its 6 buffers.
void ElementVBO::createBuffers()
{
    buffers.clear();
    for (int i = 0; i < bufferCount(); ++i)
        buffers.emplace_back(new VertexBuffer);
    vertexArrays.clear();
}

vec3 ElementVBO::smoothedPosition(int) const { return vec3(); }

uint32_t ElementVBO::vertexArrayKey(const TRenderState&, bool) const { return 1; }

// Answers 1 for a known array, 0 for a new one that is bound but has no attributes yet, and -1
// when the key is 0 and nothing is bound.
int ElementVBO::bindVertexArray(const TRenderState& state, bool objectShader)
{
    const uint32_t key = vertexArrayKey(state, objectShader);
    if (key == 0)
        return -1;
    if (arraysDataType != dataType)
        deleteVertexArrays();
    OpenGLManager& cache = OpenGLManager::instance();
    const auto found = vertexArrays.find(key);
    if (found != vertexArrays.end()) {
        cache.bindVertexArray(found->second);
        return 1;
    }
    GLuint name = 0;
    glGenVertexArrays(1, &name);
    cache.bindVertexArray(name);
    vertexArrays.emplace(key, name);
    return 0;
}

namespace {

struct AttributeFormat {
    int buffer;
    GLint components;
    GLenum type;
    bool integer;
    bool normalized;
};

// By ElementVBO::Attribute.
constexpr AttributeFormat ATTRIBUTE_FORMATS[] = {
    {0, 3, GL_FLOAT, false, false},
    {1, 4, GL_INT_2_10_10_10_REV, false, true},
    {2, 3, GL_INT, true, false},
    {3, 4, GL_UNSIGNED_INT, true, false},
};

} // namespace

void bindAttributeLayout(const std::deque<Shared<VertexBuffer>>& buffers, const ElementVBO::AttributeLayout& layout)
{
    for (GLuint location = 0; location < layout.size(); ++location) {
        if (layout[location] == ElementVBO::NoAttribute)
            continue;
        const AttributeFormat& f = ATTRIBUTE_FORMATS[layout[location]];
        glBindBuffer(GL_ARRAY_BUFFER, buffers[size_t(f.buffer)]->id);
        glEnableVertexAttribArray(location);
        // Integer attributes reach the shader unconverted; the other call delivers floats, with
        // `normalized` mapping the packed signed parts to -1 … 1.
        if (f.integer)
            glVertexAttribIPointer(location, f.components, f.type, 0, nullptr);
        else
            glVertexAttribPointer(location, f.components, f.type, f.normalized ? GL_TRUE : GL_FALSE, 0, nullptr);
    }
    // The vertex array has already recorded the buffer of each attribute, so unbinding here loses
    // nothing.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

bool ElementVBO::prepareVertexArray(const TRenderState& state, bool objectShader, const AttributeLayout& layout)
{
    if (!buildGeometry())
        return false;
    // The state, shader and layout are not looked at again here, so unbindBuffers must come before
    // a draw that needs a different array.
    if (arraysReady)
        return true;
    const int rc = bindVertexArray(state, objectShader);
    if (rc == 0)
        bindAttributeLayout(buffers, layout);
    arraysReady = rc >= 0;
    return arraysReady;
}

// ---- MeshVBO --------------------------------------------------------------------------------

MeshVBO::MeshVBO(int initialDataType) : ElementVBO(initialDataType) { createBuffers(); }

int MeshVBO::bufferCount() const { return 6; }

// ---- CurveVBO -------------------------------------------------------------------------------

CurveVBO::CurveVBO(int initialDataType) : ElementVBO(initialDataType) { createBuffers(); }

} // namespace tav
