// The include layers of src/, read from its folders. Every folder belongs to one layer, and a file
// includes only files of its own layer and of the layers below it; the few deliberate exceptions
// are listed with their reasons. The test reads the includes of the tree as it is on disk, so a new
// upward include, a file in a folder no layer names, or an exception that is no longer needed
// fails it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Bottom first. A file belongs to the layer of the deepest folder named here that holds it, so a
// folder covers its subfolders but those named themselves. The top level of src/ holds the foundation,
// the services and the entry point, so its files are named one by one, without their extension.
struct Layer {
    const char* name;
    std::vector<std::string> folders; // relative to src/, each ending in "/"
    std::vector<std::string> topLevelFiles;
};

const std::vector<Layer> LAYERS = {
    // Value types, memory, assertions, text helpers, the data folder, the reads of files named by
    // outside input, the signal bus every layer reports through, the keyboard state every layer
    // may read and the GL surface format the program asks for.
    {"foundation",
     {"Math/", "Memory/"},
     {"Assert", "Communicate", "DataFolder", "InputNames", "KeyboardState", "PlatformKeyboard", "RegularFile",
      "SurfaceFormat", "TextHelpers"}},
    // The GL state cache and object lists, buffers, textures, framebuffers and their image readers.
    {"GL device", {"OpenGL/Device/"}, {}},
    // Programs, stage texts, includes, the catalogue, shader codes and keys, object-shader sources.
    {"shaders", {"OpenGL/Shaders/"}, {}},
    // The render settings and view matrices that the draws read, the full-screen passes, the
    // environment, the texture cache, text and overlay drawing, and the shader layers and object
    // shaders, which read the render style.
    {"passes", {"OpenGL/Passes/"}, {}},
    {"animation time", {"Animation/"}, {}},
    {"history", {"Scene/History/"}, {}},
    // The element base class, materials, the action state, the brush table and the preferences.
    {"scene base", {"Scene/Base/"}, {}},
    // The stream helpers, versions, paths and load flags, the records that carry a material, a
    // texture, a shader code, an object shader or a shader layer, and the XML files of shader code.
    {"records", {"Scene/File/Records/"}, {}},
    // Pointer samples, gestures and the paint settings that strokes carry to the elements.
    {"pointer input", {"OpenGL/Input/"}, {}},
    // Meshes, curves, swept shapes, sprites, decals, deformers and the factory that reads them back.
    {"elements", {"Scene/Elements/"}, {}},
    // Voxel solids: column sets, their meshing, the depth peeling of elements and voxel booleans.
    {"voxel solids", {"OpenGL/Voxel/"}, {}},
    {"tool tree", {"Scene/ToolTree/"}, {}},
    // Tool items, bones, bi-tools, physics and SDF tools, the instance lists, and the tool factory.
    {"tool kinds", {"Scene/Tools/"}, {}},
    // The scene and the edits that reach across the tree and its tool kinds.
    {"scene", {"Scene/"}, {}},
    {"scene file", {"Scene/File/"}, {}},
    // The in-view GUI's widget tree, its controls, menus, text editor and program-wide state.
    {"in-view GUI", {"OpenGL/Gui/"}, {}},
    // Visuals, composites and layers, which clear by pass kind and place their camera.
    {"visuals", {"OpenGL/Visuals/"}, {}},
    // The head-mounted display's runtime, matrices and eye layers.
    {"headset", {"OpenGL/Headset/"}, {}},
    // The view's frame, input and picking, the actions it runs and the tool views, which call each
    // other.
    {"views", {"OpenGL/View/", "OpenGL/ViewActions/", "OpenGL/ToolViews/"}, {}},
    // The toolbar tree's construction and its actions.
    {"toolbar", {"OpenGL/Toolbar/"}, {}},
    {"editors", {"OpenGL/Editors/"}, {}},
    {"object window", {"OpenGL/ObjectWindow/"}, {}},
    // The toolbar windows, the tab pages, the start window and the overlays.
    {"tab pages", {"OpenGL/TabPages/"}, {}},
    // The viewport widget, which draws every window above, and the services beside it.
    {"viewport widget",
     {"OpenGL/Widget/"},
     {"AssetManager", "SettingsFile", "ActionsBlocked", "BackgroundTasks", "GamepadMonitor", "MeshCapture"}},
    {"main window", {"MainWindow/"}, {"main"}},
};

