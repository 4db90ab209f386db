// The vertex stage of the clay programs of snake items: each instance places the clay with
// ItemMatrix[instance & 1] before the object's ProjectionModelViewMatrix, its normals with the
// matching ItemNormalMatrix before NormalMatrix.
#define VERTEX_SHADER
#ifdef MESH_PBR
#include ":/shaders/Include/MaterialUtils.h"
#endif
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayCorner.h"
uniform mat4x3 ItemMatrix[2];
#if !defined(RENDER_FAST) && !defined(DEPTH_ONLY)
uniform mat3 ItemNormalMatrix[2];
#endif

void main()
{
    int item = gl_InstanceID & 1;
    setCornerOutputs();
#if !defined(RENDER_FAST) && !defined(DEPTH_ONLY)
    vNormal = NormalMatrix * (ItemNormalMatrix[item] * cornerNormal());
#endif
    gl_Position = ProjectionModelViewMatrix * vec4(ItemMatrix[item] * vec4(cornerPosition(), 1.0), 1.0);
}
