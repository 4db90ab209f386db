/*
 * Builds the shared helper meshes in the constructors of their singletons, and frees and refills
 * them as a group. A release empties the mesh members but leaves the singleton objects in place,
 * so a restore only has to fill the empty members again. The rounded-box object shader is dropped
 * along with the meshes, but the restore does not recreate it.
 */
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"

#include "Communicate.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/Elements/SolidTube.h"

#include <utility>

namespace tav {

Shared<ObjectShader> gCustomShaderBoxRoundedMesh;

namespace {

constexpr int SIMPLE_SPHERE_LEVELS = 5;
constexpr int XYZ_SPHERE_LEVELS = 3;

Mesh* sphereOf(Mesh* source, int levels) { return source->subdivideToSphere(levels, false, true, true); }

// Nulling the pointer makes a second release harmless, since deleting null does nothing, and it is
// also what restoreMesh tests.
void deleteMesh(Mesh*& mesh)
{
    delete mesh;
    mesh = nullptr;
}

// Gives the object of type T a freshly built mesh when the release took its mesh.
template <class T>
void restoreMesh()
{
    T& shared = T::instance();
    if (shared.mesh)
        return;
    // A temporary second object runs the constructor, and the swap hands over its mesh. The
    // temporary leaves with the empty member, and other fields of the shared object, such as
    // renderMode, keep their values.
    T fresh;
    std::swap(shared.mesh, fresh.mesh);
}

} // namespace

SimpleCube::SimpleCube() : mesh(makeCubeMesh(true)) {}

MeshQuad::MeshQuad() : mesh(makeQuadMesh(true)) {}

MeshArrow::MeshArrow() : mesh(makeArrowMesh(10.0f, 2.0f)) {}

// A bar of section 0.1 by 1 (normalised by 9) bent along a 30-degree arc, from 30 degrees on.
MeshArc::MeshArc()
{
    // Paired with takeQuiet() below; a return added between the two would skip it.
    Communicate::instance().setQuiet();
    Shared<Curve> section(makeRectangleCurve(0.1f, 1.0f));
    section->setScale(9.0f);
    const Shared<Curve> axis(makeRegularPolygonCurve(10, false, 0.5235988f, 0.5235988f));
    {
        // The inner block ends the tube's life before takeQuiet() is called.
        SolidTube tube(axis, section, mat34(), Shared<Mesh>());
        mesh = Shared<Mesh>(tube.toMesh());
    }
    Communicate::instance().takeQuiet();
}

BoxRounded::BoxRounded() : mesh(makeRoundedBoxMesh()) {}

SimpleSphere::SimpleSphere() : mesh(sphereOf(makeIcosahedronMesh(), SIMPLE_SPHERE_LEVELS)) { mesh->setDataType(1); }

bool SimpleSphere::enableShader()
{
    Shader* program = mesh->shaderFor(TRenderState(renderMode));
    // A missing program gives false without calling enable().
    return program && program->enable();
}

XYZCube::XYZCube() : mesh(makeXYZCubeMesh()) {}

XYZSphere::XYZSphere() : mesh(sphereOf(makeXYZCubeMesh(), XYZ_SPHERE_LEVELS)) {}

void releasePrimitiveMeshes()
{
    SimpleCube::instance().mesh.reset();
    deleteMesh(XYZCube::instance().mesh);
    deleteMesh(XYZSphere::instance().mesh);
    deleteMesh(SimpleSphere::instance().mesh);
    MeshArrow::instance().mesh.reset();
    MeshQuad::instance().mesh.reset();
    MeshArc::instance().mesh.reset();
    BoxRounded& box = BoxRounded::instance();
    gCustomShaderBoxRoundedMesh.reset();
    box.mesh.reset();
}

void restorePrimitiveMeshes()
{
    restoreMesh<SimpleCube>();
    restoreMesh<XYZCube>();
    restoreMesh<XYZSphere>();
    restoreMesh<SimpleSphere>();
    restoreMesh<MeshArrow>();
    restoreMesh<MeshQuad>();
    restoreMesh<MeshArc>();
    restoreMesh<BoxRounded>();
}

} // namespace tav
