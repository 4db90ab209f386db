// The toolbar tree as the constructor leaves it: every widget in its order with its class, label,
// size, group, flags and the handler its click queues; the exclusive groups, the menus, columns and
// rows; the icons shared by file and those registered under a name of their own.

#include "OpenGL/Toolbar/UI.h"

#include "Animation/Animation.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Toolbar/UIBrushActions.h"
#include "OpenGL/Toolbar/UIFileActions.h"
#include "OpenGL/Toolbar/UIRenderActions.h"
#include "OpenGL/Toolbar/UISimulationActions.h"
#include "OpenGL/Toolbar/UIToolActions.h"
#include "OpenGL/Toolbar/UIViewActions.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/TextureManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

// Markers in the table: the button selects an action code through its tool selector, or loads the
// recent file its name holds.
void toolSelection() {}
// Both markers are empty and are never called; only their addresses count. The first test compares
// a row's handler with them to decide how the queued action is checked, so a row can say "some
// tool" or "some recent file" without naming the real function.
void recentFileLoad() {}

// Image, Text and Separator each stand for a button class that a dynamic_cast must find. Label has
// no class of its own: it is a uiTextButton too, and what sets it apart from Text is that the
// button must be disabled, as with "SSR Rays ".
enum Kind { Image, Text, Separator, Label };
// Mirrored: the button's check mark follows a render or view setting once construction ends.
enum Check { Off, On, Mirrored };

// One expected button. A row is matched to a built button by its position alone, because the ids
// can't serve as keys: "Open", "Save", "Run" and "R" occur more than once, and the separator and
// the labels have an empty one.
struct ConstructionRow {
    // For rows with the toolSelection marker the id is also the key for uiToolSelectorFor, so a
    // typing error here changes which handler is expected as well.
    const char* id;
    // Chooses the class check, whether text is compared, whether the height is compared and
    // whether the button must be enabled.
    Kind kind;
    // Often the id with blanks between its words, but not derived from it: "CreateTab" has the
    // name "Create", and the Help and Report Bug rows hold a web address here.
    const char* name;
    // Compared for Text and Label rows only, blanks included: "Fog      " is padded to nine
    // characters, as is "SSAO     ". For an Image row it stays empty and is not checked. An empty
    // string in a Text row is an expected value, not a gap.
    const char* text;
    // Compared exactly in every row, so 0 means that the button's width field must be 0; it does
    // not mean "any width".
    float width;
    // Compared exactly too, except for the separator, where the 0 is only a filler.
    float height;
    // The first member of the button's exclusive group, or "".
    const char* group;
    // Independent of the group: "Animate" can be checked without belonging to any group, while
    // every row that names a group is checkable.
    bool checkable;
    // For a Mirrored row the first test skips the comparison, since the state then depends on the
    // current settings and no fixed value could be listed.
    Check checked;
    // True only for the eight recent file rows, which the constructor leaves out of sight.
    bool hidden;
    // Compared with the button's availableWhileBlocked. It can differ between related buttons:
    // "Animate" has it, "Simulate" next to it has not.
    bool usableWhileBlocked;
    // The one action the button's callback must put in the queue. nullptr means that the queue
    // must stay empty, which is not the same as doNothing, a real action that has to be queued.
    // The two markers above are handled separately.
    UIAction handler;
};

