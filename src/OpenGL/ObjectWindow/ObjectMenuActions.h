#pragma once

// The deferred actions of the object parameter window and the outliner's rows: plain functions for
// the UI action queue, each run after the frame on gObjectMenuTarget (GuiState.h) with the values
// the window left in gUniqueTarget and gSharpenAngle. Each does nothing without a target or
// without the main view it needs.

namespace tav {

class Tool;

// An SDF tool, a tool carrying an element, or a bone: what the single-object conversions take.
bool convertibleTarget(const Tool* tool);

void objectMenuDelete();
void objectMenuHide();
void objectMenuShow();
void objectMenuPickComponent();
void objectMenuPickPatch();
// Only for a tool that has an element: the part gUniqueTarget names becomes its own.
void objectMenuUnique();
// The conversions of a single object first check convertibleTarget; the hierarchy forms do not.
void objectMenuToSprite();
void objectMenuToDecal();
void objectMenuToMesh();
void objectMenuToClay();
void objectMenuToCloth();
void objectMenuToSimCloth();
void objectMenuToDynamicBody();
void objectMenuToStaticBody();
void objectMenuHierarchyToMesh();
void objectMenuHierarchyToClay();
void objectMenuHierarchyToCloth();
void objectMenuHierarchyToRagdoll();
void objectMenuHierarchyToStaticBodies();
void objectMenuSubdivide();
void objectMenuSharpen();
void objectMenuRetopologizeAuto();
void objectMenuRetopologizeManual();
// Group "Voxelize": the object converted to a mesh and, unless it has a special shader, that mesh
// voxelized.
void objectMenuVoxelize();
// Group "Voxelize Hierarchy": the hierarchy converted to a mesh, then voxelized.
void objectMenuVoxelizeHierarchy();
void objectMenuExplode();
// The target gear's mesh built again from its parameters.
void objectMenuRebuildGear();

} // namespace tav
