// The frame's hover pick: what the current action looks at under the pointer before the frame's
// input is dispatched.

#include "OpenGL/View/GLView.h"

#include "OpenGL/Input/TouchState.h"
#include "OpenGL/View/VRStruct.h"
#include "Scene/Base/Action.h"
#include "Scene/Scene.h"

namespace tav {

namespace {

// Insertions that pick an object while they run, unless the view drags relative to its pick.
bool picksObjectWhileInserting(int32_t code)
{
    return code == ActionInsert || code == ActionMultiply || code == 169 || code == 170 || (code >= 182 && code <= 186);
}

// Actions whose second point is a placement pick.
bool picksPlacement(int32_t code)
{
    return code == ActionInsertChooseTarget || code == ActionPlaceCenter || code == ActionPlaceEnds
        || code == ActionDraw || (code >= 171 && code <= 174) || (code >= 187 && code <= 196);
}

// Object drags that move the pick freely at its depth.
bool dragsFreely(int32_t code)
{
    return code == ActionPose || code == ActionObjectRotate || code == ActionObjectScale || code == ActionRotateScale;
}

} // namespace

bool GLView::updateHover()
{
    const bool pointerInView = !touchState.touchActive && isMouseInside();
    if (!pointerInView && !VR_STRUCT::instance().pointsIntoScene())
        return false;
    const int32_t action = ActStruct::instance().current;
    if (action <= LAST_ELEMENT_ACTION) {
        componentHover = 0;
        pickComponent(!interacting, true);
        return false;
    }
    if (!isObjectAction(action))
        return false;
    if (!interacting) {
        // A drawn stroke keeps its picks until it builds its object.
        if (action == ActionDraw && !gesture.hasNoStrokes())
            return false;
        updatePickedObject(nullptr);
        if (action == ActionBase && Scene::instance().pickedTool)
            Scene::instance().instanceChain(currentPick.objectItemsElement[0], chainTools, chainTransforms,
                                            chainLevels);
        return false;
    }
    if (picksObjectWhileInserting(action) && insertionDragMode != 1) {
        updatePickedObject(nullptr);
    } else if (picksObjectWhileInserting(action) || action == ActionInsertPaint) {
        if (interacting == 1) {
            interacting = 2;
            updatePickedObject(nullptr);
        } else {
            updatePickedObject(&currentPick);
        }
    } else if (picksPlacement(action)) {
        updatePlacementPick();
    } else {
        pick(currentPick, dragsFreely(action) ? PickFreeDrag : drawProjection, &currentPick);
    }
    return false;
}

void GLView::updatePickedObject(const ViewPick* previous) { pick(currentPick, PickObject, previous); }

bool GLView::updatePlacementPick() { return false; }

} // namespace tav
