#pragma once

// The scenes the start window builds in code from primitive meshes: a Clay sphere, plane or cube to
// sculpt, a grid of spheres across roughness and metalness, and boxes falling onto a floor. Each is
// added to the scene through the grouped edits, so it joins whatever the scene holds; every object
// gets the default material.

#include <vector>

namespace tav {

class Tool;

enum class SculptShape { Sphere, Plane, Cube };

// One Clay object at the origin, scaled 0.8.
Tool* addSculptScene(SculptShape shape);
// 49 spheres on a 7 × 7 grid in y = 0, metalness growing along +x and roughness along -z, in grid
// order (x outer, z inner).
std::vector<Tool*> addMaterialGrid();
// A static floor box with 100 dynamic boxes above it as its children; the floor comes first.
std::vector<Tool*> addFallingBoxes();

} // namespace tav