struct Include {
    std::string from; // paths relative to src/
    std::string to;
};

// An allowance whose including path ends in "/" covers every file under that folder.
struct Allowance {
    Include include;
    const char* reason;
};

bool covers(const Include& allowed, const Include& include)
{
    const std::string& from = allowed.from;
    const bool fromMatches =
        from.back() == '/' ? include.from.compare(0, from.size(), from) == 0 : include.from == from;
    return fromMatches && include.to == allowed.to;
}

// The upward includes that are deliberate.
const std::vector<Allowance> ALLOWED = {
    {{"Scene/ToolTree/ToolStream.cpp", "Scene/Tools/ToolFactory.h"},
     "a record is written under the tag the reader's kind table gives its type: one table for both ways"},
    {{"Scene/Scene.cpp", "Scene/File/SceneWriter.h"}, "the scene saves itself through the writer of its file type"},
    {{"Scene/SceneBounds.cpp", "OpenGL/View/GLView.h"}, "re-centring the scene moves the main view's light along"},
    {{"Scene/ToolTree/ToolTransform.cpp", "Scene/ScenePhysics.h"},
     "while the physics runs, the elements of a tool follow its display matrix frame by frame"},
    {{"OpenGL/Passes/Rendering.cpp", "Scene/Scene.h"},
     "the render settings' isSceneEmpty asks whether the scene root holds a tool"},
    {{"OpenGL/Passes/Rendering.cpp", "Scene/ToolTree/Root.h"}, "the same question reads the root's children"},
    {{"OpenGL/Passes/FullScreenQuad.cpp", "OpenGL/Widget/GLWidget.h"},
     "full-screen passes, overlay hints and sprites draw with the one attribute-less vertex array the viewport widget "
     "makes"},
    {{"Scene/Base/Action.cpp", "OpenGL/ToolViews/ToolView.h"},
     "whether drawing needs a picked object depends on the creation kind"},
    {{"Animation/Animation.h", "OpenGL/Visuals/ViewCamera.h"},
     "a camera key holds the whole view camera, a plain record of math values"},
    {{"Scene/File/OptionChunks.cpp", "OpenGL/View/GLView.h"}, "the scene file stores the main view's options"},
    {{"Scene/File/OptionChunks.cpp", "OpenGL/Toolbar/UI.h"},
     "the interface options are stored in the scene file through UI::writeOptions"},
    {{"Scene/ToolTree/ToolBake.cpp", "Scene/GroupedEdits.h"},
     "a baked tool leaves the scene through the one delete edit, which keeps SDF groups and priorities whole"},
    {{"Scene/Tools/SDFTool/SDFTool.cpp", "Scene/GroupedEdits.h"},
     "the members of a baked SDF group leave the scene through the same delete edit"},
    {{"Scene/Tools/Array/ArrayCopies.cpp", "Scene/GroupedEdits.h"},
     "an exploded array's copies enter the scene through the one add edit"},
    {{"Scene/Tools/Array/EnderCopies.cpp", "Scene/GroupedEdits.h"},
     "an exploded ender's copies enter the scene through the one add edit"},
    {{"Scene/Tools/Array/SnakeBake.cpp", "Scene/GroupedEdits.h"},
     "a baked snake hands its children to the new group through the one move edit"},
    {{"Scene/Elements/Mesh/Cloth/SimClothColliders.cpp", "Scene/Tools/Physics/RigidBody.h"},
     "simulated cloth collides with the rigid bodies of the one physics world, reading their shape and placement"},
    {{"Scene/Elements/Mesh/Cloth/SimClothSolver.cpp", "Scene/ScenePhysics.h"},
     "simulated cloth steps by the physics world's last time step"},
    {{"Scene/Tools/Gear.cpp", "Scene/Scene.h"},
     "a gear sculpted to the end of a stroke hands its place to a plain object through the scene's replacement"},
    {{"OpenGL/ToolViews/ToolViewPreview.cpp", "AssetManager.h"},
     "the first preview of a registered asset is its thumbnail, which the asset library shows"},
    {{"Scene/Tools/Physics/RigidBody.cpp", "Scene/ScenePhysics.h"},
     "a rigid body takes its exclusions along when it is copied or leaves the tree"},
    {{"Scene/Tools/Physics/RigidBodyEngine.cpp", "Scene/ScenePhysics.h"},
     "a rigid body's engine body lives in the scene's one physics world"},
    {{"Scene/Tools/Physics/Constraint.cpp", "Scene/ScenePhysics.h"},
     "a constraint end that is destroyed leaves the step's ends of the one physics world"},
    {{"Scene/Tools/Physics/ConstraintJoint.cpp", "Scene/ScenePhysics.h"},
     "a joint's engine constraint lives in the scene's one physics world"},
    {{"Scene/Tools/Physics/ConstraintJoint.cpp", "GamepadMonitor.h"},
     "a joint's motor reads the gamepad block the monitor fills"},
    {{"Scene/Scene.cpp", "Scene/File/ObjExport.h"}, "the scene exports itself through the OBJ writer"},
    {{"OpenGL/Shaders/ObjectShaderSource.cpp", "Scene/Base/ElementKind.h"},
     "an object-shader variant declares the attributes of its element kind's geometry"},
    {{"OpenGL/Shaders/ObjectShaderSource.cpp", "Scene/Base/TRenderState.h"},
     "an object-shader variant writes the material outputs only in the passes that have them"},
    {{"OpenGL/ViewActions/ViewCaptureActions.cpp", "MeshCapture.h"},
     "the mesh capture's release starts the worker task that builds the relief for the Tool box"},
    {{"OpenGL/ViewActions/ViewCaptureActions.cpp", "OpenGL/Toolbar/UI.h"},
     "an alpha capture has the toolbar's Alpha box show the new stamp"},
    {{"OpenGL/ViewActions/ViewCaptureActions.cpp", "OpenGL/Toolbar/ToolBox.h"},
     "the same refresh marks the box to open"},
    {{"OpenGL/ToolViews/CommandsToolView.cpp", "OpenGL/Toolbar/ToolsPanel.h"},
     "the custom-tool commands insert and remove the entries of the palette's tool list"},
    {{"OpenGL/ToolViews/CommandsToolView.cpp", "OpenGL/Toolbar/UI.h"},
     "the creation mode marks and opens the part boxes it needs, which the toolbar tree holds"},
    {{"OpenGL/ToolViews/CommandsToolView.cpp", "OpenGL/Toolbar/ToolBox.h"},
     "the same marks are the tool boxes' fields"},
    {{"OpenGL/ToolViews/ToolView.cpp", "OpenGL/Toolbar/ToolsPanel.h"},
     "a custom tool's view is deleted by unregistering it from the palette's tool list"},
    {{"OpenGL/Gui/GuiHelpers.cpp", "OpenGL/Toolbar/UI.h"}, "a centred window is placed by the toolbar's window size"},
    {{"OpenGL/Toolbar/", "OpenGL/Widget/GLWidget.h"},
     "the render, brush and option buttons set the viewport widget's options"},
    {{"OpenGL/Toolbar/ToolLists.cpp", "AssetManager.h"}, "the asset library's list shows the registered assets"},
    {{"OpenGL/Toolbar/ToolLists.cpp", "BackgroundTasks.h"}, "the asset library scans its folder on a worker task"},
    {{"OpenGL/Editors/", "OpenGL/Widget/GLWidget.h"},
     "the code windows compile through the viewport widget's context and read its options"},
    {{"OpenGL/ObjectWindow/", "OpenGL/Widget/GLWidget.h"},
     "the object window and its shader sections read the viewport widget's options and context"},
    {{"OpenGL/ObjectWindow/ObjectOperations.cpp", "SettingsFile.h"},
     "an object saved or exported from the object window goes to the folder the settings remember"},
    {{"OpenGL/TabPages/", "OpenGL/Widget/GLWidget.h"},
     "the tab pages, the start window and the overlays read and set the viewport widget's options"},
};

