#pragma once

// Named scenes to save: small trees, rings, shared meshes. Plain code without the test framework,
// so that the fuzzing seed corpus is written from the same scenes.

#include "Math/Matrix3.h"
#include "Memory/Shared.h"

namespace tav {
class Element;
class Mesh;
class Scene;
class Tool;
} // namespace tav

namespace tav::test {

// A translation by (x, y, z).
mat34 translation(double x, double y, double z);
// A plain tool carrying the element, placed at a distinct spot with distinct attributes.
Tool* distinctTool(int seed, const Shared<Element>& element = Shared<Element>());
// root -> a (-> b (-> c), d), e: five tools, three levels.
void addNestedTools(Scene& scene);
// Three tools under the root linked into one ring.
void addRingOfThree(Scene& scene);
// A closed quad mesh: a cube of six quads, finished, data type given.
Mesh* cubeMesh(int dataType = 0);
// A cube tool under the root, then two tools under it sharing one more cube.
void addMeshTools(Scene& scene);
// Tools carrying curves of every record variant: an oriented open chain with materials, a ring of
// corners with values, and a plain chain.
void addCurveTools(Scene& scene);

} // namespace tav::test
