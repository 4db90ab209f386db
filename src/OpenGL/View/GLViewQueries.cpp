// The view's small queries that the frame render, picking, the interaction code and the widget
// ask many times per frame, and the small render operations beside them.

#include "OpenGL/View/GLView.h"

#include "KeyboardState.h"
#include "OpenGL/Device/ObjectIdFlags.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Input/PointerState.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/Action.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Tool.h"

namespace tav {

// Both ranges are half-open: with Width 800, x = 799.5 is inside and x = 800 is outside. Either
// flag gives false whatever the position.
bool GLView::isMouseInside() const
{
    if (focusLost || pointerElsewhere)
        return false;
    const vec2 p = pointerState.current;
    return p.x >= 0 && p.x < float(Width) && p.y >= 0 && p.y < float(Height);
}

// InsertIntoWorld is never returned unchanged: it comes back as InsertIntoScene, while force
// overrides the current level altogether.
int32_t GLView::selectionLevel(bool force) const
{
    if (force)
        return InsertIntoParent;
    return insertionLevel == InsertIntoWorld ? InsertIntoScene : insertionLevel;
}

// transformPickedObject compares this with 0 to choose between the tool's local matrix and its
// pivot.
int32_t GLView::pickLevel() const { return insertionLevel != InsertIntoWorld ? transformFrame : WorldFrame; }

bool GLView::computeToolOptionFlag()
{
    // During an interaction the last stored answer stands, so pressing or releasing Alt in
    // mid-drag cannot change which objects follow.
    if (interacting)
        return linkedOption;
    bool linked = keyboardState.held(KeyAlt) && !menuOpen && !linkedOptionBlock;
    const Tool* picked = Scene::instance().pickedTool;
    // The exclusive or inverts Alt for a marked tool under rotation: without Alt the result is
    // true, with Alt it is false.
    if (currentPick.hit && picked)
        linked ^= (picked->flags & Tool::FlagGearMark) && ActStruct::instance().current == ActionObjectRotate;
    linkedOption = linked;
    return linked;
}

bool GLView::usesAlternateVisual() const
{
    if (!transparentContent[0])
        return false;
    // While text is being typed, L is a character and must not switch the visual.
    if (keyboardState.guiTextInput)
        return true;
    return !(keyboardState.held('L') && !keyboardState.held(KeyShift));
}

// Groups other than the two handled here leave masks untouched, so the caller's earlier contents
// survive.
void GLView::highlightIdMasks(int32_t tag, const std::array<int32_t, 4>& ids, const std::array<int32_t, 3>& component,
                              IdMasks& masks)
{
    const ActStruct& act = ActStruct::instance();
    const int32_t group = act.actionGroup();
    if (group == GroupAssemble) {
        const bool wholeGroups = Rendering::instance().Groups;
        // Each zero mask word is paired with a zero reference word; with wholeGroups on, ids[1]
        // therefore drops out of both.
        masks.objectMask = {tag, wholeGroups ? 0 : -1, 0, 0};
        masks.objectReference = {tag, wholeGroups ? 0 : ids[1], 0, 0};
        masks.componentMask = {};
        masks.componentReference = {};
    } else if (group == GroupSculpt) {
        // Sculpting selects by ids[3] alone, so tag has no effect in this branch.
        masks.objectMask = {0, 0, 0, -1};
        masks.objectReference = {0, 0, 0, ids[3]};
        switch (act.selectionLevel) {
        case SelectPatch:
            masks.componentMask = {-1, -1, 0, 0};
            masks.componentReference = {component[0], component[1], 0, 0};
            break;
        case SelectComponent:
            masks.componentMask = {-1, 0, 0, 0};
            masks.componentReference = {component[0], 0, 0, 0};
            break;
        case SelectElement:
            // Clearing both removes component values left by an earlier call on the same masks.
            masks.componentMask = {};
            masks.componentReference = {};
            break;
        default: // SelectAllPatches: the caller's component masks stand
            break;
        }
    }
}

void GLView::selectedIdMasks(const std::array<int32_t, 4>& ids, const std::array<int32_t, 3>& component, IdMasks& masks)
{
    highlightIdMasks(SELECTED_ID, ids, component, masks);
}

void GLView::highlightedIdMasks(const std::array<int32_t, 4>& ids, const std::array<int32_t, 3>& component,
                                IdMasks& masks)
{
    highlightIdMasks(HIGHLIGHTED_ID, ids, component, masks);
}

// Reads the shared pointerState, so the answer does not depend on a view.
bool anyButtonReleased() { return buttonChanges(pointerState).wentUp; }

} // namespace tav
