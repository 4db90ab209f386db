#pragma once

// What the primitive builders share: adding tables of points and faces, rows of sharp marks, and
// the rings of points around the z axis.

#include "Scene/Elements/Mesh/Mesh.h"

#include <memory>
#include <vector>

namespace tav::mesh_primitives {

using FaceList = std::vector<std::vector<int>>;

// A row of sharp marks written as in the tables, one digit per side in side order: "0010" marks
// side 2 sharp.
std::vector<bool> sharpMarks(const char* digits);
// Every one of n sides sharp, or none.
inline std::vector<bool> allSides(size_t n, bool sharp) { return std::vector<bool>(n, sharp); }

// A new mesh of the data type holding the points in order.
std::unique_ptr<Mesh> meshOfPoints(const std::vector<vec3>& points, int dataType = 0);
// Each face with every side sharp (addFaceWithSharpEdges), or without marks (addFace).
void addFaces(Mesh& mesh, const FaceList& faces, bool sharp);
// The vertex flags sharp and fixed, which the finishing keeps.
void markSharpAndFixed(MeshVertex& vertex);

// Angles k 2π/n for k = 0 .. n-1, summed in single precision from 0 as the rings are laid out.
std::vector<float> accumulatedAngles(int n);
// The least count of sides or segments a builder takes.
inline int atLeastThree(int count) { return count < 3 ? 3 : count; }

} // namespace tav::mesh_primitives