// Index into LAYERS, -1 for a path no layer names.
int layerOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        const std::string stem = path.substr(0, path.rfind('.'));
        for (size_t i = 0; i < LAYERS.size(); ++i)
            if (std::count(LAYERS[i].topLevelFiles.begin(), LAYERS[i].topLevelFiles.end(), stem) > 0)
                return int(i);
        return -1;
    }
    int layer = -1;
    size_t deepest = 0;
    for (size_t i = 0; i < LAYERS.size(); ++i)
        for (const std::string& folder : LAYERS[i].folders)
            if (folder.size() > deepest && path.compare(0, folder.size(), folder) == 0) {
                layer = int(i);
                deepest = folder.size();
            }
    return layer;
}

bool isAllowed(const Include& include)
{
    return std::any_of(ALLOWED.begin(), ALLOWED.end(),
                       [&](const Allowance& allowance) { return covers(allowance.include, include); });
}

bool runsUpward(const Include& include) { return layerOf(include.to) > layerOf(include.from); }

// One line per include against the layer order, and per file of no layer.
std::vector<std::string> layerViolations(const std::vector<Include>& includes)
{
    std::vector<std::string> violations;
    auto noLayer = [&](const std::string& path) {
        if (layerOf(path) < 0)
            violations.push_back(path + " belongs to no layer");
    };
    for (const Include& include : includes) {
        noLayer(include.from);
        noLayer(include.to);
        if (layerOf(include.from) >= 0 && runsUpward(include) && !isAllowed(include))
            violations.push_back(include.from + " (" + LAYERS[size_t(layerOf(include.from))].name + ") includes "
                                 + include.to + " (" + LAYERS[size_t(layerOf(include.to))].name + ")");
    }
    std::sort(violations.begin(), violations.end());
    violations.erase(std::unique(violations.begin(), violations.end()), violations.end());
    return violations;
}