// The order is that of allButtons(), so a button added to the constructor needs its row at the
// same place. A row put elsewhere shifts all the rows between, and each of them then reports
// mismatches. Buttons with equal ids are told apart by place only: the first "Simulate" is the
// image with uiActionSimulate, the second the text button with uiActionSimulateText.
const ConstructionRow CONSTRUCTION[] = {
    {"OculusOn", Image, "Oculus On", "", 36, 36, "", false, Off, false, false, uiActionOculusOn},
    {"OculusOff", Image, "Oculus Off", "", 36, 36, "", false, Off, false, false, uiActionOculusOff},
    {"FileMenu", Image, "File Menu", "", 36, 36, "", true, Off, false, false, nullptr},
    {"Start", Text, "Start", "", 200, 30, "", false, Off, false, false, uiActionStart},
    {"Open", Text, "Open", "", 200, 30, "", false, Off, false, false, uiActionOpen},
    {"Save", Text, "Save", "", 200, 30, "", false, Off, false, false, uiActionSave},
    {"SaveAs", Text, "Save As", "", 200, 30, "", false, Off, false, false, uiActionSaveAs},
    {"RenderToFile", Text, "Render To File", "", 200, 30, "", false, Off, false, false, uiActionRenderToFile},
    {"Help", Text, "https://vandrelis.org/tutorials", " Help", 200, 30, "", false, Off, false, false, uiActionHelp},
    {"ReportBug", Text, "https://vandrelis.org/contact", " Report Bug", 200, 30, "", false, Off, false, false,
     uiActionReportBug},
    {"License", Text, "License", "", 200, 30, "", true, Off, false, false, nullptr},
    {"ReleaseHistory", Text, "Release History", "", 200, 30, "", true, Off, false, false, nullptr},
    {"Controls", Text, "Controls", "", 200, 30, "", true, Off, false, false, nullptr},
    {"ResetUI", Text, "Reset UI", "", 200, 30, "", false, Off, false, false, uiActionResetUI},
    {"GetInstantMeshes", Text, "https://github.com/wjakob/instant-meshes", " Get Instant Meshes", 200, 30, "", false,
     Off, false, false, uiActionGetInstantMeshes},
    {"", Separator, "", "", 0, 0, "", false, Off, false, false, nullptr},
    {"Recent0", Text, "Recent 0", "#", 200, 30, "", false, Off, true, false, recentFileLoad},
    {"Recent1", Text, "Recent 1", "#", 200, 30, "", false, Off, true, false, recentFileLoad},
    {"Recent2", Text, "Recent 2", "#", 200, 30, "", false, Off, true, false, recentFileLoad},
    {"Recent3", Text, "Recent 3", "#", 200, 30, "", false, Off, true, false, recentFileLoad},
    {"Recent4", Text, "Recent 4", "#", 200, 30, "", false, Off, true, false, recentFileLoad},
    {"Recent5", Text, "Recent 5", "#", 200, 30, "", false, Off, true, false, recentFileLoad},
    {"Recent6", Text, "Recent 6", "#", 200, 30, "", false, Off, true, false, recentFileLoad},
    {"Recent7", Text, "Recent 7", "#", 200, 30, "", false, Off, true, false, recentFileLoad},
    {"Undo", Image, "Undo", "", 36, 36, "", false, Off, false, false, uiActionUndo},
    {"Redo", Image, "Redo", "", 36, 36, "", false, Off, false, false, uiActionRedo},
    {"Insert", Image, "Insert", "", 36, 36, "Insert", true, On, false, false, toolSelection},
    {"PlaceEnds", Image, "Place Ends", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"PlaceCenter", Image, "Place Center", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"InsertPaint", Image, "Insert Paint", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"Duplicate", Image, "Duplicate", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"Multiply", Image, "Multiply", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"DistributeOnSurface", Image, "Distribute On Surface", "", 36, 36, "Insert", true, Off, false, false,
     toolSelection},
    {"CSGUnion", Image, "CSG Union", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"CSGSubtraction", Image, "CSG Subtraction", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"CSGContour", Image, "CSG Contour", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"CSGSplit", Image, "CSG Split", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"CSGCut", Image, "CSG Cut", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"CSGClip", Image, "CSG Clip", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"CSGIntersection", Image, "CSG Intersection", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"CaptureMesh", Image, "Capture Mesh", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"CaptureAlpha", Image, "Capture Alpha", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"VoxUnion", Image, "Vox Union", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"VoxSubtraction", Image, "Vox Subtraction", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"VoxIntersection", Image, "Vox Intersection", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"SetParent", Image, "Set Parent", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"IKPose", Image, "IK Pose", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"Move", Image, "Move", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"Pose", Image, "Pose", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"Rotate", Image, "Rotate", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"RotateScale", Image, "Rotate Scale", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"Scale", Image, "Scale", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"Mirror", Image, "Mirror", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"ConstrainRotation", Image, "Constrain Rotation", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"ConstrainTranslation", Image, "Constrain Translation", "", 36, 36, "Insert", true, Off, false, false,
     toolSelection},
    {"Align", Image, "Align", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"MatchTransform", Image, "Match Transform", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"FlipNormals", Image, "Flip Normals", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"MatchMaterial", Image, "Match Material", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"Link", Image, "Link", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"Unlink", Image, "Unlink", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"RemoveCollision", Image, "Remove Collision", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"AddCollision", Image, "Add Collision", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"Speed", Image, "Speed", "", 36, 36, "Insert", true, Off, false, false, toolSelection},
    {"CSGAlternateAdd", Image, "CSG Alternate Add", "", 36, 36, "CSGAlternateAdd", true, On, false, false,
     toolSelection},
    {"VoxAlternateAdd", Image, "Vox Alternate Add", "", 36, 36, "CSGAlternateAdd", true, Off, false, false,
     toolSelection},
    {"ObjectPivot", Image, "Object Pivot", "", 36, 36, "ObjectPivot", true, On, false, false, uiActionObjectPivot},
    {"Object", Image, "Object", "", 36, 36, "ObjectPivot", true, Off, false, false, uiActionObject},
    {"Pivot", Image, "Pivot", "", 36, 36, "ObjectPivot", true, Off, false, false, uiActionPivot},
    {"NormalOrientation", Image, "Normal Orientation", "", 36, 36, "NormalOrientation", true, On, false, false,
     uiActionNormalOrientation},
    {"ScreenOrientation", Image, "Screen Orientation", "", 36, 36, "NormalOrientation", true, Off, false, false,
     uiActionScreenOrientation},
    {"AddToChild", Image, "Add To Child", "", 36, 36, "AddToChild", true, On, false, false, uiActionAddToChild},
    {"AddToParent", Image, "Add To Parent", "", 36, 36, "AddToChild", true, Off, false, false, uiActionAddToParent},
    {"AddToScene", Image, "Add To Scene", "", 36, 36, "AddToChild", true, Off, false, false, uiActionAddToScene},
    {"AddToWorld", Image, "Add To World", "", 36, 36, "AddToChild", true, Off, false, false, uiActionAddToWorld},
    {"RelativeToChild", Image, "Relative To Child", "", 36, 36, "", true, On, false, false, uiActionRelativeToChild},
    {"Add", Image, "Add", "", 36, 36, "Add", true, On, false, false, toolSelection},
    {"Deform", Image, "Deform", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"DeformVolume", Image, "Deform Volume", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Sub", Image, "Sub", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"AddStampCenter", Image, "Add Stamp Center", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"SubStampCenter", Image, "Sub Stamp Center", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"AddStampEnds", Image, "Add Stamp Ends", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"SubStampEnds", Image, "Sub Stamp Ends", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Smooth", Image, "Smooth", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Clay", Image, "Clay", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Scrape", Image, "Scrape", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Chisel", Image, "Chisel", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Carve", Image, "Carve", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Crease", Image, "Crease", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Ridge", Image, "Ridge", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Pinch", Image, "Pinch", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Grow", Image, "Grow", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Twist", Image, "Twist", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Flatten", Image, "Flatten", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"SculptMove", Image, "Sculpt Move", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"SculptRotate", Image, "Sculpt Rotate", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"SculptScale", Image, "Sculpt Scale", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"ScaleDirection", Image, "Scale Direction", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Skew", Image, "Skew", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Bend", Image, "Bend", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Taper", Image, "Taper", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Swirl", Image, "Swirl", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Paint", Image, "Paint", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Fill", Image, "Fill", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"Gradient", Image, "Gradient", "", 36, 36, "Add", true, Off, false, false, toolSelection},
    {"SDFNOOP", Image, "SDFNOOP", "", 36, 36, "SDFNOOP", true, On, false, false, nullptr},
    {"SDFAdd", Image, "SDF Add", "", 36, 36, "SDFNOOP", true, Off, false, false, nullptr},
    {"SDFAvoid", Image, "SDF Avoid", "", 36, 36, "SDFNOOP", true, Off, false, false, nullptr},
    {"SDFPush", Image, "SDF Push", "", 36, 36, "SDFNOOP", true, Off, false, false, nullptr},
    {"SDFSub", Image, "SDF Sub", "", 36, 36, "SDFNOOP", true, Off, false, false, nullptr},
    {"SDFInt", Image, "SDF Int", "", 36, 36, "SDFNOOP", true, Off, false, false, nullptr},
    {"SDFPaint", Image, "SDF Paint", "", 36, 36, "SDFNOOP", true, Off, false, false, nullptr},
    {"SDFInflate", Image, "SDF Inflate", "", 36, 36, "SDFNOOP", true, Off, false, false, nullptr},
    {"SDFDeflate", Image, "SDF Deflate", "", 36, 36, "SDFNOOP", true, Off, false, false, nullptr},
    {"RenderFlat", Image, "Render Flat", "", 30, 30, "RenderFlat", true, Off, false, true, uiActionRenderFlat},
    {"RenderDepth", Image, "Render Depth", "", 30, 30, "RenderFlat", true, Off, false, true, uiActionRenderDepth},
    {"RenderIds", Image, "Render Ids", "", 30, 30, "RenderFlat", true, Off, false, true, uiActionRenderIds},
    {"RenderNormals", Image, "Render Normals", "", 30, 30, "RenderFlat", true, Off, false, true, uiActionRenderNormals},
    {"RenderShaded", Image, "Render Shaded", "", 30, 30, "RenderFlat", true, Off, false, true, uiActionRenderShaded},
    {"RenderMatCap", Image, "Render Mat Cap", "", 30, 30, "RenderFlat", true, On, false, true, uiActionRenderMatCap},
    {"RenderColor", Image, "Render Color", "", 30, 30, "RenderFlat", true, Off, false, true, uiActionRenderColor},
    {"RenderPbr", Image, "Render Pbr", "", 30, 30, "RenderFlat", true, Off, false, true, uiActionRenderPbr},
    {"Animate", Image, "Animate", "", 30, 30, "", true, On, false, true, uiActionAnimate},
    {"Simulate", Image, "Simulate", "", 30, 30, "", true, On, false, false, uiActionSimulate},
    {"ResetSimulation", Image, "Reset Simulation", "", 30, 30, "", false, Off, false, false, uiActionResetSimulation},
    {"ResetVelocities", Image, "Reset Velocities", "", 30, 30, "", false, Off, false, false, uiActionResetVelocities},
    {"Simulate", Text, "Simulate", "", 0, 30, "", true, On, false, false, uiActionSimulateText},
    {"ResetSimulation", Text, "Reset Simulation", "", 0, 30, "", false, Off, false, false, uiActionResetSimulation},
    {"ResetVelocities", Text, "Reset Velocities", "", 0, 30, "", false, Off, false, false, uiActionResetVelocities},
    {"SimulateOneFrame", Text, "Simulate One Frame", "", 0, 30, "", false, Off, false, false, uiActionSimulateOneFrame},
    {"RemoveCollisions", Text, "Remove Collisions", "", 0, 30, "", false, Off, false, false, uiActionRemoveCollisions},
    {"ResetCollisions", Text, "Reset Collisions", "", 0, 30, "", false, Off, false, false, uiActionResetCollisions},
    {"SetStartTransforms", Text, "Set Start Transforms", "", 0, 30, "", false, Off, false, false,
     uiActionSetStartTransforms},
    {"Ground", Text, "Ground", "", 0, 30, "", true, On, false, false, uiActionGround},
    {"SolidWire", Image, "Solid Wire", "", 30, 30, "", true, Mirrored, false, true, uiActionSolidWire},
    {"Wireframe", Image, "Wireframe", "", 30, 30, "", true, Mirrored, false, true, uiActionWireframe},
    {"Glow", Image, "Glow", "", 30, 30, "", true, Mirrored, false, true, uiActionGlow},
    {"Bloom", Image, "Bloom", "", 30, 30, "", true, Mirrored, false, true, uiActionBloom},
    {"ViewAll", Image, "View All", "", 30, 30, "", false, Off, false, true, uiActionViewAll},
    {"FitAll", Image, "Fit All", "", 30, 30, "", false, Off, false, true, uiActionFitAll},
    {"CreateTab", Image, "Create", "", 30, 30, "CreateTab", true, On, false, true, nullptr},
    {"RenderTab", Image, "Render", "", 30, 30, "CreateTab", true, Off, false, true, nullptr},
    {"HistoryTab", Image, "History", "", 30, 30, "CreateTab", true, Off, false, true, nullptr},
    {"ShadersTab", Image, "Shaders", "", 30, 30, "CreateTab", true, Off, false, true, nullptr},
    {"AnimateTab", Image, "Animate", "", 30, 30, "CreateTab", true, Off, false, true, nullptr},
    {"PhysicsTab", Image, "Physics", "", 30, 30, "CreateTab", true, Off, false, false, nullptr},
    {"AnimatePause", Image, "Pause", "", 30, 30, "AnimatePause", true, On, false, false, uiActionAnimatePause},
    {"AnimatePlay", Image, "Play", "", 30, 30, "AnimatePause", true, Off, false, false, uiActionAnimatePlay},
    {"AnimatePlayReverse", Image, "Play Reverse", "", 30, 30, "AnimatePause", true, Off, false, false, doNothing},
    {"AnimateStart", Image, "Start", "", 30, 30, "", false, Off, false, false, uiActionAnimateStart},
    {"AnimateEnd", Image, "End", "", 30, 30, "", false, Off, false, false, uiActionAnimateEnd},
    {"AnimateLoop", Image, "Loop", "", 30, 30, "", true, Off, false, false, uiActionAnimateLoop},
    {"Groups", Image, "Groups", "", 36, 36, "", true, On, false, false, uiActionGroups},
    {"ClosedContour", Image, "Closed Contour", "", 36, 36, "", true, Off, false, false, uiActionClosedContour},
    {"SmoothDraw", Image, "Smooth Draw", "", 36, 36, "", true, On, false, false, uiActionSmoothDraw},
    {"DrawStroke", Image, "Draw Stroke", "", 36, 36, "DrawStroke", true, On, false, false, uiActionDrawStroke},
    {"DrawFree", Image, "Draw Free", "", 36, 36, "DrawStroke", true, Off, false, false, uiActionDrawFree},
    {"DrawControl", Image, "Draw Control", "", 36, 36, "DrawStroke", true, Off, false, false, uiActionDrawControl},
    {"DrawSpline", Image, "Draw Spline", "", 36, 36, "DrawStroke", true, Off, false, false, uiActionDrawSpline},
    {"RadiusUniform", Image, "Radius Uniform", "", 36, 36, "RadiusUniform", true, On, false, false,
     uiActionRadiusUniform},
    {"RadiusFadeIn", Image, "Radius Fade In", "", 36, 36, "RadiusUniform", true, Off, false, false,
     uiActionRadiusFadeIn},
    {"RadiusFadeOut", Image, "Radius Fade Out", "", 36, 36, "RadiusUniform", true, Off, false, false,
     uiActionRadiusFadeOut},
    {"RadiusFadeInOut", Image, "Radius Fade In Out", "", 36, 36, "RadiusUniform", true, Off, false, false,
     uiActionRadiusFadeInOut},
    {"MirrorSymmetryX", Text, "Mirror Symmetry X", "x", 200, 30, "", true, Off, false, false, uiActionMirrorSymmetryX},
    {"MirrorSymmetryY", Text, "Mirror Symmetry Y", "y", 200, 30, "", true, Off, false, false, uiActionMirrorSymmetryY},
    {"MirrorSymmetryZ", Text, "Mirror Symmetry Z", "z", 200, 30, "", true, Off, false, false, uiActionMirrorSymmetryZ},
    {"RotationSymmetryX", Text, "Rotation Symmetry X", "rx", 200, 30, "", true, Off, false, false,
     uiActionRotationSymmetryX},
    {"RotationSymmetryY", Text, "Rotation Symmetry Y", "ry", 200, 30, "", true, Off, false, false,
     uiActionRotationSymmetryY},
    {"RotationSymmetryZ", Text, "Rotation Symmetry Z", "rz", 200, 30, "", true, Off, false, false,
     uiActionRotationSymmetryZ},
    {"BrushMaterial", Text, "Brush Material", "Material", 0, 30, "", false, Off, false, false, nullptr},
    {"PressureSensitiveSize", Text, "Pressure Sensitive Size", "Pressure", 0, 30, "", true, On, false, false,
     uiActionPressureSensitiveSize},
    {"LockSizeWithZoom", Text, "Lock Size With Zoom", "Lock", 0, 30, "", true, Off, false, false,
     uiActionToggleBrushSizeLock},
    {"SnapToCurves", Text, "Snap To Curves", "Curves", 0, 30, "", true, On, false, false, uiActionSnapToCurves},
    {"SnapToAxes", Text, "Snap To Axes", "Axes", 0, 30, "", true, Off, false, false, uiActionSnapToAxes},
    {"SnapToGrid", Text, "Snap To Grid", "Grid", 0, 30, "", true, Off, false, false, uiActionSnapToGrid},
    {"SnapToSymmetry", Text, "Snap To Symmetry", "Sym", 0, 30, "", true, Off, false, false, uiActionSnapToSymmetry},
    {"UseColor", Text, "Use Color", "Color", 0, 30, "", true, Off, false, false, nullptr},
    {"UseLight", Text, "Use Light", "Light", 0, 30, "", true, Off, false, false, nullptr},
    {"UseAlpha", Text, "Use Alpha", "Alpha", 0, 30, "", true, Off, false, false, nullptr},
    {"UseThickness", Text, "Use Thickness", "Thick", 0, 30, "", true, Off, false, false, nullptr},
    {"UseRoughness", Text, "Use Roughness", "Rough", 0, 30, "", true, Off, false, false, nullptr},
    {"UseMetalness", Text, "Use Metalness", "Metal", 0, 30, "", true, Off, false, false, nullptr},
    {"R", Text, "R", "Red", 0, 30, "", true, Off, false, false, nullptr},
    {"G", Text, "G", "Green", 0, 30, "", true, Off, false, false, nullptr},
    {"B", Text, "B", "Blue", 0, 30, "", true, Off, false, false, nullptr},
    {"R", Text, "R", "Red", 0, 30, "", true, Off, false, false, nullptr},
    {"G", Text, "G", "Green", 0, 30, "", true, Off, false, false, nullptr},
    {"B", Text, "B", "Blue", 0, 30, "", true, Off, false, false, nullptr},
    {"ShowPivots", Text, "Show Pivots", "Pivots", 0, 30, "", true, Mirrored, false, true, uiActionShowPivots},
    {"ShowHandles", Text, "Show Handles", "Handles", 0, 30, "", true, Mirrored, false, true, uiActionShowHandles},
    {"ShowCurves", Text, "Show Curves", "Curves", 0, 30, "", true, Mirrored, false, true, uiActionShowCurves},
    {"ShowOBB", Text, "Show OBB", "OBB", 0, 30, "", true, Mirrored, false, false, uiActionShowOBB},
    {"ShowTwoSided", Text, "Show Two Sided", "TwoSided", 0, 30, "", true, Mirrored, false, true, uiActionShowTwoSided},
    {"ShowBackface", Text, "Show Backface", "Backface", 0, 30, "", true, Mirrored, false, true, uiActionShowBackface},
    {"ShowTransparent", Text, "Show Transparent", "Transparent", 0, 30, "", true, Mirrored, false, true,
     uiActionShowTransparent},
    {"ShowHighlight", Text, "Show Highlight", "Highlight", 0, 30, "", true, Mirrored, false, false,
     uiActionShowHighlight},
    {"ShowHidden", Text, "Show Hidden", "Hidden", 0, 30, "", true, Mirrored, false, false, uiActionShowHidden},
    {"ShowSDFShape", Text, "Show SDF Shape", "SDFShape", 0, 30, "", true, Mirrored, false, false, uiActionShowSDFShape},
    {"ShowPhysics", Text, "Show Physics", "Physics", 0, 30, "", true, Mirrored, false, true, uiActionShowPhysics},
    {"AutoscaleUI", Text, "Autoscale UI", "Autoscale", 0, 30, "", true, Mirrored, false, false, uiActionAutoscaleUI},
    {"DepthTest", Text, "Depth Test", "Depth Test", 0, 30, "", true, Mirrored, false, true, uiActionDepthTest},
    {"EdgeDetect", Text, "Edge Detect", "Edge Detect", 0, 30, "", true, Mirrored, false, true, uiActionEdgeDetect},
    {"Contours", Text, "Contours", "Contours ", 0, 30, "", true, Mirrored, false, true, uiActionContours},
    {"LensChromaticAberration", Text, "Lens Chromatic Aberration", "Lens Chr.", 0, 30, "", true, Mirrored, false, true,
     uiActionLensChromaticAberration},
    {"ScreenSpaceAmbientOcclusion", Text, "Screen Space Ambient Occlusion", "SSAO     ", 0, 30, "", true, Mirrored,
     false, true, uiActionScreenSpaceAmbientOcclusion},
    {"ScreenSpaceSubsurfaceScattering", Text, "Screen Space Subsurface Scattering", "SSSS     ", 0, 30, "", true,
     Mirrored, false, true, uiActionScreenSpaceSubsurfaceScattering},
    {"ScreenSpaceReflection", Text, "Screen Space Reflection", "SSR      ", 0, 30, "", true, Mirrored, false, true,
     uiActionScreenSpaceReflection},
    {"", Label, "", "SSR Rays ", 0, 30, "", false, Off, false, false, nullptr},
    {"Fog", Text, "Fog", "Fog      ", 0, 30, "", true, Mirrored, false, true, uiActionFog},
    {"Shadow", Text, "Shadow", "Shadow   ", 0, 30, "", true, Mirrored, false, true, uiActionShadow},
    {"LightSource", Text, "Light Source", "Light    ", 0, 30, "", true, Mirrored, false, true, uiActionLightSource},
    {"RotateLight", Text, "Rotate Light", "Rotate   ", 0, 30, "", true, Mirrored, false, true, uiActionRotateLight},
    {"Noise", Text, "Noise", "Noise    ", 0, 30, "", true, Mirrored, false, true, uiActionNoise},
    {"", Label, "", "Jitter   ", 0, 30, "", false, Off, false, false, nullptr},
    {"", Label, "", "DOF Size ", 0, 30, "", false, Off, false, false, nullptr},
    {"Glow", Text, "Glow", "Glow     ", 0, 30, "", true, Mirrored, false, true, uiActionGlowText},
    {"Bloom", Text, "Bloom", "Bloom    ", 0, 30, "", true, Mirrored, false, true, uiActionBloomText},
    {"", Label, "", "Exposure ", 0, 30, "", false, Off, false, false, nullptr},
    {"", Text, "", "Tonemap  ", 0, 30, "", true, Mirrored, false, true, uiActionTonemap},
    {"", Label, "", "Gamma    ", 0, 30, "", false, Off, false, false, nullptr},
    {"TransparentChromaticAberration", Text, "Transparent Chromatic Aberration", "A Chroma ", 0, 30, "", true, Off,
     false, true, doNothing},
    {"", Label, "", "Type     ", 0, 30, "", false, Off, false, false, nullptr},
    {"FieldOfView", Text, "Field Of View", "FOV      ", 0, 30, "", true, Mirrored, false, true, uiActionFieldOfView},
    {"LimitFramesPerSecond", Text, "Limit Frames Per Second", "Limit FPS", 0, 30, "", true, Mirrored, false, true,
     uiActionLimitFramesPerSecond},
    {"FullScreen", Text, "Full Screen", "Full Screen", 0, 30, "", true, Off, false, true, uiActionFullScreen},
    {"Turntable", Text, "Turntable", "Turntable  ", 0, 30, "", true, Off, false, true, uiActionTurntable},
    {"Reset", Text, "Reset", "Reset      ", 0, 30, "", false, Off, false, false, nullptr},
    {"TraceMode", Text, "Trace Mode", "Trace Mode ", 0, 30, "", true, Off, false, true, uiActionTraceMode},
    {"ShowKeys", Text, "Show Keys", "Show Keys  ", 0, 30, "", true, Off, false, true, uiActionShowKeys},
    {"HalfsizeViewport", Text, "Halfsize Viewport", "Halfsize   ", 0, 30, "", true, Mirrored, false, true,
     uiActionHalfsizeViewport},
    {"", Label, "", "Color    ", 0, 30, "", false, Off, false, false, nullptr},
    {"", Label, "", "Objects  ", 0, 30, "", false, Off, false, false, nullptr},
    {"", Label, "", "Select   ", 0, 30, "", false, Off, false, false, nullptr},
    {"", Label, "", "Ids 0    ", 0, 30, "", false, Off, false, false, nullptr},
    {"", Label, "", "Ids 1    ", 0, 30, "", false, Off, false, false, nullptr},
    {"ObjectShadersActive", Text, "Object Shaders Active", "Object Shaders", 0, 30, "", true, Mirrored, false, false,
     uiActionObjectShadersActive},
    {"ShaderLayersActive", Text, "Shader Layers Active", "Shader Layers", 0, 30, "", true, Mirrored, false, false,
     uiActionShaderLayersActive},
    {"ResetAllCustomShaderLayers", Text, "Reset All Custom Shader Layers", "Reset(0)", 0, 30, "", false, Off, false,
     false, uiActionResetAllCustomShaderLayers},
    {"ClearAllHistory", Text, "Clear All History", "Clear History", 0, 30, "", false, Off, false, false,
     uiActionClearAllHistory},
    {"AddKeyFrame", Text, "Add Key Frame", "Add Key Frame", 0, 30, "", false, Off, false, false, uiActionAddKeyFrame},
    {"SetKeyFrame", Text, "Set Key Frame", "Set Key Frame", 0, 30, "", false, Off, false, false, uiActionSetKeyFrame},
    {"ClearAnimation", Text, "Clear Animation", "Clear", 0, 30, "", false, Off, false, false, uiActionClearAnimation},
    {"Run", Image, "Run", "", 30, 30, "", true, Off, false, false, nullptr},
    {"Compile", Image, "Compile", "", 30, 30, "", false, Off, false, false, nullptr},
    {"AutoCompile", Image, "Auto Compile", "", 30, 30, "", true, Off, false, false, nullptr},
    {"AddMain", Image, "Add Main", "", 30, 30, "", false, Off, false, false, nullptr},
    {"AdaptFromShadertoy", Image, "Adapt From Shadertoy", "", 30, 30, "", false, Off, false, false, nullptr},
    {"Open", Image, "Open", "", 30, 30, "", false, Off, false, false, nullptr},
    {"Save", Image, "Save", "", 30, 30, "", false, Off, false, false, nullptr},
    {"DepthWrite", Image, "Depth Write", "", 30, 30, "", true, Off, false, false, nullptr},
    {"ResizeX", Image, "Resize X", "", 30, 30, "", false, Off, false, false, nullptr},
    {"Run", Image, "Run", "", 30, 30, "", true, Off, false, false, nullptr},
    {"Compile", Image, "Compile", "", 30, 30, "", false, Off, false, false, nullptr},
    {"AutoCompile", Image, "Auto Compile", "", 30, 30, "", true, Off, false, false, nullptr},
    {"Default", Image, "Default", "", 30, 30, "", false, Off, false, false, nullptr},
    {"New", Image, "New", "", 30, 30, "", false, Off, false, false, nullptr},
    {"Open", Image, "Open", "", 30, 30, "", false, Off, false, false, nullptr},
    {"Save", Image, "Save", "", 30, 30, "", false, Off, false, false, nullptr},
    {"ApplyLinked", Image, "Apply Linked", "", 30, 30, "", false, Off, false, false, nullptr},
    {"RandomizeDynamicsLinked", Image, "Randomize Dynamics Linked", "", 30, 30, "", false, Off, false, false, nullptr},
    {"Open", Image, "Open", "", 30, 30, "", false, Off, false, false, nullptr},
    {"NewInclude", Image, "New Include", "", 30, 30, "", false, Off, false, false, nullptr},
    {"OpenInclude", Image, "Open Include", "", 30, 30, "", true, Off, false, false, nullptr},
    {"NewShaderLayer", Image, "New Shader Layer", "", 30, 30, "", false, Off, false, false, nullptr},
    {"OpenShaderLayer", Image, "Open Shader Layer", "", 30, 30, "", false, Off, false, false, nullptr},
    {"RunPreOpaque", Image, "Run Pre Opaque", "", 30, 30, "", true, Off, false, false, nullptr},
    {"RunPostOpaque", Image, "Run Post Opaque", "", 30, 30, "", true, Off, false, false, nullptr},
    {"RunPostComposit", Image, "Run Post Composit", "", 30, 30, "", true, Off, false, false, nullptr},
    {"RunFinal", Image, "Run Final", "", 30, 30, "", true, Off, false, false, nullptr},
};

