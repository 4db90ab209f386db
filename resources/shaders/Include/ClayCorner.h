// The vertex stage inputs of the clay render programs: one corner per vertex, (packed vertex,
// packed half-edge ending at it inside the face), fetched from the mirror textures. Declares the
// outputs of Include/MeshVertexInputs.h, which the mesh fragment stage reads. The including
// program includes ClayRecords.h first, and MaterialUtils.h too with MESH_PBR.
uniform mat4 ProjectionModelViewMatrix;
uniform sampler2D Positions;
uniform isampler2D EdgesHalfFaceStart;
uniform isampler2D FacesEdgeComponentPatch;
layout(location = 0) in ivec2 Corner;

#ifndef DEPTH_ONLY
flat out ivec3 vComponentPatchFace;
#endif
#ifdef MESH_PBR
uniform usampler2D EdgesMaterial;
out vec4 vColorAlpha;
out vec4 vLightThick;
out vec2 vRoughMetal;
#endif
#if !defined(RENDER_FAST) && !defined(DEPTH_ONLY)
uniform mat3 NormalMatrix;
uniform sampler2D EdgesNormal;
out vec3 vNormal;
#endif

vec3 cornerPosition() { return texelFetch(Positions, texel(uint(Corner.x)), 0).xyz; }

#if !defined(RENDER_FAST) && !defined(DEPTH_ONLY)
vec3 cornerNormal() { return texelFetch(EdgesNormal, texel(uint(Corner.y)), 0).xyz; }
#endif

// Everything but the position and the normal: ids and, with MESH_PBR, the corner's material.
void setCornerOutputs()
{
#ifndef DEPTH_ONLY
    uint face = NOFLAGS(recordWords4(EdgesHalfFaceStart, uint(Corner.y)).y);
    ivec3 componentPatch = texelFetch(FacesEdgeComponentPatch, texel(face), 0).xyz;
    ivec2 faceTexel = texel(face);
    int faceIndex = faceTexel.y * textureSize(FacesEdgeComponentPatch, 0).x + faceTexel.x;
    vComponentPatchFace = ivec3(componentPatch.y, componentPatch.z, faceIndex);
#endif
#ifdef MESH_PBR
    uvec4 words = texelFetch(EdgesMaterial, texel(uint(Corner.y)), 0);
    DecodeMaterialNormalizedUnsigned(words, vColorAlpha, vLightThick, vRoughMetal);
#endif
}
