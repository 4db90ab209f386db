#pragma once

// Operations on one object that the viewport's shortcuts and object menu run, each one undo step.
// A null tool changes nothing.

namespace tav {

class Tool;

// Replaces a group or an array-like object by its parts, placed under its parent by its pivot
// (group "Explode Object"). A tool without parts leaves no history entry.
void explodeObject(Tool* tool);
// Rebuilds the object's mesh by the external remesher, automatically (1) or with its window (0)
// (group "Retopologize"); a Clay stays a Clay and a Cloth a Cloth. Without a known remesher or a
// result nothing changes and nothing is recorded.
void retopologizeObject(Tool* tool, int automatic);
// A mesh marks its edges above the angle sharp (not recorded); Clay and Cloth are subdivided as by
// subdivideObject. Asks for a redraw.
void sharpenElement(Tool* tool, float angle);
// Subdivides the object: a bone structure gets a bone in the middle of every link, a mesh, clay,
// cloth or curve one subdivision step, a swept shape the chosen curve, or both outside the sculpt
// actions. Asks for a redraw.
void subdivideObject(Tool* tool);
// Gives the object the voxel surface of its element at its voxel size (group "Voxelize"); a Clay
// stays a Clay and a Cloth a Cloth. Not for SDF tools.
void voxelizeObject(Tool* tool);

} // namespace tav