// What the button's own callback queues: nothing without one, else exactly one handler.
std::deque<UIAction> queuedBy(const uiButton* button)
{
    // The queue is global, so actions left by earlier clicks would otherwise be counted as this
    // button's.
    uiActionQueue.clear();
    // The callback is called directly instead of going through click(), which also changes check
    // marks and selections. That keeps the button as built, so the rows still to come are tested
    // against the constructed state. A button without a callback must be skipped, because there is
    // nothing to call.
    if (button->callback)
        button->callback();
    std::deque<UIAction> queued;
    // The swap hands over the actions and leaves the global queue empty in one step, so none of
    // the handlers can run later or leak into the next button's result.
    queued.swap(uiActionQueue);
    return queued;
}

// Walks the buttons and the table side by side, first comparing the stored properties and then
// firing the callback to see what it queues. The UI object is shared with the tests below, and the
// checked column expects the constructed defaults, so a test that changes an unmirrored check mark
// has to put it back.
TEST(UIConstructionTest, EveryWidgetIsBuiltInItsOrderWithItsFlagsAndItsHandler)
{
    // A local copy of the pointer list; the buttons themselves still belong to the shared UI, so
    // nothing done to them here is undone at the end.
    const std::vector<uiButton*> built = UI::instance().allButtons();
    // This has to stop the test, because the loop uses the index of a built button to read the
    // table. With one button more than there are rows it would read past the end of the array.
    ASSERT_EQ(built.size(), std::size(CONSTRUCTION));
    for (size_t i = 0; i < built.size(); ++i) {
        const ConstructionRow& row = CONSTRUCTION[i];
        const uiButton* button = built[i];
        // The index comes first because id and text may be empty or repeated. The fifth button
        // gives "4 Open ", the first recent file gives "16 Recent0 #", and the separator is known
        // only by its 15.
        SCOPED_TRACE(std::to_string(i) + " " + row.id + " " + row.text);
        EXPECT_EQ(button->id, row.id);
        // Done before the switch because the Text and Label cases share it. For the other kinds
        // the result is not used, so a null pointer there is of no concern.
        const auto* text = dynamic_cast<const uiTextButton*>(button);
        // Only the class is tested here, and for text buttons the label as well. All the
        // properties below are common to every kind and are checked after the switch.
        switch (row.kind) {
        case Image: EXPECT_NE(dynamic_cast<const uiImageButton*>(button), nullptr); break;
        case Separator: EXPECT_NE(dynamic_cast<const uiSeparatorButton*>(button), nullptr); break;
        case Text:
        case Label:
            // An ASSERT and not an EXPECT, since the next line reads through the pointer.
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(text->text, row.text);
            break;
        }
        // Makes the difference between Text and Label: both pass the same cast, but "Gamma    "
        // must be disabled and "Fog      " enabled.
        EXPECT_EQ(button->enabled, row.kind != Label);
        EXPECT_EQ(button->name, row.name);
        // Exact comparison of floats works because the table's widths, 0, 30, 36 and 200, have
        // exact float values and are not the result of a calculation.
        EXPECT_EQ(button->width, row.width);
        // A separator's height is compared with itself and so passes whatever it is; the 0 in its
        // row is never used. All other kinds must match the table.
        EXPECT_EQ(button->height, row.kind == Separator ? button->height : row.height);
        // The table names a group by the id of its first member, and the group pointers of the two
        // buttons must be equal. For PlaceEnds that is the group of Insert. For the first member
        // the comparison is with itself, so that its group exists at all is left to the test of
        // the exclusive groups. This works because the ids used as group names occur only once in
        // the table.
        if (*row.group)
            EXPECT_EQ(button->group, UI::instance().button(row.group)->group);
        else
            EXPECT_EQ(button->group, nullptr);
        // Checked apart from the state, since a button that can't be checked and one that is
        // merely unchecked both read as false in checked.
        EXPECT_EQ(button->checkable, row.checkable);
        // A Mirrored button may be checked or not, depending on the settings in force when the
        // test runs. The direction from setting to check mark has a test of its own.
        if (row.checked != Mirrored)
            EXPECT_EQ(button->checked, row.checked == On);
        EXPECT_EQ(button->hidden, row.hidden);
        EXPECT_EQ(button->availableWhileBlocked, row.usableWhileBlocked);
        // No column exists for these two flags because every button must have both of them set. A
        // button that is to lack one would need a new column.
        EXPECT_TRUE(button->availableOnDesktop);
        EXPECT_TRUE(button->availableInVR);

        // From here on only the queue is examined. The branches below end with continue, because
        // the final comparison with row.handler would fail for a marker, which is never queued
        // itself.
        const std::deque<UIAction> queued = queuedBy(button);
        // Only the number of actions is checked, as the table holds no real handler for a recent
        // file. Two actions, or none, would fail.
        if (row.handler == recentFileLoad) {
            EXPECT_EQ(queued.size(), 1u);
            continue;
        }
        // Covers the assemble and sculpt tools and the two alternate-add buttons, which are split
        // again by whether a selector exists.
        if (row.handler == toolSelection) {
            // The selector found for the id supplies the expected handler, so the table does not
            // repeat it. The button's callback and the selector must agree on the same function.
            const uiToolSelector* selector = uiToolSelectorFor(row.id);
            // The two alternate-add buttons are the ones expected to have no selector. Any other
            // tool id that lost its selector would also come here and then be compared with
            // uiActionVoxAlternateAdd, so it fails unless it queues just that.
            if (!selector) {
                // The braces build a deque with one element, so the comparison covers the number
                // of actions as well as the action: the right handler queued twice would fail.
                EXPECT_EQ(queued, std::deque<UIAction>{std::string(row.id) == "CSGAlternateAdd"
                                                           ? uiActionCSGAlternateAdd
                                                           : uiActionVoxAlternateAdd});
                continue;
            }
            // UIAction values can be compared for equality, which is why the handlers are named
            // functions: a test can tell which one was queued without running it.
            EXPECT_EQ(queued, std::deque<UIAction>{selector->handler});
            continue;
        }
        // Rows with nullptr demand an empty queue, as for BrushMaterial and the shader buttons.
        // AnimatePlayReverse and TransparentChromaticAberration take the first branch instead,
        // since doNothing is a handler like the others and has to be queued.
        if (row.handler)
            EXPECT_EQ(queued, std::deque<UIAction>{row.handler});
        else
            EXPECT_TRUE(queued.empty());
    }
}

