// The vertex stage of the mesh programs of snake items: each instance bends the element along the
// snake's axis (SnakeCode.h) before the object's ProjectionModelViewMatrix, its normals before
// NormalMatrix.
#define VERTEX_SHADER
#ifdef MESH_PBR
#include ":/shaders/Include/MaterialUtils.h"
#endif
#include ":/shaders/Include/MeshVertexInputs.h"
#include ":/shaders/Include/SnakeUtils.h"
#include ":/shaders/Include/SnakeCode.h"

void main()
{
    vComponentPatchFace = ComponentPatchFace;
#ifdef MESH_PBR
    DecodeMaterialNormalizedUnsigned(Material, vColorAlpha, vLightThick, vRoughMetal);
#endif
    vec3 position;
    vec3 normal;
#ifndef RENDER_FAST
    snakeSkin(Position, Normal, gl_InstanceID, position, normal);
    vNormal = NormalMatrix * normal;
#else
    snakeSkin(Position, vec3(0.0, 0.0, 1.0), gl_InstanceID, position, normal);
#endif
    gl_Position = ProjectionModelViewMatrix * vec4(position, 1.0);
}
