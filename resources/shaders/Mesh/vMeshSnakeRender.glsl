// The vertex stage of the mesh programs of snake items: each instance places the element with
// ItemMatrix[instance & 1] before the object's ProjectionModelViewMatrix, its normals with the
// matching ItemNormalMatrix before NormalMatrix.
#define VERTEX_SHADER
#ifdef MESH_PBR
#include ":/shaders/Include/MaterialUtils.h"
#endif
#include ":/shaders/Include/MeshVertexInputs.h"
uniform mat4x3 ItemMatrix[2];
#ifndef RENDER_FAST
uniform mat3 ItemNormalMatrix[2];
#endif

void main()
{
    int item = gl_InstanceID & 1;
    vComponentPatchFace = ComponentPatchFace;
#ifdef MESH_PBR
    DecodeMaterialNormalizedUnsigned(Material, vColorAlpha, vLightThick, vRoughMetal);
#endif
#ifndef RENDER_FAST
    vNormal = NormalMatrix * (ItemNormalMatrix[item] * Normal);
#endif
    gl_Position = ProjectionModelViewMatrix * vec4(ItemMatrix[item] * vec4(Position, 1.0), 1.0);
}
