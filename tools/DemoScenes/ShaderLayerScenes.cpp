// The shader-layer demo scenes: the default final layer and six image filters over a small still
// life, a ground grid, two fractals, a ray-marched scene of the hg_sdf include, two simulations on
// the double-buffered feedback of an own output, and a photon tracer that accumulates on it. The
// layers are added as the Shaders tab adds them (switched on, with their group's declarations), and
// the shader layers are switched on globally.

#include "DemoSceneMaterial.h"
#include "DemoScenePlacement.h"
#include "DemoSceneRecipe.h"
#include "ShaderLayers/ShaderLayerCode.h"

#include "Math/Matrix3.h"
#include "Math/Rotation.h"
#include "Memory/Shared.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/TabPages/ShadersTabPage.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

namespace {

using tav::Rendering;
using tav::ShaderLayer;

constexpr const char* HG_SDF_INCLUDE = ":/shaders/Include/hg_sdf.h";

// A layer switched on at the end of the group, as the Shaders tab adds one.
ShaderLayer& addLayer(int group, bool ownOutput, const char* code)
{
    tav::ShaderLayersActive = true;
    Rendering::instance().ShaderLayerGroupEnabled[size_t(group)] = true;
    const Shared<ShaderLayer> layer = tav::appendNewShaderLayer(group, ownOutput);
    layer->setCode(QString::fromUtf8(code));
    layer->normalizeCode();
    layer->enabled = true;
    return *layer;
}

// A layer of the last group over the frame's image.
ShaderLayer& addFilter(const char* code) { return addLayer(Rendering::FINAL, false, code); }

// `reader` samples the own output of `source` on channel 0; a layer reading itself gets the second
// texture of double buffering and so sees its previous frame.
void readOutput(ShaderLayer& reader, ShaderLayer& source)
{
    reader.setChannel(0, Shared<tav::Texture>(source.output->texture.front()));
    if (&reader != &source)
        source.addDependent(&reader);
}

// A simulation or accumulation of full view size on its own feedback, and the layer after it that
// shows it.
void addFeedbackPair(const char* simulation, const char* show, bool mipmaps)
{
    ShaderLayer& state = addLayer(Rendering::FINAL, true, simulation);
    state.mipmaps = mipmaps;
    readOutput(state, state);
    readOutput(addFilter(show), state);
}

// The still life is laid out in units of its plinth and then scaled into the sphere of radius 1
// about the origin, which a new view frames; filter scenes join the current scene, whose view
// they do not change.
constexpr double STILL_LIFE_SCALE = 0.5;
const dvec3 STILL_LIFE_LIFT(0, 0.15, 0);

// A tool carrying `mesh` (centred on its own origin), scaled per axis by `size`, turned by `turn`,
// moved to `centre`, and then turned and scaled with the whole still life. Transforms apply left
// to right.
void place(tav::Scene& scene, tav::Mesh* mesh, const dvec3& centre, const dmat3& turn, const dvec3& size,
           const tav::Material& material)
{
    const mat34 local = toMat34(dmat3Multiply(diagonalMatrix3d(size), turn), dvec3());
    const mat34 whole = toMat34(dmat3Multiply(threeQuarterTurn(), diagonalMatrix3d(STILL_LIFE_SCALE)), dvec3());
    const mat34 transform =
        composeTransforms(composeTransforms(local, translationTransform(centre + STILL_LIFE_LIFT)), whole);
    scene.root->addChild(new tav::Tool(Shared<tav::Element>(mesh), transform, mat34(), material));
}

// The still life the filters work on: a ball, a block and a column on a low plinth, each of its own
// colour, so that tones, edges and highlights all appear.
void addStillLife(tav::Scene& scene)
{
    place(scene, tav::makeCubeMesh(false), dvec3(0, -0.5, 0), dmat3(), dvec3(1.0, 0.06, 0.7),
          colouredMaterial(vec4(0.75f, 0.72f, 0.68f, 1.0f)));
    place(scene, tav::makeIcosahedronMesh()->subdivideToSphere(3, false, true, true), dvec3(-0.5, -0.06, 0.15), dmat3(),
          dvec3(0.19), colouredMaterial(vec4(0.95f, 0.45f, 0.15f, 1.0f)));
    place(scene, tav::makeCubeMesh(false), dvec3(0.4, -0.19, 0.15), rotationY(0.6), dvec3(0.25),
          colouredMaterial(vec4(0.2f, 0.45f, 0.9f, 1.0f)));
    place(scene, tav::makeCylinderMesh(32, true, false), dvec3(0.0, -0.09, -0.35), rotationX(1.5707963),
          dvec3(0.17, 0.17, 0.35), colouredMaterial(vec4(0.3f, 0.8f, 0.35f, 1.0f)));
}

// The still life under one filter; the filters that blur or spread light read the image's mipmaps.
void filterScene(tav::Scene& scene, const char* code, bool mipmaps = false)
{
    addStillLife(scene);
    addFilter(code).mipmaps = mipmaps;
}

} // namespace

std::vector<DemoSceneRecipe> shaderLayerRecipes()
{
    using namespace demoLayers;
    return {
        {"ShaderLayers/DefaultFinal.tvs", [](tav::Scene& scene) { filterScene(scene, DEFAULT_FINAL); }},
        {"ShaderLayers/FilterTiltShift.tvs", [](tav::Scene& scene) { filterScene(scene, TILT_SHIFT); }},
        {"ShaderLayers/FilterHalftone.tvs", [](tav::Scene& scene) { filterScene(scene, HALFTONE); }},
        {"ShaderLayers/FilterMangaDots.tvs", [](tav::Scene& scene) { filterScene(scene, MANGA_DOTS); }},
        {"ShaderLayers/FilterMangaDirection.tvs", [](tav::Scene& scene) { filterScene(scene, MANGA_DIRECTION, true); }},
        {"ShaderLayers/FilterStipple.tvs", [](tav::Scene& scene) { filterScene(scene, STIPPLE); }},
        {"ShaderLayers/FilterLensFlares.tvs", [](tav::Scene& scene) { filterScene(scene, LENS_FLARES, true); }},
        {"ShaderLayers/Grid.tvs", [](tav::Scene&) { addLayer(Rendering::POST_COMPOSIT, false, GROUND_GRID); }},
        {"ShaderLayers/FractalJuliaSet.tvs", [](tav::Scene&) { addFilter(JULIA_SET); }},
        {"ShaderLayers/FractalMandelbrotSet.tvs", [](tav::Scene&) { addFilter(MANDELBROT_SET); }},
        {"ShaderLayers/HG_SDF.tvs", [](tav::Scene&) { addFilter(HG_SDF_SCENE).includes.push_back(HG_SDF_INCLUDE); }},
        {"ShaderLayers/Waves Propagation.tvs",
         [](tav::Scene&) { addFeedbackPair(WAVES_SIMULATION, WAVES_SHOW, false); }},
        {"ShaderLayers/Multiscale MIP Fluid.tvs",
         [](tav::Scene&) { addFeedbackPair(MIP_FLUID_SIMULATION, MIP_FLUID_SHOW, true); }},
        {"ShaderLayers/Photons.tvs", [](tav::Scene&) { addFeedbackPair(PHOTONS_ACCUMULATE, PHOTONS_SHOW, false); }},
    };
}
