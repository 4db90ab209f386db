/*
 * Keeps up to two vertex arrays, one per attribute layout, and binds the one asked for. bind
 * compares the buffers an array was made over with the cube's current ones, then either rebinds it
 * or has remake delete, generate and fill it. Both routes leave the array bound, and the
 * destructor deletes those that were made.
 */
#include "Scene/Elements/DecalVolumeArrays.h"

#include "OpenGL/Device/OpenGLManager.h"
#include "Scene/Elements/Mesh/Mesh.h"

namespace tav {

namespace {

// The cube's buffers of positions and packed normals, at attributes 0 and 1.
constexpr size_t CUBE_POSITIONS = 0, CUBE_NORMALS = 1;
constexpr ElementVBO::AttributeLayout DECAL_LAYOUTS[2] = {
    {ElementVBO::Position, ElementVBO::NoAttribute, ElementVBO::NoAttribute, ElementVBO::NoAttribute},
    {ElementVBO::Position, ElementVBO::Normal, ElementVBO::NoAttribute, ElementVBO::NoAttribute},
};

void deleteArray(GLuint& name)
{
    if (name == 0)
        return;
    OpenGLManager::instance().deleteVertexArray(name);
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
    // Comparing objects is enough because the layout still holds its old buffers, so a replacement
    // cannot sit at the same address.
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
    // Bound before the attributes are set, since GL records them in the bound array.
    OpenGLManager::instance().bindVertexArray(layout.name);
    layout.positions = cube.buffers[CUBE_POSITIONS];
    layout.normals = withNormals ? cube.buffers[CUBE_NORMALS] : Shared<VertexBuffer>();
    bindAttributeLayout(cube.buffers, DECAL_LAYOUTS[withNormals ? 1 : 0]);
}

} // namespace tav
