// The uniforms and outputs of the attribute-less shape vertex stages (boxes, revolved profiles), as
// the mesh render fragment stage reads them: DEPTH_ONLY computes the clip position alone, RENDER_FAST
// no normal.
uniform mat4 ProjectionModelViewMatrix;
#ifndef RENDER_FAST
uniform mat3 NormalMatrix;
out vec3 vNormal;
#endif
#ifndef DEPTH_ONLY
flat out ivec3 vComponentPatchFace;
#endif
