/*
 * Connects the object menu to the operations that change the scene. Actions that need the view get
 * their target through menuTargetWithView; the others read gObjectMenuTarget directly and leave
 * the null test to themselves or to the operation they call. Small helpers take a replacement
 * function or a pair of flags, so that a conversion entry only picks the result and the scope,
 * single object or hierarchy. Voxelizing chains two operations, conversion to a mesh and then the
 * voxel surface, inside one history group.
 */
#include "OpenGL/ObjectWindow/ObjectMenuActions.h"

#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ObjectWindow/ObjectOperations.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/ViewActions/ReplaceObjectActions.h"
#include "OpenGL/ViewActions/ViewActions.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Gear.h"

namespace tav {

namespace {

// The target and the view an action needs; null when either is missing.
Tool* menuTargetWithView() { return mainView ? gObjectMenuTarget : nullptr; }

void pickIntoToolBox(int32_t kind)
{
    if (Tool* target = menuTargetWithView())
        pickObjectIntoToolBox(*mainView, target, kind);
}

using Replacement = Tool* (*)(GLView&, Tool*, bool);

void replaceSingle(Replacement replace)
{
    Tool* target = menuTargetWithView();
    // A null target fails convertibleTarget, and the target is null whenever mainView is, so this
    // one test also covers the dereference of mainView.
    if (convertibleTarget(target))
        replace(*mainView, target, false);
}

void replaceHierarchy(Replacement replace)
{
    if (Tool* target = menuTargetWithView())
        replace(*mainView, target, true);
}

void replaceWithBodies(bool hierarchy, bool dynamic)
{
    Tool* target = menuTargetWithView();
    // With hierarchy set, the kind of the target is not tested: a plain group can head a ragdoll,
    // while the single form needs a convertible object.
    if (target && (hierarchy || convertibleTarget(target)))
        replaceBiTool(*mainView, target, hierarchy, dynamic);
}

} // namespace

bool convertibleTarget(const Tool* tool) { return tool && (tool->isSDFTool() || tool->element() || tool->isBone()); }

void objectMenuDelete()
{
    if (Tool* target = menuTargetWithView())
        mainView->deleteSelected(target, DeleteKeepingChildren);
}

void objectMenuHide()
{
    // The cast cuts the complement to 16 bits; the mask clears the visible flag and leaves the
    // others as they are. No history command is pushed here.
    if (gObjectMenuTarget)
        gObjectMenuTarget->flags &= uint16_t(~Tool::FlagVisible);
}

void objectMenuShow()
{
    if (gObjectMenuTarget)
        gObjectMenuTarget->flags |= Tool::FlagVisible;
}

void objectMenuPickComponent() { pickIntoToolBox(PickIntoBoxComponent); }
void objectMenuPickPatch() { pickIntoToolBox(PickIntoBoxPatch); }

void objectMenuUnique()
{
    Tool* target = menuTargetWithView();
    if (target && target->element())
        makeElementUnique(*mainView, target, gUniqueTarget);
}

void objectMenuToSprite()
{
    Tool* target = menuTargetWithView();
    if (convertibleTarget(target))
        replaceObjectWithSprite(*mainView, target);
}

void objectMenuToDecal()
{
    Tool* target = menuTargetWithView();
    if (convertibleTarget(target))
        replaceObjectWithDecal(*mainView, target);
}

void objectMenuToMesh() { replaceSingle(replaceObjectElement); }
void objectMenuToClay() { replaceSingle(replaceObjectWithClay); }
void objectMenuToCloth() { replaceSingle(replaceObjectWithCloth); }
void objectMenuToSimCloth() { replaceSingle(replaceObjectWithSimCloth); }
void objectMenuToDynamicBody() { replaceWithBodies(false, true); }
void objectMenuToStaticBody() { replaceWithBodies(false, false); }
void objectMenuHierarchyToMesh() { replaceHierarchy(replaceObjectElement); }
void objectMenuHierarchyToClay() { replaceHierarchy(replaceObjectWithClay); }
void objectMenuHierarchyToCloth() { replaceHierarchy(replaceObjectWithCloth); }
void objectMenuHierarchyToRagdoll() { replaceWithBodies(true, true); }
void objectMenuHierarchyToStaticBodies() { replaceWithBodies(true, false); }

// These four pass the target on unchecked, since the operations test for a null tool themselves.
void objectMenuSubdivide() { subdivideObject(gObjectMenuTarget); }
void objectMenuSharpen() { sharpenElement(gObjectMenuTarget, gSharpenAngle); }
void objectMenuRetopologizeAuto() { retopologizeObject(gObjectMenuTarget, 1); }
void objectMenuRetopologizeManual() { retopologizeObject(gObjectMenuTarget, 0); }

void objectMenuVoxelize()
{
    Tool* target = menuTargetWithView();
    // Nothing to convert leaves no empty step behind.
    if (!convertibleTarget(target))
        return;
    HistoryGroup group("Voxelize");
    // Read before the conversion, because from then on the work continues on the returned tool,
    // not on the target.
    const bool special = target->hasSpecialShader();
    Tool* converted = replaceObjectElement(*mainView, target, false);
    if (!special && converted)
        voxelizeObject(converted);
}

void objectMenuVoxelizeHierarchy()
{
    Tool* target = menuTargetWithView();
    if (!target)
        return;
    HistoryGroup group("Voxelize Hierarchy");
    // The conversion may return null, and then voxelizing is skipped. voxelizeObject itself
    // returns early for a tool with a special shader or without an element.
    if (Tool* converted = replaceObjectElement(*mainView, target, true))
        voxelizeObject(converted);
}

void objectMenuExplode() { explodeObject(gObjectMenuTarget); }

void objectMenuRebuildGear()
{
    if (auto* gear = dynamic_cast<Gear*>(gObjectMenuTarget))
        gear->buildMesh();
}

} // namespace tav