// Both settings are set to the opposite of what they were and must then show in the buttons.
// Without the flip, a button that already agreed with its setting would pass even if
// syncCheckStates did nothing.
TEST(UIConstructionTest, MirroredTogglesTakeTheirSettingsAtTheEndOfConstruction)
{
    // Both objects are shared with the other tests, so what is changed in them here must be
    // changed back before the end.
    UI& ui = UI::instance();
    tav::Rendering& rendering = tav::Rendering::instance();
    // Kept because the values are not known in advance; the test works from either state. If
    // ShowHandles was true it becomes false, and the button must end up unchecked.
    const bool savedHandles = rendering.ShowHandles;
    const bool savedBloom = rendering.Bloom;
    rendering.ShowHandles = !savedHandles;
    rendering.Bloom = !savedBloom;
    // Changing a setting does not by itself move a check mark in this test; the call below carries
    // the settings over to the buttons. It also queues the action of the current render style,
    // which is why the queue is cleared at the end.
    ui.syncCheckStates();
    // The expected value is computed from the saved one and not read back from the setting, so a
    // sync that wrote to the setting instead of the button would be noticed.
    EXPECT_EQ(ui.ShowHandles->checked, !savedHandles);
    EXPECT_EQ(ui.Bloom->checked, !savedBloom) << "the quick bar's Bloom";
    // One setting drives two buttons, and both are checked because updating only one of them would
    // leave the bar and the tab in disagreement.
    EXPECT_EQ(ui.BloomText->checked, !savedBloom) << "the Render tab's Bloom";
    // The counterexample: the sync must leave a button alone when it has no setting.
    EXPECT_FALSE(ui.BrushMaterial->checked) << "no setting behind it";
    // The checks above are EXPECTs, so this restoring is reached even when one of them fails.
    rendering.ShowHandles = savedHandles;
    rendering.Bloom = savedBloom;
    // The second sync is needed because restoring the settings alone would leave the check marks
    // inverted for the tests that follow.
    ui.syncCheckStates();
    // Drops the actions queued by the two syncs, so that none of them is run or counted elsewhere.
    uiActionQueue.clear();
}

