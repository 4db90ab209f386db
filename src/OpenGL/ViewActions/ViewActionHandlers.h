#pragma once

// The families of object actions that the view's release step hands on, each in a file of its own.
// Each finishes the action of its codes at the release and returns the view to idle (82).

#include "Math/Matrix3.h"

#include <cstdint>
#include <vector>

namespace tav {

class Element;
class GLView;
class Mesh;
class Tool;

// The active code becomes idle (82).
void returnToIdle();
// The picked tool of the press, when the press found something an object action accepts.
Tool* pressedObject(const GLView& view);
// The fresh object pick under the pointer, into the view's second pick; its tool when it hit one.
Tool* releasedObject(GLView& view);

// What one release's insertion made, for the post step that combines it with the pressed object.
struct InsertedObjects {
    std::vector<Tool*> tools;
    // This release's insert opened "Add Objects CSG", which the post step closes.
    bool csgGroupOpen = false;
};

// Boolean, voxel and CSG combinations of the pressed and the released object, and the placements
// that combine what they insert (ViewBooleanActions.cpp, 166 … 196).
void finishBooleanAction(GLView& view, int32_t code, bool release, InsertedObjects& inserted);
// After every release: the objects a combining placement (169 … 196) inserted are combined.
void combineInsertedObjects(GLView& view, InsertedObjects& inserted);

// The voxel Boolean the voxel actions combine with (voxelBoolean); replaceable, so that tests can
// see what the actions ask of it.
using VoxelBooleanFunction = Mesh* (*)(Element* a, Element* b, const mat34& placementA, const mat34& placementB,
                                       double voxelSize, int operation, int componentA, int componentB);
extern VoxelBooleanFunction viewVoxelBoolean;

// Duplicate, distribute on a surface and the captures (ViewDuplicateActions.cpp: 104, 105, 139,
// 165), and the physics actions below (88, 197 … 200).
void finishDuplicateAction(GLView& view, int32_t code, bool release);

// The joints and collisions of the view (ViewPhysicsActions.cpp): joint ends between the pressed
// and the hovered object (88), the collision of the pressed body with the released one or with all
// others switched off or on (197 … 200).
void finishPhysicsAction(GLView& view, int32_t code);
// PlaceEnds with a joint end in the Tool box: its first copy at the cursor paired with a second
// end on the hovered object ("Add BiTool").
void placeJointEndsAtEnds(GLView& view);

// The captures of a dragged rectangle's depth (ViewCaptureActions.cpp): a Clay relief for the Tool
// box (104) or the stamp alpha (105).
void finishCaptureAction(GLView& view, int32_t code);

// Insert, place, paint, multiply, draw and the draw picks (ViewInsertActions.cpp: 87, 91 … 97),
// and the insertion of the combining placements (169 … 174, 182 … 196).
void finishInsertAction(GLView& view, int32_t code, bool release, InsertedObjects& inserted);

// Mirror, align and the transform matches (ViewMatchActions.cpp: 113, 122, 146, 151 … 158).
void finishMatchAction(GLView& view, int32_t code, bool release);

// The released object into the tool box (ViewPickActions.cpp: 100).
void finishPickAction(GLView& view, bool release);

} // namespace tav