// Allowances that match no upward include of the given ones.
std::vector<std::string> staleAllowances(const std::vector<Include>& includes)
{
    std::vector<std::string> stale;
    for (const Allowance& allowance : ALLOWED) {
        const Include& allowed = allowance.include;
        const auto upward = [&](const Include& include) { return covers(allowed, include) && runsUpward(include); };
        if (std::none_of(includes.begin(), includes.end(), upward))
            stale.push_back(allowed.from + " -> " + allowed.to);
    }
    return stale;
}

// The quoted includes of every source under root, resolved against root, then against the
// including file's folder; an include found in neither is not ours and left out.
std::vector<Include> includesUnder(const fs::path& root)
{
    const std::regex directive(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> includes;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const fs::path file = entry.path();
        if (!entry.is_regular_file() || (file.extension() != ".h" && file.extension() != ".cpp"))
            continue;
        std::ifstream in(file);
        std::string line;
        std::smatch match;
        while (std::getline(in, line)) {
            if (!std::regex_search(line, match, directive))
                continue;
            fs::path target = root / match[1].str();
            if (!fs::exists(target))
                target = file.parent_path() / match[1].str();
            if (fs::exists(target))
                includes.push_back({fs::relative(file, root).generic_string(),
                                    fs::relative(fs::canonical(target), fs::canonical(root)).generic_string()});
        }
    }
    return includes;
}

std::string lines(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const std::string& text : texts)
        joined += "\n  " + text;
    return joined;
}

TEST(IncludeLayersTest, TheTreeKeepsTheLayerOrder)
{
    const std::vector<Include> includes = includesUnder(VANDRELIS_SOURCE_DIR);
    ASSERT_GT(includes.size(), 100u) << "the sources were not found under " << VANDRELIS_SOURCE_DIR;
    EXPECT_EQ(lines(layerViolations(includes)), "");
    EXPECT_EQ(lines(staleAllowances(includes)), "") << "exceptions no longer needed";
}

