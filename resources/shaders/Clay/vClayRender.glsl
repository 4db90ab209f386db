// The vertex stage of the clay render programs: each corner's position, corner normal, ids and
// (MESH_PBR) corner material come from the GPU mirror (Include/ClayCorner.h).
#define VERTEX_SHADER
#ifdef MESH_PBR
#include ":/shaders/Include/MaterialUtils.h"
#endif
#include ":/shaders/Include/ClayRecords.h"
#include ":/shaders/Include/ClayCorner.h"

void main()
{
    setCornerOutputs();
#if !defined(RENDER_FAST) && !defined(DEPTH_ONLY)
    vNormal = NormalMatrix * cornerNormal();
#endif
    gl_Position = ProjectionModelViewMatrix * vec4(cornerPosition(), 1.0);
}