// Keeps order and repeats, so comparing two of these lists checks the sequence as well as the
// content. Each pointer is read, so the list must hold no null. Failures then print readable ids
// instead of addresses.
std::vector<std::string> idsOf(const std::vector<uiButton*>& buttons)
{
    std::vector<std::string> ids;
    for (const uiButton* button : buttons)
        ids.push_back(button->id);
    return ids;
}

// Finds the members from the buttons' own group pointers and not from a list held by the group, so
// the result is in construction order. A null group would match every ungrouped button; the caller
// therefore asserts that the group exists before it asks.
std::vector<std::string> groupMembers(const uiActionGroup* group)
{
    std::vector<uiButton*> members;
    // The whole toolbar is searched, so a button that joined the group by mistake turns up in the
    // result and breaks the comparison.
    for (uiButton* button : UI::instance().allButtons())
        if (button->group == group)
            members.push_back(button);
    return idsOf(members);
}

// Cuts at single blanks. An empty string gives an empty list and a blank at the very end adds
// nothing, but two blanks in a row would give an empty id between them, so the lists in the tables
// must use exactly one.
std::vector<std::string> split(const std::string& ids)
{
    std::vector<std::string> out;
    size_t start = 0;
    // start is the first character not yet taken. It reaches ids.size() after the last word, or at
    // once for an empty string.
    while (start < ids.size()) {
        const size_t end = ids.find(' ', start);
        // For the last word end is npos, so the length is a huge number that substr cuts at the
        // end of the string. With "Link Unlink" the first pass takes 4 characters from 0, the
        // second takes the rest from 5.
        out.push_back(ids.substr(start, end - start));
        // npos has to be caught here: adding 1 to it wraps round to 0, and the loop would begin
        // again at the first word and never end.
        start = end == std::string::npos ? ids.size() : end + 1;
    }
    return out;
}

