// The regular polyhedra, the unit cube and the axis-coloured cube, as tables of points and faces.

#include "Scene/Elements/Mesh/Primitives/MeshPrimitiveParts.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"

#include <cmath>
#include <cstdint>

namespace tav {

using namespace mesh_primitives;

namespace {

// Faces refer to points by position, so moving or inserting a point means renumbering the faces.
// Every table here lists a face's corners counter-clockwise as seen from outside, and faces may
// have three, four or five corners. The sizes differ from table to table, as noted at each one.
struct Polyhedron {
    std::vector<vec3> points;
    FaceList faces;
};

// Every side sharp, normalised about the centroid.
Mesh* buildPolyhedron(const Polyhedron& table)
{
    std::unique_ptr<Mesh> mesh = meshOfPoints(table.points);
    addFaces(*mesh, table.faces, true);
    mesh->changed(1);
    // The pointer holds the mesh while it is being filled, and release hands ownership to the
    // caller. The other makers here end the same way.
    return mesh.release();
}

// One corner sits at the origin and every edge has length 1, so the solid is not centred on the
// origin, unlike the three tables below.
Polyhedron tetrahedron()
{
    const float h = 0.5f * std::sqrt(3.0f);
    // The apex stands over the base's centroid, a third of the way up the base triangle. With h =
    // 0.866, third is 0.289 and the apex height is sqrt(0.75 - 0.083) = 0.816, which makes the
    // slanted edges 1 as well.
    const float third = h / 3.0f;
    return {{{0, 0, 0}, {1, 0, 0}, {0.5f, h, 0}, {0.5f, third, std::sqrt(h * h - third * third)}},
            {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}};
}

// Points 2i and 2i + 1 are opposite ends of one axis, at distance 1 from the origin. Each face
// takes one end of each axis, which gives the 2 * 2 * 2 = 8 faces.
const Polyhedron OCTAHEDRON = {
    {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}},
    {{0, 4, 3}, {0, 5, 2}, {1, 4, 2}, {1, 5, 3}, {2, 4, 0}, {2, 5, 1}, {3, 4, 1}, {3, 5, 0}}};

// 0.525731 and 0.850651 scaled by 2.
constexpr float ICO_A = 1.05146f, ICO_B = 1.7013f;
// The points lie at distance 2 from the origin, since 1.05146² + 1.7013² is about 4. An edge is 2
// * ICO_A = 2.10292 long, as between points 0 and 1.
const Polyhedron ICOSAHEDRON = {{{-ICO_A, 0, ICO_B},
                                 {ICO_A, 0, ICO_B},
                                 {-ICO_A, 0, -ICO_B},
                                 {ICO_A, 0, -ICO_B},
                                 {0, ICO_B, ICO_A},
                                 {0, ICO_B, -ICO_A},
                                 {0, -ICO_B, ICO_A},
                                 {0, -ICO_B, -ICO_A},
                                 {ICO_B, ICO_A, 0},
                                 {-ICO_B, ICO_A, 0},
                                 {ICO_B, -ICO_A, 0},
                                 {-ICO_B, -ICO_A, 0}},
                                {{0, 6, 1},  {0, 11, 6}, {1, 4, 0},  {1, 8, 4},  {1, 10, 8}, {2, 5, 3}, {2, 9, 5},
                                 {2, 11, 9}, {3, 7, 2},  {3, 10, 7}, {4, 8, 5},  {4, 9, 0},  {5, 8, 3}, {5, 9, 4},
                                 {6, 10, 1}, {6, 11, 7}, {7, 10, 6}, {7, 11, 2}, {8, 10, 3}, {9, 11, 0}}};

// 1/φ and φ.
constexpr float DODECA_P = 0.618034f, DODECA_Q = 1.618034f;
// Eight points are the corners of the cube [-1, 1]³ and the other twelve lie in the coordinate
// planes, all at distance sqrt(3) from the origin. The five corners of a face are coplanar only
// while DODECA_Q stays 1 + DODECA_P: on the first face, z - 0.618 y is 1.618 at each corner.
const Polyhedron DODECAHEDRON = {{{-DODECA_P, 0, DODECA_Q},
                                  {DODECA_P, 0, DODECA_Q},
                                  {-1, -1, -1},
                                  {-1, -1, 1},
                                  {-1, 1, -1},
                                  {-1, 1, 1},
                                  {1, -1, -1},
                                  {1, -1, 1},
                                  {1, 1, -1},
                                  {1, 1, 1},
                                  {DODECA_Q, DODECA_P, 0},
                                  {DODECA_Q, -DODECA_P, 0},
                                  {-DODECA_Q, DODECA_P, 0},
                                  {-DODECA_Q, -DODECA_P, 0},
                                  {-DODECA_P, 0, -DODECA_Q},
                                  {DODECA_P, 0, -DODECA_Q},
                                  {0, DODECA_Q, DODECA_P},
                                  {0, DODECA_Q, -DODECA_P},
                                  {0, -DODECA_Q, DODECA_P},
                                  {0, -DODECA_Q, -DODECA_P}},
                                 {{0, 3, 18, 7, 1},
                                  {0, 5, 12, 13, 3},
                                  {1, 9, 16, 5, 0},
                                  {2, 19, 18, 3, 13},
                                  {4, 17, 8, 15, 14},
                                  {6, 15, 8, 10, 11},
                                  {7, 11, 10, 9, 1},
                                  {8, 17, 16, 9, 10},
                                  {11, 7, 18, 19, 6},
                                  {12, 5, 16, 17, 4},
                                  {13, 12, 4, 14, 2},
                                  {14, 15, 6, 19, 2}}};

// Faces in the order z = 0, z = 1, y = 0, y = 1, x = 0, x = 1, wound outward.
const Polyhedron UNIT_CUBE = {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}},
                              {{3, 2, 1, 0}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 4, 7, 3}, {1, 2, 6, 5}}};

