// The vertex stage of the mesh render programs.
#define VERTEX_SHADER
#ifdef MESH_PBR
#include ":/shaders/Include/MaterialUtils.h"
#endif
#include ":/shaders/Include/MeshVertexInputs.h"

void main()
{
    vComponentPatchFace = ComponentPatchFace;
#ifdef MESH_PBR
    DecodeMaterialNormalizedUnsigned(Material, vColorAlpha, vLightThick, vRoughMetal);
#endif
#ifndef RENDER_FAST
    vNormal = NormalMatrix * Normal;
#endif
    gl_Position = ProjectionModelViewMatrix * vec4(Position, 1.0);
}
