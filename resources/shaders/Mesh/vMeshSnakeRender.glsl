// The vertex stage of the mesh programs of snake items: each instance places the element with
// ItemMatrix[instance & 1] before the object's ProjectionModelViewMatrix, its normals with the
// matching ItemNormalMatrix before NormalMatrix. Attribute locations as in vMeshRender.
#define VERTEX_SHADER
uniform mat4 ProjectionModelViewMatrix;
uniform mat4x3 ItemMatrix[2];
layout(location = 0) in vec3 Position;
layout(location = 1) in ivec3 ComponentPatchFace;
flat out ivec3 vComponentPatchFace;

#ifdef MESH_PBR
#include ":/shaders/Include/MaterialUtils.h"
layout(location = 2) in uvec4 Material;
out vec4 vColorAlpha;
out vec4 vLightThick;
out vec2 vRoughMetal;
#endif

#ifndef RENDER_FAST
uniform mat3 NormalMatrix;
uniform mat3 ItemNormalMatrix[2];
#ifdef MESH_PBR
layout(location = 3) in vec3 Normal;
#else
layout(location = 2) in vec3 Normal;
#endif
out vec3 vNormal;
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