// The colour channel (0 red, 1 green, 2 blue) and 16-bit value of each cube face, in face order.
struct FaceColour {
    int channel;
    uint16_t value;
};
// Matched to UNIT_CUBE.faces by index, so the two must be reordered together. The face at 0 on an
// axis gets about half intensity and the one at 1 gets full: face 0 (z = 0) is half blue, face 5
// (x = 1) full red.
const FaceColour XYZ_FACE_COLOURS[6] = {{2, 0x8000}, {2, 0xFFFF}, {1, 0x8000}, {1, 0xFFFF}, {0, 0x8000}, {0, 0xFFFF}};

MaterialWords faceColourWords(const FaceColour& face)
{
    // The channels not chosen stay zero, the fourth included.
    Material::Channels16 colour = {0, 0, 0, 0};
    colour[size_t(face.channel)] = face.value;
    return Material::plain(colour).words;
}

} // namespace

Mesh* makeTetrahedronMesh() { return buildPolyhedron(tetrahedron()); }

Mesh* makeOctahedronMesh() { return buildPolyhedron(OCTAHEDRON); }

Mesh* makeDodecahedronMesh() { return buildPolyhedron(DODECAHEDRON); }

Mesh* makeIcosahedronMesh() { return buildPolyhedron(ICOSAHEDRON); }

// The cube spans 0 to 1 on each axis, and the rounded box relies on that when it maps the corners
// to [-1, 1] with p * 2 - 1. The sharp flag changes only the marks, not the points or faces.
Mesh* makeCubeMesh(bool sharp)
{
    std::unique_ptr<Mesh> mesh = meshOfPoints(UNIT_CUBE.points);
    addFaces(*mesh, UNIT_CUBE.faces, sharp);
    mesh->changed(2);
    return mesh.release();
}

Mesh* makeXYZCubeMesh()
{
    std::unique_ptr<Mesh> mesh = meshOfPoints(UNIT_CUBE.points, 1);
    for (size_t f = 0; f < UNIT_CUBE.faces.size(); ++f) {
        // One copy of the colour for each of the four corners, so the face has a single flat
        // colour although attributes are given per corner.
        const std::vector<MaterialWords> colours(4, faceColourWords(XYZ_FACE_COLOURS[f]));
        mesh->addFaceWithEdgeAttributes(UNIT_CUBE.faces[f], allSides(4, true), colours);
    }
    mesh->changed(2);
    return mesh.release();
}

} // namespace tav