// Tests who belongs to each group, in which order, and that no two groups are the same object. The
// check marks of the first members are covered by the construction table; here only the render
// styles' state is looked at, where the first member is not the checked one.
TEST(UIConstructionTest, TheExclusiveGroupsHoldTheirMembersInOrderWithTheFirstChecked)
{
    UI& ui = UI::instance();
    // Each entry gives a button through which the group is reached and the full list of ids
    // expected in it. The lists are in construction order, which is not always the order of the
    // menus or bars that show the same buttons.
    const struct {
        uiButton* first;
        const char* members;
    } groups[] = {
        {ui.Insert,
         "Insert PlaceEnds PlaceCenter InsertPaint Duplicate Multiply DistributeOnSurface CSGUnion CSGSubtraction "
         "CSGContour CSGSplit CSGCut CSGClip CSGIntersection CaptureMesh CaptureAlpha VoxUnion VoxSubtraction "
         "VoxIntersection SetParent IKPose Move Pose Rotate RotateScale Scale Mirror ConstrainRotation "
         "ConstrainTranslation Align MatchTransform FlipNormals MatchMaterial Link Unlink RemoveCollision AddCollision "
         "Speed"},
        {ui.CSGAlternateAdd, "CSGAlternateAdd VoxAlternateAdd"},
        {ui.ObjectPivot, "ObjectPivot Object Pivot"},
        {ui.NormalOrientation, "NormalOrientation ScreenOrientation"},
        {ui.AddToChild, "AddToChild AddToParent AddToScene AddToWorld"},
        {ui.Add,
         "Add Deform DeformVolume Sub AddStampCenter SubStampCenter AddStampEnds SubStampEnds Smooth Clay Scrape "
         "Chisel Carve Crease Ridge Pinch Grow Twist Flatten SculptMove SculptRotate SculptScale ScaleDirection Skew "
         "Bend Taper Swirl Paint Fill Gradient"},
        {ui.SDFNOOP, "SDFNOOP SDFAdd SDFAvoid SDFPush SDFSub SDFInt SDFPaint SDFInflate SDFDeflate"},
        {ui.RenderFlat,
         "RenderFlat RenderDepth RenderIds RenderNormals RenderShaded RenderMatCap RenderColor RenderPbr"},
        {ui.CreateTab, "CreateTab RenderTab HistoryTab ShadersTab AnimateTab PhysicsTab"},
        {ui.AnimatePause, "AnimatePause AnimatePlay AnimatePlayReverse"},
        {ui.DrawStroke, "DrawStroke DrawFree DrawControl DrawSpline"},
        {ui.RadiusUniform, "RadiusUniform RadiusFadeIn RadiusFadeOut RadiusFadeInOut"},
    };
    // The groups seen so far. Each new one is compared with all before it, which for twelve groups
    // makes 0 + 1 + ... + 11 = 66 comparisons and so covers every pair.
    std::vector<const uiActionGroup*> distinct;
    for (const auto& group : groups) {
        SCOPED_TRACE(group.first->id);
        // Must stop the test: the next line reads through the pointer, and groupMembers would take
        // null as "all ungrouped buttons".
        ASSERT_NE(group.first->group, nullptr);
        // The flag is checked on the group object, as membership alone does not say that choosing
        // one member releases the others.
        EXPECT_TRUE(group.first->group->exclusive);
        // Equality of the whole lists, so a missing, an additional and a misplaced member all
        // fail.
        EXPECT_EQ(groupMembers(group.first->group), split(group.members));
        // If two sets of buttons shared a group, choosing in one would release the choice in the
        // other. The member lists would show that as well, but less directly than this.
        for (const uiActionGroup* other : distinct)
            EXPECT_NE(other, group.first->group);
        distinct.push_back(group.first->group);
    }
    // These two pointers are reached without the UI object, so they must name the very groups the
    // tools are in, not separate ones with equal content.
    EXPECT_EQ(assembleToolGroup, ui.Insert->group);
    EXPECT_EQ(sculptToolGroup, ui.Add->group);
    // The render-style menu clicked its current item while it was built.
    EXPECT_TRUE(ui.RenderMatCap->checked);
    // RenderFlat is the first of its group, yet this is the one group here whose first member is
    // not the default.
    EXPECT_FALSE(ui.RenderFlat->checked);
    // The group keeps its choice apart from the buttons' check marks, so the two could disagree;
    // both must name the same button.
    EXPECT_EQ(ui.RenderFlat->group->selected, ui.RenderMatCap);
}

// The menu classes as plain values, so that the expected class can stand in a table and be
// compared with EXPECT_EQ.
enum MenuKind { Hold, Click, FixedFace };

// Reads the kind from the object's real class. The casts are tried in turn and the first that fits
// decides.
MenuKind kindOf(const _uiMenuBase* menu)
{
    if (dynamic_cast<const uiHoldMenu*>(menu))
        return Hold;
    if (dynamic_cast<const uiClickMenu*>(menu))
        return Click;
    // Reached when the menu is neither of the first two. A null pointer or a class unknown here
    // records a failure but still returns FixedFace, so the caller goes on. It has to be an
    // EXPECT, because an ASSERT can only be used in a function that returns void.
    EXPECT_NE(dynamic_cast<const uiFixedFaceMenu*>(menu), nullptr);
    return FixedFace;
}

// The menus divide the buttons differently from the groups. The group of Insert has 38 tools: 7 in
// insertMenu, 12 in csgMenu, 11 in transformMenu, 2 each in materialMenu and linkMenu, 3 in
// collisionMenu, and SetParent, which is in none. The order differs too: csgMenu lists the Vox
// tools before the Capture tools, the group the other way round.
TEST(UIConstructionTest, MenusHaveTheirKindItemsAndFace)
{
    UI& ui = UI::instance();
    // The face is the menu's current item. In every row it is the first item, except for the
    // render styles, where the checked RenderMatCap takes the place.
    const struct {
        const _uiMenuBase* menu;
        MenuKind kind;
        const char* items;
        uiButton* face;
    } menus[] = {
        {ui.renderStyleMenu, Click,
         "RenderFlat RenderDepth RenderIds RenderNormals RenderShaded RenderMatCap RenderColor RenderPbr",
         ui.RenderMatCap},
        {ui.insertMenu, Hold, "Insert PlaceEnds PlaceCenter InsertPaint Duplicate Multiply DistributeOnSurface",
         ui.Insert},
        {ui.csgMenu, Hold,
         "CSGUnion CSGSubtraction CSGContour CSGSplit CSGCut CSGClip CSGIntersection VoxUnion VoxSubtraction "
         "VoxIntersection CaptureMesh CaptureAlpha",
         ui.CSGUnion},
        {ui.alternateAddMenu, Click, "CSGAlternateAdd VoxAlternateAdd", ui.CSGAlternateAdd},
        {ui.transformMenu, Hold,
         "Move Pose IKPose Rotate RotateScale Scale Mirror ConstrainRotation ConstrainTranslation Align MatchTransform",
         ui.Move},
        {ui.transformTargetMenu, Click, "ObjectPivot Object Pivot", ui.ObjectPivot},
        {ui.materialMenu, Hold, "MatchMaterial FlipNormals", ui.MatchMaterial},
        {ui.linkMenu, Hold, "Link Unlink", ui.Link},
        {ui.collisionMenu, Hold, "RemoveCollision AddCollision Speed", ui.RemoveCollision},
        {ui.orientationMenu, Click, "NormalOrientation ScreenOrientation", ui.NormalOrientation},
        {ui.addToMenu, Click, "AddToChild AddToParent AddToScene AddToWorld", ui.AddToChild},
        {ui.brushMenu, Hold,
         "Add Sub Clay Scrape Chisel Carve Crease Ridge Deform DeformVolume Pinch Grow Twist Flatten Smooth", ui.Add},
        {ui.stampMenu, Hold, "AddStampCenter SubStampCenter AddStampEnds SubStampEnds", ui.AddStampCenter},
        {ui.deformMenu, Hold, "ScaleDirection SculptScale SculptMove SculptRotate Skew Bend Taper Swirl",
         ui.ScaleDirection},
        {ui.paintMenu, Hold, "Paint Gradient Fill", ui.Paint},
        {ui.drawModeMenu, Click, "DrawStroke DrawFree DrawControl DrawSpline", ui.DrawStroke},
        {ui.radiusMenu, Click, "RadiusUniform RadiusFadeIn RadiusFadeOut RadiusFadeInOut", ui.RadiusUniform},
    };
    // The items are traced instead of a name, since the table stores none for a menu.
    for (const auto& row : menus) {
        SCOPED_TRACE(row.items);
        // A menu the constructor never made would be null here, and every line below reads through
        // it.
        ASSERT_NE(row.menu, nullptr);
        EXPECT_EQ(kindOf(row.menu), row.kind);
        // Compared by id so that a failure can be read. The file menu further down is compared by
        // pointer, because its separator has an empty id.
        EXPECT_EQ(idsOf(row.menu->items), split(row.items));
        // Depends on the present selection, so a test that clicks an item of one of these menus
        // must click the default again, as is done for the draw modes.
        EXPECT_EQ(row.menu->current, row.face);
        // Each item must point back to the menu that lists it. As a button has only one such
        // pointer, this also proves that no item is in two of these menus.
        for (const uiButton* item : row.menu->items)
            EXPECT_EQ(item->parentMenu, row.menu) << item->id;
    }

    // The file menu's face is fixed and no entry of its popup, whose entries name no menu.
    ASSERT_NE(ui.fileMenu, nullptr);
    // The null check before this line is what lets kindOf and the reads below rely on the pointer.
    EXPECT_EQ(kindOf(ui.fileMenu), FixedFace);
    // FileMenu is the button shown in the column. It is absent from the list below, so unlike the
    // other menus the current button here is not one of the items.
    EXPECT_EQ(ui.fileMenu->current, ui.FileMenu);
    // The popup's own order, which is not that of construction: ReleaseHistory stands before
    // License here, though License is built first. The separator is part of the list as an
    // ordinary button.
    const std::vector<uiButton*> popup = {ui.Start,
                                          ui.Open,
                                          ui.Save,
                                          ui.SaveAs,
                                          ui.RenderToFile,
                                          ui.Help,
                                          ui.ReportBug,
                                          ui.ReleaseHistory,
                                          ui.License,
                                          ui.Controls,
                                          ui.ResetUI,
                                          ui.GetInstantMeshes,
                                          ui.fileMenuSeparator,
                                          ui.Recent0,
                                          ui.Recent1,
                                          ui.Recent2,
                                          ui.Recent3,
                                          ui.Recent4,
                                          ui.Recent5,
                                          ui.Recent6,
                                          ui.Recent7};
    // Compares the pointers themselves, so even a different button with the same id, such as the
    // "Open" of the shader buttons, would fail.
    EXPECT_EQ(ui.fileMenu->items, popup);
    // The opposite of the check in the loop above: these entries act on their own and must not
    // name fileMenu as their parent.
    for (const uiButton* item : ui.fileMenu->items)
        EXPECT_EQ(item->parentMenu, nullptr) << item->id;
    // recentFileButtons must be the last eight entries of the popup in the same order. The popup
    // has 21 entries, so they start at index 13, right after the separator. The copy into a vector
    // is there so that both sides have the same type for the comparison.
    EXPECT_EQ(std::vector<uiButton*>(ui.recentFileButtons.begin(), ui.recentFileButtons.end()),
              std::vector<uiButton*>(popup.end() - 8, popup.end()));
}

