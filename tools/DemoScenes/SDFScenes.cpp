// The SDF demo scenes: two fractals and an ocean as SDF map tools, the operations of SDF groups
// side by side, and every SDF primitive shape.

#include "DemoSceneMaterial.h"
#include "DemoScenePlacement.h"
#include "DemoSceneRecipe.h"
#include "SDFs/SDFMapCode.h"

#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <array>

namespace {

// Operation codes of an SDF primitive as held in memory.
constexpr uint8_t SDF_ADD = 1;
constexpr uint8_t SDF_SUB = 4;
constexpr uint8_t SDF_INTERSECT = 5;
// Blends of an operation.
constexpr uint8_t SDF_SHARP = 0;
constexpr uint8_t SDF_FILLET = 1;
constexpr uint8_t SDF_CHAMFER = 2;

tav::SDFPrimitive primitive(uint8_t shape, const vec3& dims, uint8_t operation, uint8_t blend, float falloff)
{
    tav::SDFPrimitive p;
    p.shape = shape;
    p.dims = dims;
    p.operation = operation;
    p.blend = blend;
    p.falloff = vec2(falloff, 0.0f);
    p.shapeParam = 0.05f;
    return p;
}

tav::SDFTool* addSDF(tav::Tool& parent, const tav::SDFPrimitive& p, const mat34& at, const tav::Material& material)
{
    auto* tool = new tav::SDFTool(p, at, mat34(), material);
    parent.addChild(tool);
    return tool;
}

// A map tool of the code, its field scaled by `scale` within its box.
void addMap(tav::Scene& scene, const char* code, float scale, const mat34& at, const tav::Material& material)
{
    auto* tool = new tav::SDFMapTool(code, at, mat34(), material);
    tool->parameters.scale = scale;
    scene.root->addChild(tool);
}

void buildMandelbulb(tav::Scene& scene)
{
    addMap(scene, MANDELBULB_MAP_CODE, 0.42f, placement(1.0, rotationX(1.1), dvec3()),
           colouredMaterial(vec4(0.85f, 0.62f, 0.25f, 1.0f)));
    frameScene(scene, 1.4);
}

void buildQuaternionJulia(tav::Scene& scene)
{
    addMap(scene, QUATERNION_JULIA_MAP_CODE, 0.33f, placement(1.0, threeQuarterTurn(), dvec3()),
           colouredMaterial(vec4(0.45f, 0.6f, 0.9f, 1.0f)));
    frameScene(scene, 1.4);
}

// A wide, shallow block of sea seen from above its surface.
void buildOcean(tav::Scene& scene)
{
    mat34 at = transformTimesMatrix3(mat34(), diagonalMatrix3d(dvec3(2.4, 1.0, 2.4)));
    at = transformTimesMatrix3(at, rotationX(0.5));
    addMap(scene, OCEAN_MAP_CODE, 1.0f, at, colouredMaterial(vec4(0.08f, 0.3f, 0.5f, 1.0f)));
    frameScene(scene, 2.0);
}

// A rounded box with a sphere combined into it by each operation and blend: rows sharp, fillet,
// chamfer; columns union, subtraction, intersection.
void buildCSG(tav::Scene& scene)
{
    constexpr std::array<uint8_t, 3> operations = {SDF_ADD, SDF_SUB, SDF_INTERSECT};
    constexpr std::array<uint8_t, 3> blends = {SDF_SHARP, SDF_FILLET, SDF_CHAMFER};
    const tav::Material boxMaterial = colouredMaterial(vec4(0.8f, 0.35f, 0.2f, 1.0f));
    const tav::Material sphereMaterial = colouredMaterial(vec4(0.25f, 0.55f, 0.85f, 1.0f));
    for (size_t row = 0; row < blends.size(); ++row)
        for (size_t column = 0; column < operations.size(); ++column) {
            const dvec3 at(0.8 * (double(column) - 1.0), 0.8 * (1.0 - double(row)), 0.0);
            tav::SDFPrimitive box = primitive(2, vec3(1.0f), SDF_ADD, SDF_SHARP, 0.0f);
            tav::SDFTool* group = addSDF(*scene.root, box, placement(0.4, threeQuarterTurn(), at), boxMaterial);
            tav::SDFPrimitive sphere =
                primitive(tav::SDFPrimitive::SPHERE_SHAPE, vec3(1.25f), operations[column], blends[row], 0.15f);
            sphere.priority = 1;
            addSDF(*group, sphere, translationTransform(dvec3(0.35, 0.35, 0.35)), sphereMaterial);
        }
    frameScene(scene, 3.0);
}

// Every shape the SDF palette offers, in rows of four, three and four around the centre.
void buildPrimitives(tav::Scene& scene)
{
    struct Shape {
        uint8_t code;
        vec3 dims;
        float shapeParam;
    };
    const Shape shapes[] = {
        {1, vec3(1.0f, 0.6f, 0.6f), 0.0f}, // ellipsoid
        {2, vec3(0.9f), 0.1f},             // rounded box
        {3, vec3(0.9f, 1.0f, 0.0f), 0.1f}, // rounded cylinder
        {tav::SDFPrimitive::TORUS_SHAPE, vec3(0.8f, 0.2f, tav::SDFPrimitive::FULL_TORUS_ANGLE), 0.0f},
        {5, vec3(0.5f, 0.2f, 0.5f), 0.0f},                                // chain link
        {tav::SDFPrimitive::SPHERE_SHAPE, vec3(1.0f), 0.0f},              // sphere, at the centre
        {tav::SDFPrimitive::CAPSULE_SHAPE, vec3(0.5f, 0.3f, 0.8f), 0.3f}, // capsule of two radii, bent
        {tav::SDFPrimitive::HELIX_CIRCLE_SHAPE, vec3(0.5f, 1.0f, 0.1f), 2.0f},
        {tav::SDFPrimitive::HELIX_SEGMENT_SHAPE, vec3(0.5f, 1.0f, 0.1f), 2.0f},
        {tav::SDFPrimitive::HELIX_BOX_SHAPE, vec3(0.5f, 1.0f, 0.1f), 2.0f},
        {tav::SDFPrimitive::BEZIER_SHAPE, vec3(1.0f), 0.0f}, // bezier tube
    };
    constexpr std::array<int, 3> rowLengths = {4, 3, 4};
    size_t next = 0;
    for (size_t row = 0; row < rowLengths.size(); ++row)
        for (int column = 0; column < rowLengths[row]; ++column, ++next) {
            const Shape& shape = shapes[next];
            tav::SDFPrimitive p = primitive(shape.code, shape.dims, SDF_ADD, SDF_SHARP, 0.0f);
            p.shapeParam = shape.shapeParam;
            p.profile = vec2(0.15f, 0.08f);
            if (shape.code == tav::SDFPrimitive::BEZIER_SHAPE)
                p.bezier = {vec4(-0.5f, -0.25f, 0.0f, 0.08f), vec4(-0.2f, 0.25f, 0.0f, 0.15f),
                            vec4(0.2f, -0.25f, 0.0f, 0.15f), vec4(0.5f, 0.25f, 0.0f, 0.08f)};
            const double x = 0.75 * (double(column) - 0.5 * double(rowLengths[row] - 1));
            const dvec3 at(x, 0.75 * (1.0 - double(row)), 0.0);
            const float hue = float(next) / float(std::size(shapes));
            addSDF(*scene.root, p, placement(0.55, threeQuarterTurn(), at),
                   colouredMaterial(vec4(0.5f + 0.4f * hue, 0.75f - 0.4f * hue, 0.35f + 0.3f * hue, 1.0f)));
        }
    frameScene(scene, 2.8);
}

} // namespace

std::vector<DemoSceneRecipe> sdfRecipes()
{
    return {
        {"SDFs/FractalMandelbulb.tvs", buildMandelbulb},
        {"SDFs/FractalJuliaQuaternion.tvs", buildQuaternionJulia},
        {"SDFs/Ocean.tvs", buildOcean},
        {"SDFs/CSG.tvs", buildCSG},
        {"SDFs/SDFPrimitives.tvs", buildPrimitives},
    };
}