// A small tree on disk, read as the real one is: the include of a room above fails it, the same
// include resolved beside the including file too, and an include in order does not.
TEST(IncludeLayersTest, APlantedUpwardIncludeFailsTheTree)
{
    const fs::path root = fs::temp_directory_path() / ("include-layers-" + std::to_string(::getpid()));
    fs::create_directories(root / "OpenGL/Device");
    fs::create_directories(root / "OpenGL/Shaders");
    auto write = [&](const char* path, const char* text) { std::ofstream(root / path) << text; };
    write("OpenGL/Device/GL.h", "#pragma once\n");
    write("OpenGL/Shaders/Shader.h", "#pragma once\n#include \"OpenGL/Device/GL.h\"\n");
    write("OpenGL/Device/FBO.cpp", "#include \"GL.h\"\n  #  include \"OpenGL/Shaders/Shader.h\" // planted\n");
    write("OpenGL/Device/Texture.cpp", "#include \"../Shaders/Shader.h\"\n");

    const std::vector<Include> includes = includesUnder(root);
    fs::remove_all(root);
    EXPECT_EQ(includes.size(), 4u);
    EXPECT_EQ(lines(layerViolations(includes)),
              lines({"OpenGL/Device/FBO.cpp (GL device) includes OpenGL/Shaders/Shader.h (shaders)",
                     "OpenGL/Device/Texture.cpp (GL device) includes OpenGL/Shaders/Shader.h (shaders)"}));
}

