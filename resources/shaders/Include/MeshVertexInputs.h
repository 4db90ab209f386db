// The attributes and outputs of the mesh vertex stages. Attribute locations follow the element
// layouts: 0 position, 1 component/patch/face, then with MESH_PBR the packed material at 2 and the
// normal at 3, else the normal at 2; RENDER_FAST reads no normal. With MESH_PBR the including
// program includes MaterialUtils.h first, to decode the material.
uniform mat4 ProjectionModelViewMatrix;
layout(location = 0) in vec3 Position;
layout(location = 1) in ivec3 ComponentPatchFace;
flat out ivec3 vComponentPatchFace;

#ifdef MESH_PBR
layout(location = 2) in uvec4 Material;
out vec4 vColorAlpha;
out vec4 vLightThick;
out vec2 vRoughMetal;
#endif

#ifndef RENDER_FAST
uniform mat3 NormalMatrix;
#ifdef MESH_PBR
layout(location = 3) in vec3 Normal;
#else
layout(location = 2) in vec3 Normal;
#endif
out vec3 vNormal;
#endif
