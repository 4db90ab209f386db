#pragma once

// The families of object actions that the view's release step hands on, each in a file of its own.
// Each finishes the action of its codes at the release and returns the view to idle (82); until a
// family exists its actions end there without changing anything.

#include <cstdint>
#include <vector>

namespace tav {

class GLView;
class Tool;

// Boolean, voxel and CSG combinations of the pressed and the released object, and the placements
// that combine what they insert (ViewBooleanActions.cpp, 166 … 196).
void finishBooleanAction(GLView& view, int32_t code, bool release, std::vector<Tool*>& inserted);
// After every release: the objects a combining placement (169 … 196) inserted are combined.
void combineInsertedObjects(GLView& view, std::vector<Tool*>& inserted);

// Duplicate, distribute on a surface, collision changes and the captures (ViewDuplicateActions.cpp:
// 88, 104, 105, 139, 165, 197 … 200).
void finishDuplicateAction(GLView& view, int32_t code, bool release);

// Insert, place, paint, multiply, draw and the draw picks (ViewInsertActions.cpp: 87, 91 … 97).
void finishInsertAction(GLView& view, int32_t code, bool release, std::vector<Tool*>& inserted);

// Mirror, align and the transform matches (ViewMatchActions.cpp: 113, 122, 146, 151 … 158).
void finishMatchAction(GLView& view, int32_t code, bool release);

// The released object into the tool box (ViewPickActions.cpp: 100).
void finishPickAction(GLView& view, bool release);

} // namespace tav