// A column or row entry: a button or menu by its object, or a separator.
bool isSeparator(const uiBase* entry) { return dynamic_cast<const uiSeparator*>(entry) != nullptr; }

// Entries are compared by address, and a column or row may mix menus with single buttons because
// both are uiBase. The separators made for a layout have no member in the UI to compare with, so
// they are recognised by class and then checked to be distinct objects.
TEST(UIConstructionTest, TheColumnsAndRowsHoldTheirEntriesInOrder)
{
    UI& ui = UI::instance();
    // The four quick bars are listed in full although they differ little, because each is a list
    // of its own: where quickBar has ViewAll and Simulate, quickBarControl has FitAll and
    // ResetSimulation.
    const struct {
        const uiLayout* layout;
        // True for the two tool columns and false for the bars.
        bool vertical;
        // nullptr marks the place of a separator. It is never compared with the real entry, so a
        // null entry in a layout does not pass as one: the class check on it fails.
        std::vector<uiBase*> entries;
    } layouts[] = {
        {ui.assembleColumn,
         true,
         {ui.insertMenu, ui.csgMenu, ui.alternateAddMenu, ui.SetParent, nullptr, ui.transformMenu,
          ui.transformTargetMenu, nullptr, ui.materialMenu, ui.linkMenu, ui.collisionMenu, nullptr, ui.orientationMenu,
          ui.addToMenu, ui.RelativeToChild}},
        {ui.sculptColumn,
         true,
         {ui.fileMenu, ui.Undo, ui.Redo, nullptr, ui.brushMenu, ui.stampMenu, ui.deformMenu, ui.paintMenu, nullptr,
          ui.ClosedContour, ui.SmoothDraw, ui.drawModeMenu, ui.radiusMenu, nullptr, ui.Groups}},
        {ui.quickBar,
         false,
         {ui.renderStyleMenu, ui.Glow, ui.Bloom, ui.ViewAll, ui.SolidWire, ui.Wireframe, ui.Animate, ui.Simulate}},
        {ui.quickBarControl,
         false,
         {ui.renderStyleMenu, ui.Glow, ui.Bloom, ui.FitAll, ui.SolidWire, ui.Wireframe, ui.Animate,
          ui.ResetSimulation}},
        {ui.quickBarShift,
         false,
         {ui.renderStyleMenu, ui.Glow, ui.Bloom, ui.FitAll, ui.SolidWire, ui.Wireframe, ui.Animate,
          ui.ResetVelocities}},
        {ui.quickBarVR, false, {ui.renderStyleMenu, ui.SolidWire, ui.Wireframe, ui.Glow, ui.Bloom, ui.Animate}},
        {ui.tabBar, false, {ui.CreateTab, ui.RenderTab, ui.ShadersTab, ui.AnimateTab, ui.PhysicsTab, ui.HistoryTab}},
        {ui.playbackBar,
         false,
         {ui.AnimateStart, ui.AnimatePlayReverse, ui.AnimatePause, ui.AnimatePlay, ui.AnimateEnd, ui.AnimateLoop}},
    };
    // Collected over all the layouts, not per layout: three in assembleColumn and three in
    // sculptColumn. A separator used in both columns would be found as well as one used twice in
    // the same column.
    std::vector<const uiBase*> separators;
    for (const auto& row : layouts) {
        ASSERT_NE(row.layout, nullptr);
        // The comparison with 0 turns the layout's flag into a bool first, so that every nonzero
        // value counts as vertical.
        EXPECT_EQ(row.layout->vertical != 0, row.vertical);
        // Stops the test when the lengths differ, because the loop uses one index for both lists.
        ASSERT_EQ(row.layout->items.size(), row.entries.size());
        for (size_t i = 0; i < row.entries.size(); ++i) {
            SCOPED_TRACE(i);
            if (row.entries[i]) {
                // Unlike separators, menus and buttons may be shared: renderStyleMenu, Glow and
                // Bloom are the same objects in all four quick bars.
                EXPECT_EQ(row.layout->items[i], row.entries[i]);
                continue;
            }
            EXPECT_TRUE(isSeparator(row.layout->items[i]));
            // Runs before the new separator is added, as it would otherwise be compared with
            // itself and fail.
            for (const uiBase* seen : separators)
                EXPECT_NE(seen, row.layout->items[i]) << "each separator is a widget of its own";
            separators.push_back(row.layout->items[i]);
        }
    }
    // The tabs are shown as "Create", "Render" and so on, but are found by ids that still end in
    // "Tab". Without that, AnimateTab and the Animate button in the quick bar would have the same
    // id. The order is that of the bar, with HistoryTab last, while in the group it is third.
    EXPECT_EQ(idsOf({ui.CreateTab, ui.RenderTab, ui.ShadersTab, ui.AnimateTab, ui.PhysicsTab, ui.HistoryTab}),
              split("CreateTab RenderTab ShadersTab AnimateTab PhysicsTab HistoryTab"))
        << "the renames keep the ids";
}

// Returns a handle of its own, so a caller that stores it can go on using the texture. The tests
// compare the object inside it, because what matters is whether two buttons hold the same texture
// and not whether two textures look alike.
Shared<tav::Texture2D> iconOf(const uiImageButton* button) { return button->icon; }

