#pragma once

// Builders of ready-made meshes: the palette's primitives, the bodies of bones and gears, the
// meshes of the start scenes and the program-wide shared meshes (SharedMeshes.h). Each answers a
// new mesh that the caller owns and wraps at once in a Shared handle. They make no GL call.
//
// The order in which vertices are added (which fixes their indices), every face's index list and
// the sharp mark of every side are part of what a builder answers: other code keys on them (the
// rounded-box program on the component order of its template). Sides are numbered as the adders
// number them: side k runs from corner k to corner k + 1.
//
// Counts below the least that makes the shape are raised to it: sides and segments to 3, teeth to
// 2. A rounded cone whose spheres do not touch along a cone (one inside the other, or no distance
// between the centres) is the larger sphere, and the tangent angle is taken from a ratio clamped
// to [-1, 1]; so no argument gives a position that is not a number.
//
// Index of the builders, with the source of each:
//   square pyramid, quad, colour quad          - MeshPrimitivesQuad.cpp
//   regular polyhedra, cube, axis-coloured cube - MeshPrimitivesPolyhedra.cpp
//   flat polygon, cone, cylinder                - MeshPrimitivesRings.cpp
//   rounded cone, capsule                       - MeshPrimitivesRoundedCone.cpp
//   arrow                                       - MeshPrimitivesArrow.cpp
//   gear                                        - MeshPrimitivesGear.cpp
//   rounded-box template                        - MeshPrimitivesRoundedBox.cpp
//   solid of a depth image                      - MeshPrimitivesHeightfield.cpp
//   helix tube                                  - MeshPrimitivesHelix.cpp
//   chain link                                  - MeshPrimitivesChainlink.cpp
// Beside them on tav::Mesh: subdivideToSphere (MeshShape.cpp) and setTriangulatedPolygon
// (MeshPolygonFill.cpp). The rounded-box template's program and drawing:
// MeshPrimitivesRoundedBoxProgram.cpp (ShapeDrawing.h).

