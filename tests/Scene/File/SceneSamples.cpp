/*
 * Builds the sample scenes that tests save and load, giving their parts values that differ so a
 * mixed-up field shows. Tools come from one seeded builder, and the scene functions hang them
 * under the root with seeds that do not repeat between them, so several can fill the same scene.
 * Elements are created with new and handed to a Shared, which then keeps them alive. Nothing is
 * random, so a scene built twice has the same content.
 */
#include "Scene/File/SceneSamples.h"

#include "Scene/Base/Element.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <vector>

namespace tav::test {

mat34 translation(double x, double y, double z)
{
    mat34 m;
    m.setTranslation(dvec3(x, y, z));
    return m;
}

// The attributes follow from the seed. Seed 2 gives the position (2, -4, 1), the pivot (0.2, 0,
// -2) and a material value of 2. Odd seeds are flipped and transparent, even ones two-sided. The
// caller owns the tool until it is added to a parent.
Tool* distinctTool(int seed, const Shared<Element>& element)
{
    const double s = seed;
    mat34 transform = translation(s, -2 * s, 0.5 * s);
    transform.m[1] = 0.25 * s; // a shear, so that every matrix entry is exercised
    mat34 pivot = translation(0.1 * s, 0, -s);
    Material material;
    material.setRoughness(100 * seed);
    material.value = 1.0f + 0.5f * float(seed);
    material.flags = Material::FlagLit | (seed % 2 ? Material::FlagFlipped : Material::FlagTwoSided);
    Tool* tool = new Tool(element, transform, pivot, material);
    tool->rotationConstraint = vec3(0, float(seed % 2), 1);
    tool->translationConstraint = vec3(1, 0, float(seed % 3));
    tool->rotationMultiplier = 1.0f + 0.125f * float(seed);
    tool->speed = 1.0 + 0.5 * s;
    tool->delay = -0.25 * s;
    tool->voxelSize = 0.01 * (s + 1);
    tool->flags = uint16_t(tool->flags | (seed % 2 ? Tool::FlagTransparent : 0));
    return tool;
}

void addNestedTools(Scene& scene)
{
    Tool* a = scene.root->addChild(distinctTool(1));
    Tool* b = a->addChild(distinctTool(2));
    b->addChild(distinctTool(3));
    a->addChild(distinctTool(4));
    scene.root->addChild(distinctTool(5));
}

void addRingOfThree(Scene& scene)
{
    Tool* a = scene.root->addChild(distinctTool(6));
    Tool* b = scene.root->addChild(distinctTool(7));
    Tool* c = scene.root->addChild(distinctTool(8));
    // Linking b to c extends the ring that a and b already form, so two calls join all three.
    a->link(b);
    b->link(c);
}

Mesh* cubeMesh(int dataType)
{
    auto* mesh = new Mesh(dataType);
    // The three low bits of i are the x, y and z of a corner: i = 5 gives (1, 0, 1). The face
    // lists below rely on this numbering.
    for (int i = 0; i < 8; ++i)
        mesh->addVertex(vec3(float(i & 1), float(i >> 1 & 1), float(i >> 2 & 1)));
    for (const std::vector<int>& face : std::vector<std::vector<int>>{
             {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}})
        mesh->addFace(face);
    mesh->changed(0);
    // Set after changed(), so these values stand whatever that call does to the mesh.
    mesh->normOffset = vec3(0.5f, -1.0f, 2.0f);
    mesh->normScale = 3.0f;
    return mesh;
}

void addMeshTools(Scene& scene)
{
    Tool* carrier = scene.root->addChild(distinctTool(9, Shared<Element>(cubeMesh(1))));
    // One handle is passed to both tools, so they share a single cube, separate from that of the
    // carrier.
    Shared<Element> shared(cubeMesh(2));
    carrier->addChild(distinctTool(10, shared));
    carrier->addChild(distinctTool(11, shared));
}

void addCurveTools(Scene& scene)
{
    const std::vector<vec3> square = {vec3(0, 0, 0), vec3(1, 0, 0), vec3(1, 1, 0), vec3(0, 1, 0)};
    auto* chain = new Curve(square, {1.0f, 0.5f, 2.0f, 1.0f}, {}, false);
    chain->setDataType(1);
    chain->segmentMaterials[1].b = {1, 2, 3, 4};
    auto* ring = new Curve(square, {}, {true, false, true, false}, true);
    ring->setDataType(2);
    ring->segmentValues[0] = 7;
    Tool* carrier = scene.root->addChild(distinctTool(12, Shared<Element>(chain)));
    carrier->addChild(distinctTool(13, Shared<Element>(ring)));
    carrier->addChild(distinctTool(14, Shared<Element>(new Curve(square, false, 1))));
}

} // namespace tav::test
