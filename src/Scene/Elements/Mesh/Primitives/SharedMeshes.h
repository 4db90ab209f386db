#pragma once

// The program-wide meshes that drawing features share: the cube of decals and SDF tools, the
// sphere of the shadow pass and the head-mounted display, the view's transform handles (arrows,
// cubes, arcs), the quad, the axis-coloured cube and sphere, and the rounded-box template of rigid
// bodies. Each object builds its mesh when it is first asked for (instance()).
//
// `releasePrimitiveMeshes` frees every one of these meshes, with the GL context current, when the
// 3D view goes; a view made after that builds them again (`restorePrimitiveMeshes`). Two kinds of holder:
// a Shared handle (the mesh lives while any copy of the handle does) or a plain pointer that only
// the release deletes.

#include "Memory/Shared.h"
#include "Memory/Singleton.h"
#include "OpenGL/Passes/ObjectShader.h"
#include "Scene/Base/TRenderState.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <cstdint>

namespace tav {

// The unit cube [0,1]³, every side sharp.
class SimpleCube : public Singleton<SimpleCube> {
public:
    SimpleCube();
    Shared<Mesh> mesh;
};

// The unit quad, its vertices sharp and fixed.
class MeshQuad : public Singleton<MeshQuad> {
public:
    MeshQuad();
    Shared<Mesh> mesh;
};

// An arrow 12 long along +z, its tail point at the origin and a head of base side 2 at z = 10.
class MeshArrow : public Singleton<MeshArrow> {
public:
    MeshArrow();
    Shared<Mesh> mesh;
};

// The rotation handle's arc; empty until the swept-shape meshes can be made.
class MeshArc : public Singleton<MeshArc> {
public:
    MeshArc();
    Shared<Mesh> mesh;
};

// The rounded-box template (makeRoundedBoxMesh).
class BoxRounded : public Singleton<BoxRounded> {
public:
    BoxRounded();
    // The rounded-box program for the current render style (the material outputs in the COLOR and
    // PBR styles), its object shader made on first use; the caller enables it and draws with
    // drawRoundedBox (ShapeDrawing.h). Stops on an assertion when the program does not compile.
    Shader* enableShader();

    Shared<Mesh> mesh;
};

// The icosahedron subdivided to a sphere five times, of data type 1, no side sharp.
class SimpleSphere : public Singleton<SimpleSphere> {
public:
    SimpleSphere();
    // Enables the mesh's program for a two-sided draw of kind renderMode; callers assert on the
    // answer and then draw the mesh under the same render state.
    bool enableShader();

    int32_t renderMode = rtCOLOR;
    Mesh* mesh = nullptr;
};

// The axis-coloured cube (makeXYZCubeMesh).
class XYZCube : public Singleton<XYZCube> {
public:
    XYZCube();
    int32_t renderMode = rtCOLOR;
    Mesh* mesh = nullptr;
};

// The axis-coloured cube subdivided to a sphere three times: six coloured patches.
class XYZSphere : public Singleton<XYZSphere> {
public:
    XYZSphere();
    int32_t renderMode = rtCOLOR;
    Mesh* mesh = nullptr;
};

// The rounded-box vertex program; made by BoxRounded::enableShader, released with the meshes.
extern Shared<ObjectShader> gCustomShaderBoxRoundedMesh;

// Frees the meshes of all eight objects (building those that do not exist yet) and the rounded-box
// program. A second call frees nothing; a copy of a handle keeps its mesh alive.
void releasePrimitiveMeshes();
// Builds again the meshes that a release freed; the others stay as they are.
void restorePrimitiveMeshes();

} // namespace tav
