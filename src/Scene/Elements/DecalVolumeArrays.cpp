#include "Scene/Elements/DecalVolumeArrays.h"

#include "OpenGL/OpenGLManager.h"
#include "Scene/Elements/Mesh/Mesh.h"

namespace tav {

namespace {

// The cube's buffers of positions (3 floats) and packed normals (GL_INT_2_10_10_10_REV).
constexpr size_t CUBE_POSITIONS = 0, CUBE_NORMALS = 1;
constexpr GLuint POSITION_ATTRIBUTE = 0, NORMAL_ATTRIBUTE = 1;

void deleteArray(GLuint& name)
{
    if (name == 0)
        return;
    glDeleteVertexArrays(1, &name);
    OpenGLManager::instance().vertexArrayDeleted(name);
    name = 0;
}

} // namespace

DecalVolumeArrays::~DecalVolumeArrays()
{
    for (Layout& layout : layouts)
        deleteArray(layout.name);
}

void DecalVolumeArrays::bind(const Mesh& cube, bool withNormals)
{
    Layout& layout = layouts[withNormals ? 1 : 0];
    const bool current = layout.name != 0 && layout.positions.object == cube.buffers[CUBE_POSITIONS].object
        && (!withNormals || layout.normals.object == cube.buffers[CUBE_NORMALS].object);
    if (current)
        OpenGLManager::instance().bindVertexArray(layout.name);
    else
        remake(layout, cube, withNormals);
}

void DecalVolumeArrays::remake(Layout& layout, const Mesh& cube, bool withNormals)
{
    deleteArray(layout.name);
    glGenVertexArrays(1, &layout.name);
    OpenGLManager::instance().bindVertexArray(layout.name);
    layout.positions = cube.buffers[CUBE_POSITIONS];
    glBindBuffer(GL_ARRAY_BUFFER, layout.positions->id);
    glEnableVertexAttribArray(POSITION_ATTRIBUTE);
    glVertexAttribPointer(POSITION_ATTRIBUTE, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
    layout.normals = withNormals ? cube.buffers[CUBE_NORMALS] : Shared<VertexBuffer>();
    if (withNormals) {
        glBindBuffer(GL_ARRAY_BUFFER, layout.normals->id);
        glEnableVertexAttribArray(NORMAL_ATTRIBUTE);
        glVertexAttribPointer(NORMAL_ATTRIBUTE, 4, GL_INT_2_10_10_10_REV, GL_TRUE, 0, nullptr);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

} // namespace tav
