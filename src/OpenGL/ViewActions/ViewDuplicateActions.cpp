// The duplicate, distribute and capture actions of the view, finished at the release: a copy of
// the pressed object dropped onto another, copies of the Tool box's tool on every face of the
// pressed object remeshed, the captures (ViewCaptureActions.cpp) and the physics actions
// (ViewPhysicsActions.cpp).

#include "OpenGL/ViewActions/ViewActionHandlers.h"

#include "Math/DirectionFrames.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/Remesher.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"

#include <deque>
#include <memory>

namespace tav {

namespace {

// 139: a copy of the pressed object at its very placement ("Duplicate"), moved under the released
// object keeping its place in the world; over the pressed object itself it stays beside it.
void duplicateOntoReleased(GLView& view)
{
    Tool* source = pressedObject(view);
    Tool* target = releasedObject(view);
    if (!source || !target)
        return;
    HistoryGroup group("Duplicate");
    const std::vector<Tool*> copies =
        addObjectsToScene(source->Parent, source, mat34InverseOrIdentity(source->pivot), {source->pivot});
    if (target != source && !copies.empty())
        Scene::instance().changeParent(copies.front(), target);
}

// 165: the pressed object remeshed by the external remesher; a copy of the Tool box's tool under
// it on every face of the new mesh, at the face's centroid with its axis along the face's normal
// ("Distribute Objects"). Without a new mesh nothing changes (the remesher has said why).
void distributeOnSurface(GLView& view)
{
    Tool* pressed = view.currentPick.tool;
    if (!pressed)
        return;
    const std::unique_ptr<Mesh> mesh(remeshWithInstantMeshes(pressed, true));
    if (!mesh) {
        returnToIdle();
        return;
    }
    HistoryGroup group("Distribute Objects");
    const mat34 N = mesh->normalizationMatrix(1.0);
    const std::deque<dvec3> normals = mesh->computeFaceNormals();
    std::vector<mat34>& placements = view.symmetryTransforms;
    placements.clear();
    size_t k = 0;
    for (const MeshFace& face : mesh->faces) {
        if (!face.active())
            continue;
        mat34 placement = toMat34(basisFromAxis(normals[k++]), dvec3(mesh->faceCentroid(face)));
        mat34MulAssign(placement, N);
        placements.push_back(placement);
    }
    const ToolView* box = toolViewOfKind(ToolViewTool);
    addObjectsToScene(pressed, toolBoxTool(), box ? scaledFrameToMatrix(box->camera) : mat34(), placements);
    returnToIdle();
}

} // namespace

void finishDuplicateAction(GLView& view, int32_t code, bool release)
{
    if (!release)
        return;
    switch (code) {
    case ActionDuplicate: duplicateOntoReleased(view); break;
    case ActionDistributeOnSurface: distributeOnSurface(view); break;
    case ActionCaptureMesh:
    case ActionCaptureAlpha: finishCaptureAction(view, code); break;
    default: finishPhysicsAction(view, code); break;
    }
}

} // namespace tav
