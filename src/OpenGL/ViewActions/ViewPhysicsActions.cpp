// The physics actions of the view, finished at the release: joints placed between the pressed and
// the hovered object, bodies placed at the ends and jointed to their parents, and the collisions
// between the pressed body and another body, or all others, switched off or on.

#include "OpenGL/ViewActions/ViewActionHandlers.h"

#include "KeyboardState.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/Scene.h"
#include "Scene/ScenePhysics.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/BiTool/BiToolTargets.h"
#include "Scene/Tools/Physics/Constraint.h"

#include <vector>

namespace tav {

namespace {

// One copy of the template joint end under the parent at the pivot.
Tool* addJointEndCopy(Tool* templateEnd, Tool* parent, const mat34& pivot)
{
    const std::vector<Tool*> copies = addObjectsToScene(parent, templateEnd, mat34(), {pivot});
    return copies.empty() ? nullptr : copies.front();
}

// The Tool box's joint end copied at the cursor (every symmetry copy, or only the first), each
// paired with a second end of its kind placed where it is and moved under the hovered object, or
// the scene's top without one ("Add BiTool"). With excludeBodies the two bodies an end pair joins
// no longer collide. Nothing when the Tool box's two-object tool is no joint end.
void pairJointEnds(GLView& view, bool everyCopy, bool excludeBodies)
{
    Tool* box = toolBoxTool();
    if (!box->isConstraint())
        return;
    HistoryGroup group("Add BiTool");
    auto* templateEnd = new Constraint(static_cast<Constraint*>(box)->kind, mat34());
    std::vector<Tool*> ends;
    addObjectsWithHistory(ends, view.currentPick.objectItemsElement[0], box, view.placementBaseTransform,
                          view.symmetryTransforms, view.selectionLevel(false), view.computeToolOptionFlag(), false);
    if (!everyCopy && ends.size() > 1)
        ends.resize(1);
    Tool* hovered = view.secondPick.tool;
    for (Tool* end : ends) {
        Tool* partner = addJointEndCopy(templateEnd, end, mat34());
        if (!partner)
            continue;
        setBiToolTargets(end, partner);
        Scene::instance().changeParent(partner, hovered);
        Tool* first = end->Parent;
        Tool* second = partner->Parent;
        if (excludeBodies && first && second && first->isRigidBody() && second->isRigidBody())
            ScenePhysics::instance().addExclusion(first, second, true);
    }
    deleteObjectWithHistory(templateEnd);
}

// 88: joint ends between the pressed and the hovered object, their bodies kept from colliding
// while Ctrl is held.
void insertJointBetweenPicks(GLView& view)
{
    Tool* box = toolBoxTool();
    if (box && view.currentPick.isUsable() && view.secondPick.isUsable() && box->isBiTool())
        pairJointEnds(view, true, keyboardState.held(KeyControl));
    returnToIdle();
    view.interacting = 0;
}

// 197 … 200 on a pressed rigid body: the collision with the released body, or with every other
// body, switched off or on, as one step.
void changeCollisions(GLView& view, int32_t code)
{
    Tool* pressed = pressedObject(view);
    if (pressed && pressed->isRigidBody()) {
        ScenePhysics& physics = ScenePhysics::instance();
        switch (code) {
        case ActionRemoveCollision:
        case ActionAddCollision: {
            Tool* released = releasedObject(view);
            if (released && released->isRigidBody()) {
                if (code == ActionRemoveCollision)
                    physics.addExclusion(pressed, released, true);
                else
                    physics.removeExclusion(pressed, released, true);
            }
            break;
        }
        case ActionRemoveAllCollisions: {
            HistoryGroup group("Remove All Collisions");
            physics.excludeFromAll(pressed);
            break;
        }
        default: {
            HistoryGroup group("Add All Collisions");
            physics.includeWithAll(pressed);
            break;
        }
        }
        physics.exclusionsApplied = false;
    }
    returnToIdle();
    view.interacting = 0;
}

} // namespace

void placeJointEndsAtEnds(GLView& view) { pairJointEnds(view, false, false); }

void finishPhysicsAction(GLView& view, int32_t code)
{
    if (code == ActionInsertChooseTarget)
        insertJointBetweenPicks(view);
    else
        changeCollisions(view, code);
}

} // namespace tav
