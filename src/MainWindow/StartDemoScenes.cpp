// The start window's demo options, by option number.

#include "MainWindow/StartDemoScenes.h"

namespace {

// The ids are clicked from left to right and a null entry is skipped, so a set with fewer than
// three buttons is padded with nulls.
constexpr std::array<const char*, 3> PHYSICS_MOVE = {"RenderMatCap", "PhysicsTab", "Move"};
constexpr std::array<const char*, 3> PHYSICS_ROTATE = {"RenderMatCap", "PhysicsTab", "Rotate"};
constexpr std::array<const char*, 3> SHADERS_TAB = {"ShadersTab", nullptr, nullptr};
constexpr std::array<const char*, 3> CREATE_TAB = {"CreateTab", nullptr, nullptr};
// With this set the click loop finds nothing to do, whatever the scene's append flag says.
constexpr std::array<const char*, 3> NO_BUTTONS = {nullptr, nullptr, nullptr};

// Options 3 to 7 have no row, so StartScene gets null for them and does not load a demo file. The
// numbers must stay unique, because the lookup stops at the first match. The last value decides
// about appending: option 15 clicks its tab button in both cases, option 14 only when the scene
// replaces the current one.
const std::vector<DemoScene> DEMO_SCENES = {
    {2, ":/scenes/Mannequin/Mannequin01.tvs", {"RenderMatCap", "CreateTab", "Pose"}, false},
    {8, ":/scenes/Physics/Tumblers.tvs", PHYSICS_MOVE, false},
    {9, ":/scenes/Physics/Pong.tvs", PHYSICS_MOVE, false},
    {10, ":/scenes/Physics/Piston.tvs", PHYSICS_MOVE, false},
    {11, ":/scenes/Physics/FoldingCubes.tvs", PHYSICS_MOVE, false},
    {12, ":/scenes/Physics/Labyrinth.tvs", PHYSICS_ROTATE, false},
    {13, ":/scenes/Physics/Strandbeest.tvs", PHYSICS_ROTATE, false},
    {14, ":/scenes/ShaderLayers/DefaultFinal.tvs", SHADERS_TAB, false},
    {15, ":/scenes/ShaderLayers/FilterTiltShift.tvs", SHADERS_TAB, true},
    {16, ":/scenes/ShaderLayers/FilterHalftone.tvs", SHADERS_TAB, true},
    {17, ":/scenes/ShaderLayers/FilterMangaDots.tvs", SHADERS_TAB, true},
    {18, ":/scenes/ShaderLayers/FilterMangaDirection.tvs", SHADERS_TAB, true},
    {19, ":/scenes/ShaderLayers/FilterStipple.tvs", SHADERS_TAB, true},
    {20, ":/scenes/ShaderLayers/FilterLensFlares.tvs", SHADERS_TAB, true},
    {21, ":/scenes/ShaderLayers/Grid.tvs", NO_BUTTONS, true},
    {22, ":/scenes/ShaderLayers/FractalJuliaSet.tvs", SHADERS_TAB, true},
    {23, ":/scenes/ShaderLayers/FractalMandelbrotSet.tvs", SHADERS_TAB, true},
    {24, ":/scenes/ShaderLayers/HG_SDF.tvs", SHADERS_TAB, true},
    {25, ":/scenes/ShaderLayers/Waves Propagation.tvs", SHADERS_TAB, false},
    {26, ":/scenes/ShaderLayers/Multiscale MIP Fluid.tvs", SHADERS_TAB, false},
    {27, ":/scenes/ShaderLayers/Photons.tvs", SHADERS_TAB, false},
    {28, ":/scenes/SDFs/FractalMandelbulb.tvs", CREATE_TAB, true},
    {29, ":/scenes/SDFs/FractalJuliaQuaternion.tvs", CREATE_TAB, true},
    {30, ":/scenes/SDFs/Ocean.tvs", CREATE_TAB, true},
    {31, ":/scenes/ObjectShaders/Simple.tvs", SHADERS_TAB, true},
    {32, ":/scenes/ObjectShaders/SierpinskiTriangle.tvs", SHADERS_TAB, true},
    {33, ":/scenes/ObjectShaders/Symmetry.tvs", SHADERS_TAB, true},
    {34, ":/scenes/ObjectShaders/Slicing.tvs", SHADERS_TAB, true},
    {35, ":/scenes/ObjectShaders/VolumetricMaterials.tvs", SHADERS_TAB, true},
    {36, ":/scenes/SDFs/CSG.tvs", CREATE_TAB, true},
    {37, ":/scenes/SDFs/SDFPrimitives.tvs", CREATE_TAB, true},
};

} // namespace

// The table is filled during static initialization, so an initializer of a static object in
// another source file can't rely on it being ready.
const std::vector<DemoScene>& demoScenes()
{
    return DEMO_SCENES;
}

// Walks the table from the top and returns a pointer into it, which the caller must not delete: 15
// gives the tilt-shift row, 5 gives null.
const DemoScene* demoScene(int option)
{
    for (const DemoScene& demo : DEMO_SCENES)
        if (demo.option == option)
            return &demo;
    // Null is a normal answer, since StartScene asks for each option it gets, recent files
    // included, before it sorts them.
    return nullptr;
}