// Two rules are tested: buttons that use the same image file get one texture, and icons that need
// another size have a cache name of their own, so that they don't receive the texture already made
// for a different button.
TEST(UIConstructionTest, IconsAreSharedByFileOrRegisteredUnderTheirOwnName)
{
    UI& ui = UI::instance();
    // Equal addresses prove that the file was not loaded a second time. The three pairs come from
    // different parts of the toolbar.
    EXPECT_EQ(iconOf(ui.Duplicate).object, iconOf(ui.AddToScene).object);
    EXPECT_EQ(iconOf(ui.SculptMove).object, iconOf(ui.Move).object);
    EXPECT_EQ(iconOf(ui.layerOpen).object, iconOf(ui.managerOpen).object);
    // The SDF operations and the headset icons keep their own size under a name of ":/Icons/".
    EXPECT_NE(iconOf(ui.SDFInflate).object, iconOf(ui.Add).object);
    // A shared texture here would force one size on both: SDFInflate is registered as
    // ":/Icons/Add.png", the sculpt button Add as ":/Sculpt/Sculpt/Add.png".
    EXPECT_NE(iconOf(ui.SDFDeflate).object, iconOf(ui.Sub).object);
    tav::TextureManager& textures = tav::TextureManager::instance();
    // A sample of icons with the name each must have in the texture cache. The fit is two less
    // than the button's side: 34 for buttons of 36 and 28 for buttons of 30.
    const struct {
        const uiImageButton* button;
        const char* cacheName;
        // The greatest length allowed for the longer side, or 0 where the icon keeps its own size
        // and no limit is checked.
        int fit;
    } named[] = {
        {ui.SDFInflate, ":/Icons/Add.png", 0},     {ui.SDFNOOP, ":/Icons/sdf_noop.png", 0},
        {ui.OculusOn, ":/Icons/oculus_on.png", 0}, {ui.OculusOff, ":/Icons/oculus_off.png", 0},
        {ui.Add, ":/Sculpt/Sculpt/Add.png", 34},   {ui.RenderPbr, ":/Icons/pbr.png", 28},
        {ui.ResizeX, ":/Icons/ResizeX.png", 28},   {ui.RadiusFadeIn, ":/IconsCreate/FadeIn.png", 34},
    };
    for (const auto& row : named) {
        SCOPED_TRACE(row.cacheName);
        // Held for the whole pass of the loop, as several lines below read the same texture.
        const Shared<tav::Texture2D> icon = iconOf(row.button);
        // Only shows that a texture object exists. One whose image could not be loaded is an
        // object too, so the next line has to ask for loadFailed separately.
        ASSERT_TRUE(icon);
        EXPECT_FALSE(icon->loadFailed) << "drawn by the resource tool";
        // Goes from the texture back to its key in the cache and compares it with the key made
        // from the expected name. That proves under which name the icon was registered, which the
        // picture itself could not show.
        EXPECT_EQ(textures.keyOf(icon.object), tav::TextureManager::textureKey(row.cacheName, true));
        // The longer side is taken, so neither side may exceed the limit while an icon that isn't
        // square may be shorter in the other. A smaller picture passes.
        if (row.fit)
            EXPECT_LE(std::max(icon->width(), icon->height()), row.fit);
        // GL_LINEAR is a plain integer constant; the cast gives both sides the same unsigned type
        // and avoids a comparison of signed with unsigned values.
        EXPECT_EQ(icon->filter, GLenum(GL_LINEAR));
    }
    // The table can't express this with its 0, which checks nothing. A width above 34 shows that
    // the icon was not reduced to the limit used for the other buttons of 36.
    EXPECT_GT(iconOf(ui.SDFNOOP)->width(), 34) << "at its own size";
    // Not the icon of a button in the table, so it is checked here by itself, first for existence
    // and then for a successful load.
    ASSERT_TRUE(ui.lockImage);
    EXPECT_FALSE(ui.lockImage->loadFailed);
}

// A file that can't be found must not cost the user the button: the loader returns a texture
// marked as failed, and the button built on it can still be checked and still queues its action.
TEST(UIConstructionTest, AMissingIconGivesAFailedTextureAndAWorkingButton)
{
    const Shared<tav::Texture2D> icon = loadIcon(":/Icons/NoSuchIcon.png", 34, GL_LINEAR);
    // The failure is reported by the flag and not by a null result, so code that takes an icon
    // from loadIcon can read it without testing the pointer.
    ASSERT_TRUE(icon);
    EXPECT_TRUE(icon->loadFailed);
    // Made by hand with the failed texture and the usual size of 36 by 36, then given a callback
    // of the same form as the toolbar's: it queues an action and runs nothing itself.
    uiImageButton button(icon, "NoSuchIcon", 0, 36, 36);
    button.callback = [] { uiActionQueue.push_back(doNothing); };
    // Cleared directly before the click, so the single entry expected below can only come from it.
    uiActionQueue.clear();
    button.click();
    // click() does two things, and both are checked: it sets the mark on the button and it calls
    // the callback.
    EXPECT_TRUE(button.checked);
    EXPECT_EQ(uiActionQueue, std::deque<UIAction>{doNothing});
    uiActionQueue.clear();
}

// Handlers that count their runs, to see the queue's order.
std::vector<int> runs;
// The handlers are named functions without captures, like the real ones, so they can only report
// through the variable above. Each adds its own number, which makes the order of the runs readable
// afterwards.
void firstRun() { runs.push_back(1); }
void secondRun() { runs.push_back(2); }

// Follows an action from the click to its run. A click only adds a handler to uiActionQueue;
// runDeferredActions runs what is there. The last part covers a handler that itself clicks a
// button while the queue is being worked through.
TEST(UIConstructionTest, ClicksQueueTheirHandlersInOrderAndAHandlersClickWaitsForTheNextFrame)
{
    UI& ui = UI::instance();
    // The other tests share this queue, and the comparison below is with its whole content.
    uiActionQueue.clear();
    // Clicked twice to show that equal actions are not merged: both entries must be there.
    ui.ViewAll->click();
    ui.ViewAll->click();
    // The extra parentheses are needed because of the comma in the braces, which the macro would
    // otherwise take as the start of another argument.
    EXPECT_EQ(uiActionQueue, (std::deque<UIAction>{uiActionViewAll, uiActionViewAll}));
    uiActionQueue.clear();
    // A group change queues the old selection's handler once, before the new one's.
    ui.DrawFree->click();
    EXPECT_EQ(uiActionQueue, (std::deque<UIAction>{uiActionDrawStroke, uiActionDrawFree}));
    // The click went to the button and not to the menu, yet the menu must show the new choice as
    // its face.
    EXPECT_EQ(ui.drawModeMenu->current, ui.DrawFree);
    uiActionQueue.clear();
    // Puts the draw mode back to its default for the tests that expect DrawStroke as the checked
    // button and as the menu's face. This click queues actions as well, so the queue is cleared
    // once more after it.
    ui.DrawStroke->click();
    uiActionQueue.clear();

    // The list lives outside the test, so runs from an earlier pass would still be in it if the
    // test were repeated in the same process.
    runs.clear();
    // firstRun stands at both ends, so the expected 1, 2, 1 excludes a reversed order only
    // together with the entry in the middle, but does prove that a repeated handler runs each time
    // it is queued and that neither of its entries is dropped.
    uiActionQueue = {firstRun, secondRun, firstRun};
    runDeferredActions();
    EXPECT_EQ(runs, (std::vector<int>{1, 2, 1}));

    // Sets up a running animation by hand, with the flag and the button in agreement, so that the
    // handler has something to stop.
    tav::Animation::instance().playing = true;
    ui.AnimatePlay->setChecked(true, false);
    // Assigning replaces the whole queue, so anything the line above may have queued is gone and
    // the handler is the only action to run.
    uiActionQueue = {uiActionClearAnimation};
    runDeferredActions();
    // The handler's direct effect, visible as soon as runDeferredActions has returned. The button
    // below has changed as well; only the action of that click is still waiting.
    EXPECT_FALSE(tav::Animation::instance().playing);
    EXPECT_TRUE(ui.AnimatePause->checked);
    // The action is still in the queue after the run, so runDeferredActions works through what was
    // there when it began and leaves later additions. Otherwise a handler that clicks could
    // prolong the same run without limit. The last entry is checked, since the change of selection
    // may queue the old button's action first.
    EXPECT_EQ(uiActionQueue.back(), uiActionAnimatePause) << "queued for the next frame";
    // The waiting action is dropped and not run, so it can't take effect in another test.
    uiActionQueue.clear();
}

// For the render style the sync does more than set a check mark: it queues the style's action too,
// as a click would. Code that calls syncCheckStates must therefore expect the queue to hold
// something afterwards.
TEST(UIConstructionTest, SynchronisingTheTogglesQueuesTheCurrentStylesAction)
{
    UI& ui = UI::instance();
    tav::Rendering& rendering = tav::Rendering::instance();
    // The settings object is shared, and the other tests expect RenderMatCap as checked button and
    // menu face, so the style has to be restored at the end.
    const int32_t saved = rendering.RenderStyle;
    uiActionQueue.clear();
    // Set directly and not through the button, so the setting and the menu disagree until the
    // sync. PBR is used because it is not the style the toolbar starts with.
    rendering.RenderStyle = tav::Rendering::PBR;
    ui.syncCheckStates();
    // Calling back() on an empty deque is undefined, so the test has to stop here if nothing was
    // queued.
    ASSERT_FALSE(uiActionQueue.empty());
    // Only the last entry is fixed. The action of the style that was selected before may stand in
    // front of it, as it does with other group changes.
    EXPECT_EQ(uiActionQueue.back(), uiActionRenderPbr);
    // The menu's face must follow the setting as well, though no item was clicked by the test.
    EXPECT_EQ(ui.renderStyleMenu->current, ui.RenderPbr);
    rendering.RenderStyle = saved;
    // Needed after the setting is restored: without it the menu and its group would stay on
    // RenderPbr although the setting says otherwise.
    ui.syncCheckStates();
    // The second sync queues an action for the restored style too, and it must not be left for
    // whatever test runs next.
    uiActionQueue.clear();
}

} // namespace
