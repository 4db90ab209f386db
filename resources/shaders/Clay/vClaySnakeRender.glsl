// The vertex stage of the clay programs of snake items: each instance bends the clay along the
// snake's axis (SnakeCode.h) before the object's ProjectionModelViewMatrix, its normals before
// NormalMatrix.
#define VERTEX_SHADER
#ifdef MESH_PBR
#include ":/shaders/Include/MaterialUtils.h"
#endif
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayCorner.h"
#include ":/shaders/Include/SnakeUtils.h"
#include ":/shaders/Include/SnakeCode.h"

void main()
{
    setCornerOutputs();
    vec3 position;
    vec3 normal;
#if !defined(RENDER_FAST) && !defined(DEPTH_ONLY)
    snakeSkin(cornerPosition(), cornerNormal(), gl_InstanceID, position, normal);
    vNormal = NormalMatrix * normal;
#else
    snakeSkin(cornerPosition(), vec3(0.0, 0.0, 1.0), gl_InstanceID, position, normal);
#endif
    gl_Position = ProjectionModelViewMatrix * vec4(position, 1.0);
}
