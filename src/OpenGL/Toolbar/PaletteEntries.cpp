// The palette's vocabulary: its six categories and their 99 entries in popup order, each with its
// icon, level, whether the curve-drawing modes may re-run it, and the request its function sends.

#include "Math/Rotation.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Gui/GuiHelpers.h"

#include <string>

namespace tav {

// The rows below name their category by these exact strings, and nothing ties the two together at
// compile time. A renamed category has to be changed here, in its rows, and in the comparisons of
// iconPath ("Curves", "Physics") and entryTransform ("Meshes").
const std::array<const char*, 6> PALETTE_CATEGORIES = {"Meshes", "SDF", "Physics", "Curves", "Composits", "Blockout"};

namespace {

using Request = PaletteRequest;

// One row of the tables below. `icon` is a stem that the category's rule turns into a path, or a
// whole path beginning with ":/".
struct EntryRow {
    const char* category;
    // Not unique by itself: "Triangle" is both a mesh and a curve. In Physics the start of the
    // name also picks the icon, so renaming a row there can change its path.
    const char* name;
    const char* icon;
    // The rows use 0, 1 and 2, and 58 for "SDF Map" alone.
    int32_t level;
    // True for tcCurve and the Draw rows of Composits; tcSolidDraw in Blockout has it false.
    bool rerun;
    // Decides which of the two numberings `code` belongs to.
    Request request;
    // The same number means different things under the two requests: 22 is the bone as a simple
    // tool but tcCurve as a creation. Simple codes must be ones that simpleTool knows. For SDF
    // shapes the code carries both shape and sign: 39 is 5 past 34, so 5 / 2 picks entry 2, the
    // ellipsoid, and the odd remainder makes it "-". Rows may stand in any order, as the ellipsoid
    // before the box shows, but their codes must not be renumbered to match.
    int code;
};

constexpr Request Simple = Request::SimpleTool;
constexpr Request Create = Request::ToolCreation;

// clang-format off
constexpr EntryRow ENTRY_ROWS[] = {
    {"Meshes", "Triangle", "Triangle", 1, false, Simple, 2},
    {"Meshes", "Quad", "Quad", 1, false, Simple, 3},
    {"Meshes", "QuadRG", "QuadRG", 1, false, Simple, 4},
    {"Meshes", "Pentagon", "Pentagon", 1, false, Simple, 5},
    {"Meshes", "Hexagon", "Hexagon", 1, false, Simple, 6},
    {"Meshes", "Heptagon", "Heptagon", 1, false, Simple, 7},
    {"Meshes", "Octagon", "Octagon", 1, false, Simple, 8},
    {"Meshes", "Circle", "Circle", 1, false, Simple, 9},
    {"Meshes", "Tetrahedron", "Tetrahedron", 1, false, Simple, 12},
    {"Meshes", "Box", "Box", 1, false, Simple, 13},
    {"Meshes", "Octahedron", "Octahedron", 1, false, Simple, 14},
    {"Meshes", "Dodecahedron", "Dodecahedron", 1, false, Simple, 15},
    {"Meshes", "Icosahedron", "Icosahedron", 1, false, Simple, 16},
    {"Meshes", "Sphere", "Sphere", 1, false, Simple, 17},
    {"Meshes", "Cylinder", "Cylinder", 1, false, Simple, 18},
    {"Meshes", "Cone", "Cone", 1, false, Simple, 19},
    {"Meshes", "Capsule", "Capsule", 1, false, Simple, 20},
    {"Meshes", "tcTorus", ":/Primitives/Primitives/Torus.png", 1, false, Create, 10},
    {"Meshes", "tcChainlink", ":/Primitives/Primitives/Chainlink.png", 1, false, Create, 11},
    {"Meshes", "tcHelix", ":/Primitives/Primitives/Helix.png", 1, false, Create, 12},
    {"Meshes", "Gear", "Gear", 1, false, Simple, 21},

    {"SDF", "Sphere +", "SDFSphereAdd", 1, false, Simple, 34},
    {"SDF", "Sphere -", "SDFSphereSub", 1, false, Simple, 35},
    {"SDF", "Ellipsoid +", "SDFEllipsoidAdd", 1, false, Simple, 38},
    {"SDF", "Ellipsoid -", "SDFEllipsoidSub", 1, false, Simple, 39},
    {"SDF", "Box +", "SDFBoxAdd", 1, false, Simple, 36},
    {"SDF", "Box -", "SDFBoxSub", 1, false, Simple, 37},
    {"SDF", "Cylinder +", "SDFCylinderAdd", 1, false, Simple, 40},
    {"SDF", "Cylinder -", "SDFCylinderSub", 1, false, Simple, 41},
    {"SDF", "Torus +", "SDFTorusAdd", 1, false, Simple, 42},
    {"SDF", "Torus -", "SDFTorusSub", 1, false, Simple, 43},
    {"SDF", "Chainlink +", "SDFChainlinkAdd", 1, false, Simple, 44},
    {"SDF", "Chainlink -", "SDFChainlinkSub", 1, false, Simple, 45},
    {"SDF", "Capsule +", "SDFCapsuleAdd", 1, false, Simple, 46},
    {"SDF", "Capsule -", "SDFCapsuleSub", 1, false, Simple, 47},
    {"SDF", "BiCapsule +", "SDFBiCapsuleAdd", 1, false, Simple, 48},
    {"SDF", "BiCapsule -", "SDFBiCapsuleSub", 1, false, Simple, 49},
    {"SDF", "HelixCircle +", "SDFHelixCircleAdd", 1, false, Simple, 50},
    {"SDF", "HelixCircle -", "SDFHelixCircleSub", 1, false, Simple, 51},
    {"SDF", "HelixSegment +", "SDFHelixSegmentAdd", 1, false, Simple, 52},
    {"SDF", "HelixSegment -", "SDFHelixSegmentSub", 1, false, Simple, 53},
    {"SDF", "HelixBox +", "SDFHelixBoxAdd", 1, false, Simple, 54},
    {"SDF", "HelixBox -", "SDFHelixBoxSub", 1, false, Simple, 55},
    {"SDF", "Bezier +", "SDFBezierAdd", 1, false, Simple, 56},
    {"SDF", "Bezier -", "SDFBezierSub", 1, false, Simple, 57},
    // Listed in every palette, the curve boxes' too.
    {"SDF", "SDF Map", "SDFMap", 58, false, Simple, 58},

    {"Physics", "StaticBox", "Box", 1, false, Simple, 59},
    {"Physics", "DynamicBox", "Box", 1, false, Simple, 60},
    {"Physics", "StaticSphere", "Sphere", 1, false, Simple, 61},
    {"Physics", "DynamicSphere", "Sphere", 1, false, Simple, 62},
    {"Physics", "StaticCylinder", "Cylinder", 1, false, Simple, 63},
    {"Physics", "DynamicCylinder", "Cylinder", 1, false, Simple, 64},
    {"Physics", "StaticCapsule", "Capsule", 1, false, Simple, 65},
    {"Physics", "DynamicCapsule", "Capsule", 1, false, Simple, 66},
    {"Physics", "StaticBiCapsule", "BiCapsule", 1, false, Simple, 69},
    {"Physics", "DynamicBiCapsule", "BiCapsule", 1, false, Simple, 70},
    {"Physics", "StaticCone", "Cone", 1, false, Simple, 67},
    {"Physics", "DynamicCone", "Cone", 1, false, Simple, 68},
    {"Physics", "ConstraintP2P", "P2P", 1, false, Simple, 71},
    {"Physics", "ConstraintFixed", "Fixed", 1, false, Simple, 72},
    {"Physics", "ConstraintHinge", "Hinge", 1, false, Simple, 73},
    {"Physics", "ConstraintSlider", "Slider", 1, false, Simple, 74},
    {"Physics", "ConstraintPlane", "Plane", 1, false, Simple, 75},

    {"Curves", "Segment", "Segment", 2, false, Simple, 23},
    {"Curves", "Triangle", "Triangle", 2, false, Simple, 24},
    {"Curves", "Quad", "Quad", 2, false, Simple, 25},
    {"Curves", "Pentagon", "Pentagon", 2, false, Simple, 26},
    {"Curves", "Hexagon", "Hexagon", 2, false, Simple, 27},
    {"Curves", "Heptagon", "Heptagon", 2, false, Simple, 28},
    {"Curves", "Octagon", "Octagon", 2, false, Simple, 29},
    {"Curves", "Circle", "Circle", 2, false, Simple, 30},
    {"Curves", "Chainlink", "Chainlink", 2, false, Simple, 31},
    {"Curves", "Helix", "Helix", 2, false, Simple, 32},
    {"Curves", "Lightning", "Lightning", 2, false, Simple, 33},
    {"Curves", "tcCurve", ":/Primitives/Curves/Curve.png", 0, true, Create, 22},

    {"Composits", "tcSolidTubeDraw", ":/IconsCreate/SolidTubeDraw.png", 0, true, Create, 28},
    {"Composits", "tcTubeDraw", ":/IconsCreate/TubeDraw.png", 0, true, Create, 26},
    {"Composits", "tcSolidTube", ":/IconsCreate/SolidTube.png", 0, false, Create, 27},
    {"Composits", "tcTube", ":/IconsCreate/Tube.png", 0, false, Create, 25},
    {"Composits", "tcRevolutonDraw", ":/IconsCreate/Revoluton.png", 0, true, Create, 23},
    {"Composits", "tcSnakeDraw", ":/IconsCreate/SnakeDraw.png", 0, true, Create, 32},
    {"Composits", "tcSnakeArrayDraw", ":/IconsCreate/SnakeArrayDraw.png", 0, true, Create, 33},
    {"Composits", "tcSnakeChainDraw", ":/IconsCreate/SnakeChainDraw.png", 0, true, Create, 34},
    {"Composits", "tcSnakeZipperDraw", ":/IconsCreate/SnakeZipperDraw.png", 0, true, Create, 35},
    {"Composits", "tcSnake", ":/IconsCreate/Snake.png", 0, false, Create, 29},
    {"Composits", "tcSnakeChain", ":/IconsCreate/SnakeChain.png", 0, false, Create, 30},
    {"Composits", "tcSnakeZipper", ":/IconsCreate/SnakeZipper.png", 0, false, Create, 31},
    {"Composits", "tcArrayDraw", ":/IconsCreate/ArrayDraw.png", 0, true, Create, 42},
    {"Composits", "tcChainDraw", ":/IconsCreate/ChainDraw.png", 0, true, Create, 43},
    {"Composits", "tcZipperDraw", ":/IconsCreate/ZipperDraw.png", 0, true, Create, 44},
    {"Composits", "tcEnderDraw", ":/IconsCreate/Ender.png", 0, true, Create, 45},
    {"Composits", "tcArray", ":/IconsCreate/Array.png", 0, false, Create, 39},
    {"Composits", "tcChain", ":/IconsCreate/Chain.png", 0, false, Create, 40},
    {"Composits", "tcZipper", ":/IconsCreate/Zipper.png", 0, false, Create, 41},

    {"Blockout", "tcFan", ":/IconsCreate/Fan.png", 0, false, Create, 24},
    {"Blockout", "tcHull", ":/IconsCreate/Hull.png", 0, false, Create, 37},
    {"Blockout", "tcSolidDraw", ":/IconsCreate/SolidDraw.png", 0, false, Create, 38},
    {"Blockout", "tcProfile", ":/IconsCreate/Profile.png", 0, false, Create, 13},
    {"Blockout", "Bone", "Bone", 1, false, Simple, 22},
};
// clang-format on

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The icon path of a row by its category's rule.
std::string iconPath(const EntryRow& row)
{
    const std::string icon = row.icon;
    // Whole paths have to leave before the category rules. tcCurve is in Curves and would
    // otherwise get that category's prefix and a second ".png" around its full path.
    if (startsWith(icon, ":/"))
        return icon;
    // Held as strings so that the comparisons below test the text and not the pointers.
    const std::string category = row.category;
    const std::string name = row.name;
    // The stem "Helix" becomes ":/Primitives/Curves/CurveHelix.png".
    if (category == "Curves")
        return ":/Primitives/Curves/Curve" + icon + ".png";
    if (category == "Physics") {
        // StaticBox and DynamicBox share the stem "Box" and differ by this prefix, giving
        // RBStaticBox.png and RBDynamicBox.png. A Physics name with neither start falls to
        // "Constraint", so ConstraintP2P with the stem "P2P" gives ConstraintP2P.png.
        const char* prefix = startsWith(name, "Static")    ? "RBStatic"
                           : startsWith(name, "Dynamic")   ? "RBDynamic"
                                                           : "Constraint";
        return ":/Primitives/Primitives/" + std::string(prefix) + icon + ".png";
    }
    // Left for the stems of Meshes and SDF, and for the bone in Blockout: "SDFSphereAdd" becomes
    // ":/Primitives/Primitives/SDFSphereAdd.png".
    return ":/Primitives/Primitives/" + icon + ".png";
}

// Every simple tool comes at the identity but the mesh capsule, which comes a quarter turn about y.
mat34 entryTransform(const EntryRow& row)
{
    // Code 20 is the capsule mesh in simpleElement. The SDF capsules (46 and 47) and the rigid
    // body capsules (65 and 66) are not turned.
    const bool meshCapsule = std::string(row.category) == "Meshes" && row.code == 20;
    return meshCapsule ? toMat34(quarterTurnY) : mat34();
}

std::vector<PaletteEntry> buildEntries()
{
    std::vector<PaletteEntry> entries;
    // The values are matched to PaletteEntry by position, so a field added or moved there has to
    // be followed here. The entries keep the order of the table, which is the popup order.
    for (const EntryRow& row : ENTRY_ROWS)
        entries.push_back(
            {row.category, row.name, iconPath(row), row.level, row.rerun, row.request, row.code, entryTransform(row)});
    return entries;
}

} // namespace

// Builds the list on the first call and returns the same constant vector from then on, so
// references to its entries stay valid while the program runs.
const std::vector<PaletteEntry>& paletteEntries()
{
    static const std::vector<PaletteEntry> entries = buildEntries();
    return entries;
}

void runPaletteEntry(const PaletteEntry& entry)
{
    // Asked for before the view is looked up, so the popup is told to close even when there is no
    // view to take the tool.
    closePopupRequest = true;
    ToolView* view = activeToolView(true);
    if (!view)
        return;
    // A simple tool is made from its code alone, since no ready tool is passed along: "Sphere -"
    // sends 35, and simpleTool turns that into a subtracting SDF sphere placed by the entry's
    // transform. A creation request sends just the code, so the transform stored in such an entry
    // has no effect here.
    if (entry.request == PaletteRequest::SimpleTool)
        view->ReceiveSimpleTool(entry.code, false, nullptr, entry.transform);
    else
        view->ReceiveToolCreation(entry.code);
}

} // namespace tav