namespace tav {

class Mesh;
class SolidTube;

// ---- square pyramid and quads ---------------------------------------------------------------------
// Base (0,0,0), (1,0,0), (1,1,0), (0,1,0) facing -z, apex (0.5, 0.5, 1); five faces, no sharp side.
Mesh* makeSquarePyramidMesh();
// The unit quad [0,1]² at z = 0 facing -z; with sharpFixed every vertex is flagged sharp and fixed.
Mesh* makeQuadMesh(bool sharpFixed);
// The unit quad of data type 1, every side sharp, its corners yellow (vertex 3), red (2), black (1)
// and green (0), alpha 0.
Mesh* makeColorQuadMesh();

// ---- regular polyhedra and cubes ------------------------------------------------------------------
// Every side sharp, outward faces, normalised about the vertex centroid.
Mesh* makeTetrahedronMesh();  // edge 1, one face on z = 0
Mesh* makeOctahedronMesh();   // vertices at distance 1
Mesh* makeDodecahedronMesh(); // vertices at distance sqrt(3)
Mesh* makeIcosahedronMesh();  // vertices at distance 2
// The unit cube [0,1]³ (not centred), every side sharp or none.
Mesh* makeCubeMesh(bool sharp);
// The unit cube of data type 1, every side sharp, each face one colour: full red, green and blue
// on the faces x = 1, y = 1, z = 1, half intensity on x = 0, y = 0, z = 0.
Mesh* makeXYZCubeMesh();

// ---- flat polygon, cone and cylinder --------------------------------------------------------------
// One n-gon of circumradius 1 at z = 0, vertex 0 at (0, 1, 0), running clockwise seen from +z (its
// normal is -z); with sharp its sides and vertices are sharp and its vertices fixed.
Mesh* makeRegularPolygonMesh(int sides, bool sharp);
// Rings of radius 1 at z = -1 and (cone) 0.01 or (cylinder) 1 at z = 1, then the two cap centres
// (without caps no face uses them and the finishing drops them). The ring sides are always sharp,
// the vertical ones with sharpSides.
Mesh* makeConeMesh(int sides, bool caps, bool sharpSides);
Mesh* makeCylinderMesh(int sides, bool caps, bool sharpSides);

// ---- rounded cone and capsule ---------------------------------------------------------------------
// The hull of a sphere of radius r0 at z = -distance/2 and one of radius r1 at z = +distance/2,
// joined by their common tangent cone; with sharpJoints the two tangent circles are sharp.
Mesh* makeRoundedConeMesh(float r0, float r1, float distance, int segments, bool sharpJoints);
Mesh* makeCapsuleMesh(float radius, float length, int segments, bool sharpJoints);

// ---- arrow ----------------------------------------------------------------------------------------
// A box shaft of width 1 from z = 0.5 to length, a pyramid tail with its point at the origin and a
// pyramid head of base side headSize at z = length, its point at length + headSize. Three closed
// pieces; not finished by `changed`, so its normalisation is the identity.
Mesh* makeArrowMesh(float length, float headSize);

// ---- helix tube -----------------------------------------------------------------------------------
// A solid tube (own caps) along makeHelixCurve(samples, turns) with a regular polygon of `sides` as
// its section, scaled by sectionScale.
SolidTube* makeHelixSolidTube(int turns, int samples, int sides, float sectionScale);
// The mesh of such a tube with its rings moved onto the tube of radius 0.3 about the helix of radius
// 1 along x from 0 to 2, their normals pointing away from the helix (kept by the next normal
// update); the caps are welded on.
Mesh* makeHelixTubeMesh(int turns, int samples, int sides);

// ---- chain link -----------------------------------------------------------------------------------
// A solid tube (own caps) along makeChainlinkCurve(linkPoints, sharp) with a smooth regular polygon
// of sectionSides as its section, scaled by sectionScale: the item of the chain modes.
SolidTube* makeChainlinkTube(int linkPoints, int sectionSides, float sectionScale, bool sharp);

// ---- gear -----------------------------------------------------------------------------------------
// A ring gear in the xy plane: bore radius r0, root radius r1, tip radius r2, face width
// 2 halfThickness, the tooth section tilted by bevelDegrees. Two steps per tooth: a gap (even
// steps, step 0 first) and a tooth (odd steps). Its faces wind outward.
Mesh* makeGearMesh(int teeth, float r0, float r1, float r2, float halfThickness, float bevelDegrees);

// ---- rounded-box template -------------------------------------------------------------------------
// 21 pieces in unit size for the rounded-box vertex program, which places each vertex by its
// component: 0 the cube [-1,1]³ with flat normals; 1 to 8 octant patches of the unit sphere in the
// octants (+,+,+), (+,-,+), (+,-,-), (+,+,-), (-,+,+), (-,-,+), (-,-,-), (-,+,-), normal = position;
// 9 to 20 quarter cylinders of radius 1 and length 2 about the box edges, normals perpendicular to
// their axis: along z at (+x,+y); y at (+x,+z); z at (+x,-y); y at (+x,-z); x at (+y,-z), (+y,+z),
// (-y,+z), (-y,-z); z at (-x,+y); y at (-x,+z); z at (-x,-y); y at (-x,-z). Not finished by
// `changed`; the first normal update keeps the stored normals.
Mesh* makeRoundedBoxMesh();

// ---- solid of a depth image -----------------------------------------------------------------------
// The closed solid of a captured depth image of width x height values, row-major (column x, row y
// at x + width y): the relief (x, y, value depthScale) in front, a flat back behind its farthest
// point by a tenth of the depth range, and side walls along its rim. The background is the largest
// depth; with maskBackground, or as soon as a value of 1.0 is read, it gets no vertex and the
// silhouette is cleaned first (thin spots, lone specks and pinholes), the result written back into
// depth. Null for no image, or (with a warning) for one too large for a mesh's records.
Mesh* makeHeightfieldMesh(float* depth, int width, int height, float depthScale, bool maskBackground);

} // namespace tav