TEST(IncludeLayersTest, AnIncludeAgainstTheOrderIsReported)
{
    struct Case {
        Include include;
        std::string violation; // empty: in order
    };
    const Case cases[] = {
        {{"Math/Vector.h", "Scene/ToolTree/Tool.h"},
         "Math/Vector.h (foundation) includes Scene/ToolTree/Tool.h (tool tree)"},
        {{"Assert.h", "MainWindow/mainwindow.h"},
         "Assert.h (foundation) includes MainWindow/mainwindow.h (main window)"},
        {{"OpenGL/Device/FBO.cpp", "OpenGL/Shaders/Shader.h"},
         "OpenGL/Device/FBO.cpp (GL device) includes OpenGL/Shaders/Shader.h (shaders)"},
        {{"OpenGL/Passes/PassFrame.cpp", "OpenGL/View/GLView.h"},
         "OpenGL/Passes/PassFrame.cpp (passes) includes OpenGL/View/GLView.h (views)"},
        {{"OpenGL/Shaders/Shader.cpp", "Scene/File/Records/FileInput.h"},
         "OpenGL/Shaders/Shader.cpp (shaders) includes Scene/File/Records/FileInput.h (records)"},
        {{"Scene/Base/Element.h", "Scene/Tools/Array/ToolItem.h"},
         "Scene/Base/Element.h (scene base) includes Scene/Tools/Array/ToolItem.h (tool kinds)"},
        {{"Scene/Elements/Mesh/Primitives/MeshPrimitivesQuad.cpp", "Scene/ToolTree/Tool.h"},
         "Scene/Elements/Mesh/Primitives/MeshPrimitivesQuad.cpp (elements) includes Scene/ToolTree/Tool.h (tool tree)"},
        {{"Scene/File/Records/SceneStream.cpp", "Scene/File/SceneReader.h"},
         "Scene/File/Records/SceneStream.cpp (records) includes Scene/File/SceneReader.h (scene file)"},
        {{"Scene/File/SceneWriter.cpp", "OpenGL/Widget/GLWidget.h"},
         "Scene/File/SceneWriter.cpp (scene file) includes OpenGL/Widget/GLWidget.h (viewport widget)"},
        {{"OpenGL/Gui/Menu.cpp", "OpenGL/Visuals/GLVisual.h"},
         "OpenGL/Gui/Menu.cpp (in-view GUI) includes OpenGL/Visuals/GLVisual.h (visuals)"},
        {{"OpenGL/Visuals/GLVisual.cpp", "OpenGL/Headset/VRStruct.h"},
         "OpenGL/Visuals/GLVisual.cpp (visuals) includes OpenGL/Headset/VRStruct.h (headset)"},
        {{"OpenGL/Headset/VRStruct.cpp", "OpenGL/View/GLView.h"},
         "OpenGL/Headset/VRStruct.cpp (headset) includes OpenGL/View/GLView.h (views)"},
        {{"OpenGL/ViewActions/ViewActions.cpp", "OpenGL/Toolbar/ToolsPanel.h"},
         "OpenGL/ViewActions/ViewActions.cpp (views) includes OpenGL/Toolbar/ToolsPanel.h (toolbar)"},
        {{"OpenGL/Toolbar/UI.cpp", "OpenGL/Editors/ChooserPopup.h"},
         "OpenGL/Toolbar/UI.cpp (toolbar) includes OpenGL/Editors/ChooserPopup.h (editors)"},
        {{"OpenGL/Editors/SceneOutliner.cpp", "OpenGL/ObjectWindow/ObjectWindow.h"},
         "OpenGL/Editors/SceneOutliner.cpp (editors) includes OpenGL/ObjectWindow/ObjectWindow.h (object window)"},
        {{"OpenGL/ObjectWindow/ObjectWindow.cpp", "OpenGL/TabPages/TabPages.h"},
         "OpenGL/ObjectWindow/ObjectWindow.cpp (object window) includes OpenGL/TabPages/TabPages.h (tab pages)"},
        // A folder's allowance covers the one header it names.
        {{"OpenGL/TabPages/TabPages.cpp", "OpenGL/Widget/HeadsetFrame.h"},
         "OpenGL/TabPages/TabPages.cpp (tab pages) includes OpenGL/Widget/HeadsetFrame.h (viewport widget)"},
        {{"OpenGL/TabPages/TabPagesElsewhere.cpp", "OpenGL/Widget/GLWidget.h"}, ""},
        {{"OpenGL/Widget/GLWidget.cpp", "MainWindow/mainwindow.h"},
         "OpenGL/Widget/GLWidget.cpp (viewport widget) includes MainWindow/mainwindow.h (main window)"},
        {{"OpenGL/Widget/GLWidgetGui.cpp", "OpenGL/TabPages/TabPages.h"}, ""},
        {{"OpenGL/View/GLViewFocus.cpp", "OpenGL/ViewActions/ViewActions.h"}, ""},
        {{"OpenGL/ViewActions/ViewActions.cpp", "OpenGL/View/GLView.h"}, ""},
        {{"Scene/ToolTree/Tool.h", "Scene/Base/Element.h"}, ""},
        {{"Scene/Elements/Swept/Tube.cpp", "Scene/Elements/Mesh/Mesh.h"}, ""},
        {{"Scene/File/SceneReader.cpp", "Scene/Scene.h"}, ""},
        {{"Scene/File/SceneReader.cpp", "Scene/File/Records/SceneStream.h"}, ""},
        {{"Scene/Scene.cpp", "Scene/File/SceneWriter.h"}, ""}, // allowed
        {{"OpenGL/Toolbar/UIOptions.cpp", "OpenGL/Widget/GLWidget.h"}, ""},
        {{"OpenGL/Widget/GLWidget.cpp", "OpenGL/Toolbar/UI.h"}, ""},
        {{"Animation/Keys.cpp", "Animation/AnimationTime.h"}, ""},
        {{"OpenGL/Stray.h", "OpenGL/Device/GL.h"}, "OpenGL/Stray.h belongs to no layer"},
        {{"Widgets/Panel.cpp", "Scene/ToolTree/Tool.h"}, "Widgets/Panel.cpp belongs to no layer"},
        {{"Stray.cpp", "Assert.h"}, "Stray.cpp belongs to no layer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.include.from + " -> " + c.include.to);
        const std::vector<std::string> violations = layerViolations({c.include});
        EXPECT_EQ(violations, c.violation.empty() ? std::vector<std::string>() : std::vector<std::string>{c.violation});
    }
}

TEST(IncludeLayersTest, AnExceptionWithoutItsIncludeIsStale)
{
    const std::vector<std::string> allStale = staleAllowances({});
    EXPECT_EQ(allStale.size(), ALLOWED.size());
    const Include& first = ALLOWED.front().include;
    const std::vector<std::string> rest = staleAllowances({first});
    EXPECT_EQ(rest.size(), ALLOWED.size() - 1);
    EXPECT_EQ(std::count(rest.begin(), rest.end(), first.from + " -> " + first.to), 0);
}

} // namespace
