// The object-shader demo scenes: mesh objects drawn through object shaders of their own that move
// vertices, cut fragments away, draw symmetric copies and colour by solid textures.

#include "DemoSceneMaterial.h"
#include "DemoScenePlacement.h"
#include "DemoSceneRecipe.h"
#include "ObjectShaders/ObjectShaderCode.h"

#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/Material.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

namespace {

tav::Material sidedMaterial(const vec4& colour, bool twoSided)
{
    tav::Material material = colouredMaterial(colour);
    material.setTwoSided(twoSided);
    return material;
}

tav::Mesh* sphereMesh() { return tav::makeIcosahedronMesh()->subdivideToSphere(4, false, true, true); }

// An object of the mesh under the root, drawn through its own object shader of the sections.
tav::Tool* addShaded(tav::Scene& scene, tav::Mesh* mesh, const mat34& at, const tav::Material& look,
                     const ObjectShaderSections& code)
{
    auto* tool = new tav::Tool(Shared<tav::Element>(mesh), at, mat34(), look);
    tool->objectShader.enabled = true;
    for (size_t k = 0; k < code.size(); ++k)
        tool->objectShader.sections[k] = code[k];
    scene.root->addChild(tool);
    return tool;
}

void buildSimple(tav::Scene& scene)
{
    addShaded(scene, sphereMesh(), placement(1.0, rotationX(0.3), dvec3()),
              sidedMaterial(vec4(0.7f, 0.7f, 0.7f, 1.0f), false), WAVES_SHADER);
    frameScene(scene, 1.6);
}

void buildSierpinski(tav::Scene& scene)
{
    addShaded(scene, tav::makeQuadMesh(false), placement(1.4, dmat3(), dvec3()),
              sidedMaterial(vec4(0.9f, 0.7f, 0.2f, 1.0f), true), SIERPINSKI_SHADER);
    frameScene(scene, 2.1);
}

void buildSymmetry(tav::Scene& scene)
{
    tav::Tool* helix = addShaded(scene, tav::makeHelixTubeMesh(2, 96, 12), placement(0.6, rotationX(0.5), dvec3()),
                                 sidedMaterial(vec4(0.5f, 0.6f, 0.9f, 1.0f), true), SYMMETRY_SHADER);
    helix->objectShader.instances = SYMMETRY_COPIES;
    frameScene(scene, 3.0);
}

void buildSlicing(tav::Scene& scene)
{
    addShaded(scene, tav::makeCapsuleMesh(0.5f, 1.0f, 32, false), placement(0.9, threeQuarterTurn(), dvec3()),
              sidedMaterial(vec4(0.3f, 0.6f, 0.8f, 1.0f), true), SLICING_SHADER);
    frameScene(scene, 1.8);
}

// A cube of wood and a sphere of marble, each cut open at a corner; shown in the PBR style, which
// draws the colours the shaders compute.
void buildVolumetricMaterials(tav::Scene& scene)
{
    addShaded(scene, tav::makeCubeMesh(false), placement(0.8, threeQuarterTurn(), dvec3(-0.5, 0.0, 0.0)),
              sidedMaterial(vec4(0.6f, 0.4f, 0.2f, 1.0f), true), WOOD_SHADER);
    addShaded(scene, sphereMesh(), placement(0.9, threeQuarterTurn(), dvec3(0.5, 0.0, 0.0)),
              sidedMaterial(vec4(0.9f, 0.9f, 0.9f, 1.0f), true), MARBLE_SHADER);
    tav::Rendering::instance().RenderStyle = tav::Rendering::PBR;
    frameScene(scene, 1.6);
}

} // namespace

std::vector<DemoSceneRecipe> objectShaderRecipes()
{
    return {
        {"ObjectShaders/Simple.tvs", buildSimple},
        {"ObjectShaders/SierpinskiTriangle.tvs", buildSierpinski},
        {"ObjectShaders/Symmetry.tvs", buildSymmetry},
        {"ObjectShaders/Slicing.tvs", buildSlicing},
        {"ObjectShaders/VolumetricMaterials.tvs", buildVolumetricMaterials},
    };
}
