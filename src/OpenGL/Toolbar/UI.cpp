// The widget tree's construction, the icons, the lookup of buttons by id and the recent-file
// entries. The constructor builds every widget once in one fixed sequence, then the render-style
// menu and the tool boxes, then wires the widgets into their menus, columns and rows, sets their
// flags and binds each action button to the invoker that queues its handler. Nothing is bound
// before the wiring, so the clicks made while building only move check marks.

#include "OpenGL/Toolbar/UI.h"

#include "Communicate.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Toolbar/UIBrushActions.h"
#include "OpenGL/Toolbar/UIFileActions.h"
#include "OpenGL/Toolbar/UIRenderActions.h"
#include "OpenGL/Toolbar/UISimulationActions.h"
#include "OpenGL/Toolbar/UIToolActions.h"
#include "OpenGL/Toolbar/UIViewActions.h"
#include "OpenGL/Toolbar/WebAddresses.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "Scene/Base/Settings.h"

#include <array>
#include <utility>

namespace {

// With Fit34 the icon leaves (36 - 34) / 2 = 1 pixel free on each side; a change of this side
// needs the fit size in loadRowIcon changed with it.
constexpr float TOOLBAR_LARGE_SIDE = 36.0f;
// Paired with Fit28 in the same way: (30 - 28) / 2 = 1 pixel of border.
constexpr float TOOLBAR_SMALL_SIDE = 30.0f;
constexpr float MENU_ENTRY_WIDTH = 200.0f;
constexpr float SYMMETRY_TOGGLE_WIDTH = 200.0f;
constexpr float TEXT_HEIGHT = 30.0f;

// How an icon is read: fitted into a 36- or 30-pixel button keeping a 1-pixel border, or at its own
// size, registered under its path or, for the headset and SDF icons, under ":/Icons/" and its file
// name.
enum class ToolbarIconLoad { Fit34, Fit28, OwnSizeNearest, OwnSizeIconsCache };

// Appends the handler to the deferred invokerOf: the callback of every button bound to it.
template <UIAction Handler>
void invokerOf()
{
    // The handler is a template argument and not a captured value, so each instantiation is a
    // plain function without state that can sit in the constant tables below. A click only appends
    // to the queue; the handler itself runs when the queue is worked off.
    uiActionQueue.push_back(Handler);
}

// The handler of recent-file entry I loads the file its name holds.
template <size_t I>
void uiActionRecent()
{
    emit Communicate::instance().LoadScene(UI::instance().recentFileButtons[I]->name, false);
}

// An image button: its member, id, icon file, group mode and the invoker bound at the wiring (none
// for a button that only keeps a check mark).
struct ToolbarImageRow {
    // A pointer to the member and not to a button: the tables are constants that exist without a
    // UI, and buildWidgets, setInitialFlags and bindActions reach the button through
    // this->*row.member.
    uiImageButton* UI::*member;
    const char* id;
    const char* icon;
    // In the tables a 2 opens a run of buttons that belong together and the 1s directly after it
    // continue that run, while 0 stands for a button on its own. Rows of a run therefore have to
    // stay together with the 2 in front. PLAYBACK, for example, has the run pause, play, reverse
    // (2, 1, 1), then three single buttons.
    int groupMode;
    uiCallback invoker;
};

// A text button: its member, id, display text (null: none, the split id shows) and invoker.
struct ToolbarTextRow {
    uiTextButton* UI::*member;
    const char* id;
    // A null text selects the constructor without a display text in buildWidgets, so null and an
    // empty string are not interchangeable here.
    const char* text;
    uiCallback invoker;
};

// Both icons are registered under ":/Icons/" and their file name rather than under their path;
// loadRowIcon derives that name.
const ToolbarImageRow VR_ICONS[] = {
    {&UI::OculusOn, "OculusOn", ":/VR/VR/oculus_on.png", 0, invokerOf<uiActionOculusOn>},
    {&UI::OculusOff, "OculusOff", ":/VR/VR/oculus_off.png", 0, invokerOf<uiActionOculusOff>},
};

// A table of one row, so that the button is made by the same helper as the others. It has no
// invoker and bindActions does not visit it; the button serves as the first entry of the file
// menu.
const ToolbarImageRow FILE_MENU_FACE[] = {{&UI::FileMenu, "FileMenu", ":/Icons/logo.ico", 0, nullptr}};

// The rows without an invoker, License, ReleaseHistory and Controls, are made checkable in
// setInitialFlags, so a click on them leaves only a check mark to be read. Help, ReportBug and
// GetInstantMeshes have their name replaced by a web address in wire, which is why their text is
// set separately there.
const ToolbarTextRow FILE_COMMANDS[] = {
    {&UI::Start, "Start", nullptr, invokerOf<uiActionStart>},
    {&UI::Open, "Open", nullptr, invokerOf<uiActionOpen>},
    {&UI::Save, "Save", nullptr, invokerOf<uiActionSave>},
    {&UI::SaveAs, "SaveAs", nullptr, invokerOf<uiActionSaveAs>},
    {&UI::RenderToFile, "RenderToFile", nullptr, invokerOf<uiActionRenderToFile>},
    {&UI::Help, "Help", nullptr, invokerOf<uiActionHelp>},
    {&UI::ReportBug, "ReportBug", nullptr, invokerOf<uiActionReportBug>},
    {&UI::License, "License", nullptr, nullptr},
    {&UI::ReleaseHistory, "ReleaseHistory", nullptr, nullptr},
    {&UI::Controls, "Controls", nullptr, nullptr},
    {&UI::ResetUI, "ResetUI", nullptr, invokerOf<uiActionResetUI>},
    {&UI::GetInstantMeshes, "GetInstantMeshes", nullptr, invokerOf<uiActionGetInstantMeshes>},
};

// The number in each invoker has to equal the row's position, because it indexes
// recentFileButtons: the row of Recent3 is the fourth, lands at index 3 and runs
// uiActionRecent<3>.
const ToolbarTextRow RECENT_FILES[] = {
    {&UI::Recent0, "Recent0", nullptr, invokerOf<uiActionRecent<0>>},
    {&UI::Recent1, "Recent1", nullptr, invokerOf<uiActionRecent<1>>},
    {&UI::Recent2, "Recent2", nullptr, invokerOf<uiActionRecent<2>>},
    {&UI::Recent3, "Recent3", nullptr, invokerOf<uiActionRecent<3>>},
    {&UI::Recent4, "Recent4", nullptr, invokerOf<uiActionRecent<4>>},
    {&UI::Recent5, "Recent5", nullptr, invokerOf<uiActionRecent<5>>},
    {&UI::Recent6, "Recent6", nullptr, invokerOf<uiActionRecent<6>>},
    {&UI::Recent7, "Recent7", nullptr, invokerOf<uiActionRecent<7>>},
};
// Ties the eight rows to the limit of the recent-file list; raising the limit needs a member, a
// row and an invoker index for each added entry.
static_assert(std::size(RECENT_FILES) == RECENT_FILES_MAX);

// Both are single actions, so setInitialFlags takes their check mark away. They stand directly
// below the file menu in the sculpt column.
const ToolbarImageRow HISTORY_BUTTONS[] = {
    {&UI::Undo, "Undo", ":/Icons/Undo.png", 0, invokerOf<uiActionUndo>},
    {&UI::Redo, "Redo", ":/Icons/Redo.png", 0, invokerOf<uiActionRedo>},
};

// The assemble tools and the sculpt brushes select an action code; their invokers are the tool
// selectors' (toolInvoker).
const ToolbarImageRow ASSEMBLE_TOOLS[] = {
    {&UI::Insert, "Insert", ":/Icons/ico_insert.png", 2, nullptr},
    {&UI::PlaceEnds, "PlaceEnds", ":/Icons/PlaceEndToEnd.png", 1, nullptr},
    {&UI::PlaceCenter, "PlaceCenter", ":/Icons/ico_place.png", 1, nullptr},
    {&UI::InsertPaint, "InsertPaint", ":/Icons/ico_insert.png", 1, nullptr},
    {&UI::Duplicate, "Duplicate", ":/Icons/ico_addToScene.png", 1, nullptr},
    {&UI::Multiply, "Multiply", ":/Icons/ico_ToolSelect.png", 1, nullptr},
    {&UI::DistributeOnSurface, "DistributeOnSurface", ":/Icons/ico_ToolSelect.png", 1, nullptr},
    {&UI::CSGUnion, "CSGUnion", ":/IconsCreate/csg_union.png", 1, nullptr},
    {&UI::CSGSubtraction, "CSGSubtraction", ":/IconsCreate/csg_subtraction.png", 1, nullptr},
    {&UI::CSGContour, "CSGContour", ":/IconsCreate/csg_contour.png", 1, nullptr},
    {&UI::CSGSplit, "CSGSplit", ":/IconsCreate/csg_split.png", 1, nullptr},
    {&UI::CSGCut, "CSGCut", ":/IconsCreate/csg_cut.png", 1, nullptr},
    {&UI::CSGClip, "CSGClip", ":/IconsCreate/csg_clip.png", 1, nullptr},
    {&UI::CSGIntersection, "CSGIntersection", ":/IconsCreate/csg_intersection.png", 1, nullptr},
    {&UI::CaptureMesh, "CaptureMesh", ":/Icons/CaptureMesh.png", 1, nullptr},
    {&UI::CaptureAlpha, "CaptureAlpha", ":/Icons/CaptureAlpha.png", 1, nullptr},
    {&UI::VoxUnion, "VoxUnion", ":/IconsCreate/vox_union.png", 1, nullptr},
    {&UI::VoxSubtraction, "VoxSubtraction", ":/IconsCreate/vox_subtraction.png", 1, nullptr},
    {&UI::VoxIntersection, "VoxIntersection", ":/IconsCreate/vox_intersection.png", 1, nullptr},
    {&UI::SetParent, "SetParent", ":/Icons/SetParent.png", 1, nullptr},
    {&UI::IKPose, "IKPose", ":/Icons/ico_IK.png", 1, nullptr},
    {&UI::Move, "Move", ":/Icons/ico_moveObject.png", 1, nullptr},
    {&UI::Pose, "Pose", ":/Icons/pose.png", 1, nullptr},
    {&UI::Rotate, "Rotate", ":/Icons/rotate.png", 1, nullptr},
    {&UI::RotateScale, "RotateScale", ":/Icons/ico_scaleRotate.png", 1, nullptr},
    {&UI::Scale, "Scale", ":/Icons/ico_scale.png", 1, nullptr},
    {&UI::Mirror, "Mirror", ":/Icons/Mirror.png", 1, nullptr},
    {&UI::ConstrainRotation, "ConstrainRotation", ":/Icons/ico_constrainRotation.png", 1, nullptr},
    {&UI::ConstrainTranslation, "ConstrainTranslation", ":/Icons/ico_constrainTranslation.png", 1, nullptr},
    {&UI::Align, "Align", ":/Icons/ico_align.png", 1, nullptr},
    {&UI::MatchTransform, "MatchTransform", ":/Icons/ico_matchPivot.png", 1, nullptr},
    {&UI::FlipNormals, "FlipNormals", ":/Icons/ico_FlipNormals.png", 1, nullptr},
    {&UI::MatchMaterial, "MatchMaterial", ":/Icons/ico_material.png", 1, nullptr},
    {&UI::Link, "Link", ":/Icons/ico_linked.png", 1, nullptr},
    {&UI::Unlink, "Unlink", ":/Icons/ico_unlinked.png", 1, nullptr},
    {&UI::RemoveCollision, "RemoveCollision", ":/Icons/rb_no_collision.png", 1, nullptr},
    {&UI::AddCollision, "AddCollision", ":/Icons/rb_collision.png", 1, nullptr},
    {&UI::Speed, "Speed", ":/Icons/ico_dynamics.png", 1, nullptr},
};

// Four runs and one single button: the alternate-add pair, the three transform targets, the two
// orientations, the four add-to targets, then RelativeToChild. Each run fills one click menu of
// the assemble column. The first two rows have no invoker here because bindActions gets theirs
// from toolInvoker.
const ToolbarImageRow ASSEMBLE_SWITCHES[] = {
    {&UI::CSGAlternateAdd, "CSGAlternateAdd", ":/IconsCreate/csg.png", 2, nullptr},
    {&UI::VoxAlternateAdd, "VoxAlternateAdd", ":/IconsCreate/vox.png", 1, nullptr},
    {&UI::ObjectPivot, "ObjectPivot", ":/Icons/ico_objectPivot.png", 2, invokerOf<uiActionObjectPivot>},
    {&UI::Object, "Object", ":/Icons/ico_object.png", 1, invokerOf<uiActionObject>},
    {&UI::Pivot, "Pivot", ":/Icons/ico_pivot.png", 1, invokerOf<uiActionPivot>},
    {&UI::NormalOrientation, "NormalOrientation", ":/Icons/ico_axis.png", 2, invokerOf<uiActionNormalOrientation>},
    {&UI::ScreenOrientation, "ScreenOrientation", ":/Icons/ico_section.png", 1, invokerOf<uiActionScreenOrientation>},
    {&UI::AddToChild, "AddToChild", ":/Icons/ico_addToChild.png", 2, invokerOf<uiActionAddToChild>},
    {&UI::AddToParent, "AddToParent", ":/Icons/ico_addToParent.png", 1, invokerOf<uiActionAddToParent>},
    {&UI::AddToScene, "AddToScene", ":/Icons/ico_addToScene.png", 1, invokerOf<uiActionAddToScene>},
    {&UI::AddToWorld, "AddToWorld", ":/Icons/Global.png", 1, invokerOf<uiActionAddToWorld>},
    {&UI::RelativeToChild, "RelativeToChild", ":/Icons/ico_relativeToChild.png", 0, invokerOf<uiActionRelativeToChild>},
};

// The rows form one run, so one brush is chosen out of all four sculpt menus and not one per menu.
// SculptMove, SculptRotate and SculptScale share icon files with Move, Rotate and Scale but need
// ids of their own, since the id is what finds the tool selector.
const ToolbarImageRow SCULPT_BRUSHES[] = {
    {&UI::Add, "Add", ":/Sculpt/Sculpt/Add.png", 2, nullptr},
    {&UI::Deform, "Deform", ":/Sculpt/Sculpt/Deform.png", 1, nullptr},
    {&UI::DeformVolume, "DeformVolume", ":/Sculpt/Sculpt/DeformVolume.png", 1, nullptr},
    {&UI::Sub, "Sub", ":/Sculpt/Sculpt/Sub.png", 1, nullptr},
    {&UI::AddStampCenter, "AddStampCenter", ":/Sculpt/Sculpt/AddStampCenter.png", 1, nullptr},
    {&UI::SubStampCenter, "SubStampCenter", ":/Sculpt/Sculpt/SubStampCenter.png", 1, nullptr},
    {&UI::AddStampEnds, "AddStampEnds", ":/Sculpt/Sculpt/AddStampEnds.png", 1, nullptr},
    {&UI::SubStampEnds, "SubStampEnds", ":/Sculpt/Sculpt/SubStampEnds.png", 1, nullptr},
    {&UI::Smooth, "Smooth", ":/Sculpt/Sculpt/Smooth.png", 1, nullptr},
    {&UI::Clay, "Clay", ":/Sculpt/Sculpt/Clay.png", 1, nullptr},
    {&UI::Scrape, "Scrape", ":/Sculpt/Sculpt/Scrape.png", 1, nullptr},
    {&UI::Chisel, "Chisel", ":/Sculpt/Sculpt/Chisel.png", 1, nullptr},
    {&UI::Carve, "Carve", ":/Sculpt/Sculpt/Carve.png", 1, nullptr},
    {&UI::Crease, "Crease", ":/Sculpt/Sculpt/Crease.png", 1, nullptr},
    {&UI::Ridge, "Ridge", ":/Sculpt/Sculpt/Ridge.png", 1, nullptr},
    {&UI::Pinch, "Pinch", ":/Sculpt/Sculpt/Pinch.png", 1, nullptr},
    {&UI::Grow, "Grow", ":/Sculpt/Sculpt/Grow.png", 1, nullptr},
    {&UI::Twist, "Twist", ":/Sculpt/Sculpt/Twist.png", 1, nullptr},
    {&UI::Flatten, "Flatten", ":/Sculpt/Sculpt/Flatten.png", 1, nullptr},
    {&UI::SculptMove, "SculptMove", ":/Icons/ico_moveObject.png", 1, nullptr},
    {&UI::SculptRotate, "SculptRotate", ":/Icons/rotate.png", 1, nullptr},
    {&UI::SculptScale, "SculptScale", ":/Icons/ico_scale.png", 1, nullptr},
    {&UI::ScaleDirection, "ScaleDirection", ":/Icons/ScaleDir.png", 1, nullptr},
    {&UI::Skew, "Skew", ":/Icons/Skew.png", 1, nullptr},
    {&UI::Bend, "Bend", ":/Icons/Bend.png", 1, nullptr},
    {&UI::Taper, "Taper", ":/Icons/Taper.png", 1, nullptr},
    {&UI::Swirl, "Swirl", ":/Icons/Swirl.png", 1, nullptr},
    {&UI::Paint, "Paint", ":/Icons/ico_paint.png", 1, nullptr},
    {&UI::Fill, "Fill", ":/Icons/ico_fill.png", 1, nullptr},
    {&UI::Gradient, "Gradient", ":/Icons/ico_gradient.png", 1, nullptr},
};

// Their position is the operation code; the SDF panel reads their check marks.
const ToolbarImageRow SDF_OPERATIONS[] = {
    {&UI::SDFNOOP, "SDFNOOP", ":/SDF/Sculpt/sdf_noop.png", 2, nullptr},
    {&UI::SDFAdd, "SDFAdd", ":/SDF/Sculpt/sdf_add.png", 1, nullptr},
    {&UI::SDFAvoid, "SDFAvoid", ":/SDF/Sculpt/sdf_avoid.png", 1, nullptr},
    {&UI::SDFPush, "SDFPush", ":/SDF/Sculpt/sdf_push.png", 1, nullptr},
    {&UI::SDFSub, "SDFSub", ":/SDF/Sculpt/sdf_sub.png", 1, nullptr},
    {&UI::SDFInt, "SDFInt", ":/SDF/Sculpt/sdf_int.png", 1, nullptr},
    {&UI::SDFPaint, "SDFPaint", ":/SDF/Sculpt/sdf_paint.png", 1, nullptr},
    {&UI::SDFInflate, "SDFInflate", ":/Sculpt/Sculpt/Add.png", 1, nullptr},
    {&UI::SDFDeflate, "SDFDeflate", ":/Sculpt/Sculpt/Sub.png", 1, nullptr},
};

// The eight render modes are one run and fill renderStyleMenu. Animate is only built along with
// them, for the same icon and button size; its mode 0 keeps it out of the run, so starting the
// animation does not change the render mode.
const ToolbarImageRow RENDER_MODES[] = {
    {&UI::RenderFlat, "RenderFlat", ":/Icons/flat.png", 2, invokerOf<uiActionRenderFlat>},
    {&UI::RenderDepth, "RenderDepth", ":/Icons/depth.png", 1, invokerOf<uiActionRenderDepth>},
    {&UI::RenderIds, "RenderIds", ":/Icons/ids.png", 1, invokerOf<uiActionRenderIds>},
    {&UI::RenderNormals, "RenderNormals", ":/Icons/normals.png", 1, invokerOf<uiActionRenderNormals>},
    {&UI::RenderShaded, "RenderShaded", ":/Icons/shaded.png", 1, invokerOf<uiActionRenderShaded>},
    {&UI::RenderMatCap, "RenderMatCap", ":/Icons/mat_cap.png", 1, invokerOf<uiActionRenderMatCap>},
    {&UI::RenderColor, "RenderColor", ":/Icons/color.png", 1, invokerOf<uiActionRenderColor>},
    {&UI::RenderPbr, "RenderPbr", ":/Icons/pbr.png", 1, invokerOf<uiActionRenderPbr>},
    {&UI::Animate, "Animate", ":/Icons/ico_play.png", 0, invokerOf<uiActionAnimate>},
};

// These three ids are used again by SIMULATION_TEXTS. The icons are built first, so
// button("Simulate") answers the icon, and only buttons("Simulate") gives both.
const ToolbarImageRow SIMULATION_ICONS[] = {
    {&UI::Simulate, "Simulate", ":/Icons/Physics.png", 0, invokerOf<uiActionSimulate>},
    {&UI::ResetSimulation, "ResetSimulation", ":/Icons/ResetPhysics.png", 0, invokerOf<uiActionResetSimulation>},
    {&UI::ResetVelocities, "ResetVelocities", ":/Icons/ResetVelocities.png", 0, invokerOf<uiActionResetVelocities>},
};

// The text twins of the simulation icons and the commands that exist only as text. The two reset
// twins run the same handlers as their icons, while SimulateText has its own, because it carries a
// check mark that is separate from the icon's.
const ToolbarTextRow SIMULATION_TEXTS[] = {
    {&UI::SimulateText, "Simulate", "", invokerOf<uiActionSimulateText>},
    {&UI::ResetSimulationText, "ResetSimulation", "", invokerOf<uiActionResetSimulation>},
    {&UI::ResetVelocitiesText, "ResetVelocities", "", invokerOf<uiActionResetVelocities>},
    {&UI::SimulateOneFrame, "SimulateOneFrame", "", invokerOf<uiActionSimulateOneFrame>},
    {&UI::RemoveCollisions, "RemoveCollisions", "", invokerOf<uiActionRemoveCollisions>},
    {&UI::ResetCollisions, "ResetCollisions", "", invokerOf<uiActionResetCollisions>},
    {&UI::SetStartTransforms, "SetStartTransforms", "", invokerOf<uiActionSetStartTransforms>},
    {&UI::Ground, "Ground", "", invokerOf<uiActionGround>},
};

// ViewAll and FitAll are actions, and setInitialFlags makes them uncheckable; they take turns in
// the same slot of the quick bars. Glow and Bloom have text twins with the same ids in
// VIEW_OPTIONS, each with its own check mark and handler.
const ToolbarImageRow QUICK_BAR_TOGGLES[] = {
    {&UI::SolidWire, "SolidWire", ":/Icons/SolidWire.png", 0, invokerOf<uiActionSolidWire>},
    {&UI::Wireframe, "Wireframe", ":/Icons/ico_Wireframe.png", 0, invokerOf<uiActionWireframe>},
    {&UI::Glow, "Glow", ":/Icons/ico_Glow.png", 0, invokerOf<uiActionGlow>},
    {&UI::Bloom, "Bloom", ":/Icons/ico_GlowOff.png", 0, invokerOf<uiActionBloom>},
    {&UI::ViewAll, "ViewAll", ":/IconsCreate/vox.png", 0, invokerOf<uiActionViewAll>},
    {&UI::FitAll, "FitAll", ":/IconsCreate/fit.png", 0, invokerOf<uiActionFitAll>},
};

// The checked tab names the page; the tabs invokerOf nothing.
const ToolbarImageRow TABS[] = {
    {&UI::CreateTab, "CreateTab", ":/Icons/ico_asClay.png", 2, nullptr},
    {&UI::RenderTab, "RenderTab", ":/Icons/ico_renderTab.png", 1, nullptr},
    {&UI::HistoryTab, "HistoryTab", ":/Icons/history.png", 1, nullptr},
    {&UI::ShadersTab, "ShadersTab", ":/Icons/ShaderLayers.png", 1, nullptr},
    {&UI::AnimateTab, "AnimateTab", ":/Icons/ico_play.png", 1, nullptr},
    {&UI::PhysicsTab, "PhysicsTab", ":/Icons/Physics.png", 1, nullptr},
};

// Pause stands first and opens the run, with the two play directions after it. Start, end and loop
// are outside the run, so pressing them leaves the chosen playback state alone. The order on
// screen is another one and is set in buildRows.
const ToolbarImageRow PLAYBACK[] = {
    {&UI::AnimatePause, "AnimatePause", ":/Icons/ico_pause.png", 2, invokerOf<uiActionAnimatePause>},
    {&UI::AnimatePlay, "AnimatePlay", ":/Icons/ico_play.png", 1, invokerOf<uiActionAnimatePlay>},
    {&UI::AnimatePlayReverse, "AnimatePlayReverse", ":/Icons/ico_play_reverse.png", 1, invokerOf<doNothing>},
    {&UI::AnimateStart, "AnimateStart", ":/Icons/ico_goto_start.png", 0, invokerOf<uiActionAnimateStart>},
    {&UI::AnimateEnd, "AnimateEnd", ":/Icons/ico_goto_end.png", 0, invokerOf<uiActionAnimateEnd>},
    {&UI::AnimateLoop, "AnimateLoop", ":/Icons/ico_loop.png", 0, invokerOf<uiActionAnimateLoop>},
};

// Three independent switches, then two runs of four: how a curve is drawn, and how its radius goes
// along it. The runs are separate, so choosing a radius course keeps the drawing mode.
const ToolbarImageRow DRAWING_OPTIONS[] = {
    {&UI::Groups, "Groups", ":/Icons/ico_groups.png", 0, invokerOf<uiActionGroups>},
    {&UI::ClosedContour, "ClosedContour", ":/Icons/ico_closedContour.png", 0, invokerOf<uiActionClosedContour>},
    {&UI::SmoothDraw, "SmoothDraw", ":/Icons/SmoothDraw.png", 0, invokerOf<uiActionSmoothDraw>},
    {&UI::DrawStroke, "DrawStroke", ":/Icons/stroke.png", 2, invokerOf<uiActionDrawStroke>},
    {&UI::DrawFree, "DrawFree", ":/Icons/free.png", 1, invokerOf<uiActionDrawFree>},
    {&UI::DrawControl, "DrawControl", ":/Icons/control.png", 1, invokerOf<uiActionDrawControl>},
    {&UI::DrawSpline, "DrawSpline", ":/Icons/spline.png", 1, invokerOf<uiActionDrawSpline>},
    {&UI::RadiusUniform, "RadiusUniform", ":/IconsCreate/Uniform.png", 2, invokerOf<uiActionRadiusUniform>},
    {&UI::RadiusFadeIn, "RadiusFadeIn", ":/IconsCreate/FadeIn.png", 1, invokerOf<uiActionRadiusFadeIn>},
    {&UI::RadiusFadeOut, "RadiusFadeOut", ":/IconsCreate/FadeOut.png", 1, invokerOf<uiActionRadiusFadeOut>},
    {&UI::RadiusFadeInOut, "RadiusFadeInOut", ":/IconsCreate/FadeInOut.png", 1, invokerOf<uiActionRadiusFadeInOut>},
};

// The six toggles are single buttons and not a run, so several symmetries can be checked together.
// Being text buttons, they are made checkable by name in setInitialFlags; a row added here has to
// be added there too.
const ToolbarTextRow SYMMETRY_TOGGLES[] = {
    {&UI::MirrorSymmetryX, "MirrorSymmetryX", "x", invokerOf<uiActionMirrorSymmetryX>},
    {&UI::MirrorSymmetryY, "MirrorSymmetryY", "y", invokerOf<uiActionMirrorSymmetryY>},
    {&UI::MirrorSymmetryZ, "MirrorSymmetryZ", "z", invokerOf<uiActionMirrorSymmetryZ>},
    {&UI::RotationSymmetryX, "RotationSymmetryX", "rx", invokerOf<uiActionRotationSymmetryX>},
    {&UI::RotationSymmetryY, "RotationSymmetryY", "ry", invokerOf<uiActionRotationSymmetryY>},
    {&UI::RotationSymmetryZ, "RotationSymmetryZ", "rz", invokerOf<uiActionRotationSymmetryZ>},
};

// The first row has no invoker and is not among the toggles of setInitialFlags. The other six are
// named there one by one, because this table, unlike DISPLAY_TOGGLES, is not made checkable as a
// whole.
const ToolbarTextRow BRUSH_OPTIONS[] = {
    {&UI::BrushMaterial, "BrushMaterial", "Material", nullptr},
    {&UI::PressureSensitiveSize, "PressureSensitiveSize", "Pressure", invokerOf<uiActionPressureSensitiveSize>},
    {&UI::LockSizeWithZoom, "LockSizeWithZoom", "Lock", invokerOf<uiActionToggleBrushSizeLock>},
    {&UI::SnapToCurves, "SnapToCurves", "Curves", invokerOf<uiActionSnapToCurves>},
    {&UI::SnapToAxes, "SnapToAxes", "Axes", invokerOf<uiActionSnapToAxes>},
    {&UI::SnapToGrid, "SnapToGrid", "Grid", invokerOf<uiActionSnapToGrid>},
    {&UI::SnapToSymmetry, "SnapToSymmetry", "Sym", invokerOf<uiActionSnapToSymmetry>},
};

// The Create tab mirrors these to and from the paint settings itself.
const ToolbarTextRow PAINT_CHANNELS[] = {
    {&UI::UseColor, "UseColor", "Color", nullptr},
    {&UI::UseLight, "UseLight", "Light", nullptr},
    {&UI::UseAlpha, "UseAlpha", "Alpha", nullptr},
    {&UI::UseThickness, "UseThickness", "Thick", nullptr},
    {&UI::UseRoughness, "UseRoughness", "Rough", nullptr},
    {&UI::UseMetalness, "UseMetalness", "Metal", nullptr},
    {&UI::colorR, "R", "Red", nullptr},
    {&UI::colorG, "G", "Green", nullptr},
    {&UI::colorB, "B", "Blue", nullptr},
    {&UI::lightR, "R", "Red", nullptr},
    {&UI::lightG, "G", "Green", nullptr},
    {&UI::lightB, "B", "Blue", nullptr},
};

// Each row is a switch: setInitialFlags makes the whole table checkable and bindActions binds it,
// so a new row gets both without further work. Its start value and its use during a load do not
// follow from the table; they come from the two lists in setInitialFlags.
const ToolbarTextRow DISPLAY_TOGGLES[] = {
    {&UI::ShowPivots, "ShowPivots", "Pivots", invokerOf<uiActionShowPivots>},
    {&UI::ShowHandles, "ShowHandles", "Handles", invokerOf<uiActionShowHandles>},
    {&UI::ShowCurves, "ShowCurves", "Curves", invokerOf<uiActionShowCurves>},
    {&UI::ShowOBB, "ShowOBB", "OBB", invokerOf<uiActionShowOBB>},
    {&UI::ShowTwoSided, "ShowTwoSided", "TwoSided", invokerOf<uiActionShowTwoSided>},
    {&UI::ShowBackface, "ShowBackface", "Backface", invokerOf<uiActionShowBackface>},
    {&UI::ShowTransparent, "ShowTransparent", "Transparent", invokerOf<uiActionShowTransparent>},
    {&UI::ShowHighlight, "ShowHighlight", "Highlight", invokerOf<uiActionShowHighlight>},
    {&UI::ShowHidden, "ShowHidden", "Hidden", invokerOf<uiActionShowHidden>},
    {&UI::ShowSDFShape, "ShowSDFShape", "SDFShape", invokerOf<uiActionShowSDFShape>},
    {&UI::ShowPhysics, "ShowPhysics", "Physics", invokerOf<uiActionShowPhysics>},
    {&UI::AutoscaleUI, "AutoscaleUI", "Autoscale", invokerOf<uiActionAutoscaleUI>},
};

// The texts are padded to one width so that the values after them line up; the labels have no id.
const ToolbarTextRow VIEW_OPTIONS[] = {
    {&UI::DepthTest, "DepthTest", "Depth Test", invokerOf<uiActionDepthTest>},
    {&UI::EdgeDetect, "EdgeDetect", "Edge Detect", invokerOf<uiActionEdgeDetect>},
    {&UI::Contours, "Contours", "Contours ", invokerOf<uiActionContours>},
    {&UI::LensChromaticAberration, "LensChromaticAberration", "Lens Chr.", invokerOf<uiActionLensChromaticAberration>},
    {&UI::ScreenSpaceAmbientOcclusion, "ScreenSpaceAmbientOcclusion", "SSAO     ",
     invokerOf<uiActionScreenSpaceAmbientOcclusion>},
    {&UI::ScreenSpaceSubsurfaceScattering, "ScreenSpaceSubsurfaceScattering", "SSSS     ",
     invokerOf<uiActionScreenSpaceSubsurfaceScattering>},
    {&UI::ScreenSpaceReflection, "ScreenSpaceReflection", "SSR      ", invokerOf<uiActionScreenSpaceReflection>},
    {&UI::ssrRaysLabel, "", "SSR Rays ", nullptr},
    {&UI::Fog, "Fog", "Fog      ", invokerOf<uiActionFog>},
    {&UI::Shadow, "Shadow", "Shadow   ", invokerOf<uiActionShadow>},
    {&UI::LightSource, "LightSource", "Light    ", invokerOf<uiActionLightSource>},
    {&UI::RotateLight, "RotateLight", "Rotate   ", invokerOf<uiActionRotateLight>},
    {&UI::Noise, "Noise", "Noise    ", invokerOf<uiActionNoise>},
    {&UI::jitterLabel, "", "Jitter   ", nullptr},
    {&UI::dofSizeLabel, "", "DOF Size ", nullptr},
    {&UI::GlowText, "Glow", "Glow     ", invokerOf<uiActionGlowText>},
    {&UI::BloomText, "Bloom", "Bloom    ", invokerOf<uiActionBloomText>},
    {&UI::exposureLabel, "", "Exposure ", nullptr},
    {&UI::Tonemap, "", "Tonemap  ", invokerOf<uiActionTonemap>},
    {&UI::gammaLabel, "", "Gamma    ", nullptr},
    {&UI::TransparentChromaticAberration, "TransparentChromaticAberration", "A Chroma ", invokerOf<doNothing>},
    {&UI::typeLabel, "", "Type     ", nullptr},
    {&UI::FieldOfView, "FieldOfView", "FOV      ", invokerOf<uiActionFieldOfView>},
    {&UI::LimitFramesPerSecond, "LimitFramesPerSecond", "Limit FPS", invokerOf<uiActionLimitFramesPerSecond>},
    {&UI::FullScreen, "FullScreen", "Full Screen", invokerOf<uiActionFullScreen>},
    {&UI::Turntable, "Turntable", "Turntable  ", invokerOf<uiActionTurntable>},
    {&UI::Reset, "Reset", "Reset      ", nullptr},
    {&UI::TraceMode, "TraceMode", "Trace Mode ", invokerOf<uiActionTraceMode>},
    {&UI::ShowKeys, "ShowKeys", "Show Keys  ", invokerOf<uiActionShowKeys>},
    {&UI::HalfsizeViewport, "HalfsizeViewport", "Halfsize   ", invokerOf<uiActionHalfsizeViewport>},
    {&UI::colorLabel, "", "Color    ", nullptr},
    {&UI::objectsLabel, "", "Objects  ", nullptr},
    {&UI::selectLabel, "", "Select   ", nullptr},
    {&UI::ids0Label, "", "Ids 0    ", nullptr},
    {&UI::ids1Label, "", "Ids 1    ", nullptr},
};

// Only the first two rows hold a state and are made checkable in setInitialFlags; the other five
// are commands whose click just queues the handler.
const ToolbarTextRow SHADER_SWITCHES[] = {
    {&UI::ObjectShadersActive, "ObjectShadersActive", "Object Shaders", invokerOf<uiActionObjectShadersActive>},
    {&UI::ShaderLayersActive, "ShaderLayersActive", "Shader Layers", invokerOf<uiActionShaderLayersActive>},
    {&UI::ResetAllCustomShaderLayers, "ResetAllCustomShaderLayers", "Reset(0)",
     invokerOf<uiActionResetAllCustomShaderLayers>},
    {&UI::ClearAllHistory, "ClearAllHistory", "Clear History", invokerOf<uiActionClearAllHistory>},
    {&UI::AddKeyFrame, "AddKeyFrame", "Add Key Frame", invokerOf<uiActionAddKeyFrame>},
    {&UI::SetKeyFrame, "SetKeyFrame", "Set Key Frame", invokerOf<uiActionSetKeyFrame>},
    {&UI::ClearAnimation, "ClearAnimation", "Clear", invokerOf<uiActionClearAnimation>},
};

// The code windows act on these in the frame they are drawn; nothing is queued.
const ToolbarImageRow CODE_WINDOW_BUTTONS[] = {
    {&UI::layerRun, "Run", ":/Icons/ico_onoff.png", 0, nullptr},
    {&UI::layerCompile, "Compile", ":/Icons/ico_play.png", 0, nullptr},
    {&UI::layerAutoCompile, "AutoCompile", ":/Icons/ico_loop.png", 0, nullptr},
    {&UI::AddMain, "AddMain", ":/Icons/ico_new.png", 0, nullptr},
    {&UI::AdaptFromShadertoy, "AdaptFromShadertoy", ":/Icons/ico_default.png", 0, nullptr},
    {&UI::layerOpen, "Open", ":/Icons/ico_open.png", 0, nullptr},
    {&UI::layerSave, "Save", ":/Icons/ico_save.png", 0, nullptr},
    {&UI::DepthWrite, "DepthWrite", ":/Icons/depth.png", 0, nullptr},
    {&UI::ResizeX, "ResizeX", ":/Icons/ResizeX.png", 0, nullptr},
    {&UI::shaderRun, "Run", ":/Icons/ico_onoff.png", 0, nullptr},
    {&UI::shaderCompile, "Compile", ":/Icons/ico_play.png", 0, nullptr},
    {&UI::shaderAutoCompile, "AutoCompile", ":/Icons/ico_loop.png", 0, nullptr},
    {&UI::Default, "Default", ":/Icons/ico_default.png", 0, nullptr},
    {&UI::New, "New", ":/Icons/ico_new.png", 0, nullptr},
    {&UI::shaderOpen, "Open", ":/Icons/ico_open.png", 0, nullptr},
    {&UI::shaderSave, "Save", ":/Icons/ico_save.png", 0, nullptr},
    {&UI::ApplyLinked, "ApplyLinked", ":/Icons/ico_linked.png", 0, nullptr},
    {&UI::RandomizeDynamicsLinked, "RandomizeDynamicsLinked", ":/Icons/ico_dynamics.png", 0, nullptr},
    {&UI::managerOpen, "Open", ":/Icons/ico_open.png", 0, nullptr},
    {&UI::NewInclude, "NewInclude", ":/Icons/ico_new.png", 0, nullptr},
    {&UI::OpenInclude, "OpenInclude", ":/Icons/ico_open.png", 0, nullptr},
    {&UI::NewShaderLayer, "NewShaderLayer", ":/Icons/ico_new.png", 0, nullptr},
    {&UI::OpenShaderLayer, "OpenShaderLayer", ":/Icons/ico_open.png", 0, nullptr},
    {&UI::RunPreOpaque, "RunPreOpaque", ":/Icons/ico_onoff.png", 0, nullptr},
    {&UI::RunPostOpaque, "RunPostOpaque", ":/Icons/ico_onoff.png", 0, nullptr},
    {&UI::RunPostComposit, "RunPostComposit", ":/Icons/ico_onoff.png", 0, nullptr},
    {&UI::RunFinal, "RunFinal", ":/Icons/ico_onoff.png", 0, nullptr},
};

// The invoker of an assemble tool or sculpt brush (its selector's, which sets its action code) and
// of the alternate-add switches.
uiCallback toolInvoker(const std::string& id)
{
    // The two alternate-add switches are answered before the selector lookup, since their handlers
    // are named here directly. They are options to a tool and not tools that set an action code.
    if (id == "CSGAlternateAdd")
        return invokerOf<uiActionCSGAlternateAdd>;
    if (id == "VoxAlternateAdd")
        return invokerOf<uiActionVoxAlternateAdd>;
    // The id is the key, so the id in a table row and the one in the selector have to match. An id
    // without a selector gives null, and the button then has no callback.
    const uiToolSelector* selector = uiToolSelectorFor(id);
    return selector ? selector->queueHandler : nullptr;
}

// Calls visit on every row of the tables, table by table.
template <class Visit, class... Tables>
void forEachRow(Visit visit, const Tables&... tables)
{
    // The lambda is generic because the tables differ in row type and length: image rows and text
    // rows can be mixed in one call, as bindActions does. The fold over the comma operator visits
    // the tables from left to right.
    const auto visitTable = [&](const auto& rows) {
        for (const auto& row : rows)
            visit(row);
    };
    (visitTable(tables), ...);
}

// The icons the tree loaded, which outlast its buttons at exit.
std::vector<Shared<tav::Texture2D>>& loadedIcons()
{
    // Made on the first call, so it exists before the first icon is added, whichever code loads
    // that icon. The palette's icons come through loadIcon as well and are held here too.
    static std::vector<Shared<tav::Texture2D>> icons;
    return icons;
}

// Turns a table's load mode into the arguments of loadIcon: a fit size of 34 or 28 pixels, or 0
// for the icon's own size, along with the filter and, in one case, a name to register under.
Shared<tav::Texture2D> loadRowIcon(const char* path, ToolbarIconLoad load)
{
    const std::string file = path;
    switch (load) {
    case ToolbarIconLoad::Fit34: return loadIcon(file, 34, GL_LINEAR);
    case ToolbarIconLoad::Fit28: return loadIcon(file, 28, GL_LINEAR);
    case ToolbarIconLoad::OwnSizeNearest: return loadIcon(file, 0, GL_NEAREST);
    case ToolbarIconLoad::OwnSizeIconsCache:
        // The part after the last slash is kept: ":/VR/VR/oculus_on.png" becomes
        // ":/Icons/oculus_on.png". For SDFInflate, ":/Sculpt/Sculpt/Add.png" becomes
        // ":/Icons/Add.png", so its own-size icon does not share a name with the 34-pixel one that
        // the Add brush registers under the full path.
        return loadIcon(file, 0, GL_LINEAR, ":/Icons/" + file.substr(file.rfind('/') + 1));
    }
    // Each enumerator returns inside the switch; this line only gives the function a value on the
    // remaining path.
    return {};
}

} // namespace

// Makes a texture from the resource, registers it and answers the registered one. An empty
// cacheName means that the path itself is the name, so two callers who want the same file in
// different sizes need different names.
Shared<tav::Texture2D> loadIcon(const std::string& path, int fit, GLenum filter, const std::string& cacheName)
{
    Shared<tav::Texture> made(new tav::Texture2D(path, fit, fit, false, GL_CLAMP_TO_EDGE, filter));
    made->keepData = true;
    // From here on the texture that the manager returned is used and not `made`, so that the
    // button, the manager and the list of loaded icons refer to the same object.
    const Shared<tav::Texture2D> icon(
        tav::TextureManager::instance().addNamed(cacheName.empty() ? path : cacheName, made));
    // The extra reference keeps the icon alive apart from its buttons and lets
    // releaseIconGLObjects reach it. It is added on every call, whether or not the name was used
    // before.
    loadedIcons().push_back(icon);
    return icon;
}

UI::UI() : languageDefinition(TextEditor::LanguageDefinition::CPlusPlus())
{
    // The order of the steps is fixed by what they read: the menus, the layouts and the flags take
    // the button pointers that this call stores in the members. syncCheckStates and
    // storeDefaultOptions come last, so that they meet the flags set by wire.
    buildWidgets();
    // Made before wire, because buildRows puts this one menu into all four quick bars.
    renderStyleMenu =
        makeContainer<uiClickMenu>(std::vector<uiButton*>{RenderFlat, RenderDepth, RenderIds, RenderNormals,
                                                          RenderShaded, RenderMatCap, RenderColor, RenderPbr},
                                   5, true);
    buildToolBoxes();
    // This texture does not pass through loadIcon, so it has to be added to the list by hand;
    // otherwise releaseIconGLObjects would leave its GL object behind.
    lockImage = Shared<tav::Texture2D>(new tav::Texture2D(":/Images/lock.png", false, GL_CLAMP_TO_EDGE, GL_LINEAR));
    lockImage->keepData = true;
    loadedIcons().push_back(lockImage);
    wire();
    syncCheckStates();
    storeDefaultOptions();
}

UI::~UI()
{
    // The tool boxes are held by plain pointers and need an explicit delete. The body of a
    // destructor runs before the members are destroyed, so the widgets and containers still exist
    // while the boxes go.
    for (uiToolBox* box : toolBoxes)
        delete box;
}

// Creates a button, hands it to widgets and answers a plain pointer that the caller may keep but
// not delete. The position in widgets is the order of creation, and the lookups by id depend on
// it.
template <class Button, class... Arguments>
Button* UI::make(Arguments&&... arguments)
{
    Button* made = new Button(std::forward<Arguments>(arguments)...);
    widgets.emplace_back(made);
    return made;
}

// The counterpart of make for menus and separators. They go into a list of their own, so button,
// buttons and allButtons do not see them; a menu refers to buttons that widgets owns, and one menu
// may stand in several layouts.
template <class Container, class... Arguments>
Container* UI::makeContainer(Arguments&&... arguments)
{
    Container* made = new Container(std::forward<Arguments>(arguments)...);
    containers.emplace_back(made);
    return made;
}

uiLayout* UI::makeLayout(bool vertical, const std::vector<uiBase*>& entries)
{
    // The layout lives behind a unique_ptr, so the answered pointer stays valid when the vector
    // grows and moves its elements.
    return layouts.emplace_back(std::make_unique<uiLayout>(vertical, entries)).get();
}

// Makes the buttons of all the tables and stores each in its member. The order of the calls is
// also the search order of button(id), so where an id occurs twice the earlier table wins: "Glow"
// finds the image button of QUICK_BAR_TOGGLES before the text button of VIEW_OPTIONS.
void UI::buildWidgets()
{
    // One load mode and one side hold for a whole table, so a button that needs another size has
    // to stand in another table.
    const auto images = [this](const auto& rows, ToolbarIconLoad load, float side) {
        for (const ToolbarImageRow& row : rows)
            this->*row.member = make<uiImageButton>(loadRowIcon(row.icon, load), row.id, row.groupMode, side, side);
    };
    // Text buttons are made with group mode 0 throughout; none of them joins a run like the image
    // buttons do.
    const auto texts = [this](const auto& rows, float width) {
        for (const ToolbarTextRow& row : rows)
            this->*row.member = row.text ? make<uiTextButton>(row.text, row.id, 0, width, TEXT_HEIGHT)
                                         : make<uiTextButton>(row.id, 0, width, TEXT_HEIGHT);
    };
    images(VR_ICONS, ToolbarIconLoad::OwnSizeIconsCache, TOOLBAR_LARGE_SIDE);
    images(FILE_MENU_FACE, ToolbarIconLoad::OwnSizeNearest, TOOLBAR_LARGE_SIDE);
    texts(FILE_COMMANDS, MENU_ENTRY_WIDTH);
    // Has no table row because it has neither id nor text to give. Its place in the menu comes
    // from fileEntries in buildColumns and not from this position.
    fileMenuSeparator = make<uiSeparatorButton>();
    texts(RECENT_FILES, MENU_ENTRY_WIDTH);
    images(HISTORY_BUTTONS, ToolbarIconLoad::Fit34, TOOLBAR_LARGE_SIDE);
    images(ASSEMBLE_TOOLS, ToolbarIconLoad::Fit34, TOOLBAR_LARGE_SIDE);
    images(ASSEMBLE_SWITCHES, ToolbarIconLoad::Fit34, TOOLBAR_LARGE_SIDE);
    images(SCULPT_BRUSHES, ToolbarIconLoad::Fit34, TOOLBAR_LARGE_SIDE);
    // Loaded at their own size and under the ":/Icons/" names, unlike the sculpt brushes above,
    // although two of them read the same files.
    images(SDF_OPERATIONS, ToolbarIconLoad::OwnSizeIconsCache, TOOLBAR_LARGE_SIDE);
    images(RENDER_MODES, ToolbarIconLoad::Fit28, TOOLBAR_SMALL_SIDE);
    images(SIMULATION_ICONS, ToolbarIconLoad::Fit28, TOOLBAR_SMALL_SIDE);
    texts(SIMULATION_TEXTS, 0.0f);
    images(QUICK_BAR_TOGGLES, ToolbarIconLoad::Fit28, TOOLBAR_SMALL_SIDE);
    images(TABS, ToolbarIconLoad::Fit28, TOOLBAR_SMALL_SIDE);
    images(PLAYBACK, ToolbarIconLoad::Fit28, TOOLBAR_SMALL_SIDE);
    images(DRAWING_OPTIONS, ToolbarIconLoad::Fit34, TOOLBAR_LARGE_SIDE);
    texts(SYMMETRY_TOGGLES, SYMMETRY_TOGGLE_WIDTH);
    texts(BRUSH_OPTIONS, 0.0f);
    texts(PAINT_CHANNELS, 0.0f);
    texts(DISPLAY_TOGGLES, 0.0f);
    texts(VIEW_OPTIONS, 0.0f);
    texts(SHADER_SWITCHES, 0.0f);
    images(CODE_WINDOW_BUTTONS, ToolbarIconLoad::Fit28, TOOLBAR_SMALL_SIDE);
}

// The boxes are neither widgets nor containers: UI keeps one named pointer for each and the list
// of all five.
void UI::buildToolBoxes()
{
    toolBoxTool = new uiToolBox(tav::ToolViewTool, "Tool");
    toolBoxItem = new uiToolBox(tav::ToolViewItem, "Item");
    toolBoxAxis = new uiToolBox(tav::ToolViewAxis, "Axis");
    toolBoxSection = new uiToolBox(tav::ToolViewSection, "Section");
    toolBoxAlpha = new uiToolBox(tav::ToolViewAlpha, "Alpha");
    // The destructor deletes what this list holds, so a new box has to be entered here as well as
    // in its member.
    toolBoxes = {toolBoxTool, toolBoxItem, toolBoxAxis, toolBoxSection, toolBoxAlpha};
}

void UI::wire()
{
    // The text is taken from the name before the lines below replace the name with an address; in
    // the other order the menu would show the address. ReportBug, for example, is named "Report
    // Bug" and shows " Report Bug".
    for (uiTextButton* entry : {Help, ReportBug, GetInstantMeshes})
        entry->text = " " + entry->name;
    Help->name = webAddress(WebPage::Tutorials);
    ReportBug->name = webAddress(WebPage::Contact);
    GetInstantMeshes->name = webAddress(WebPage::RemesherDownload);

    // The group is read from one button of each run, and any button of the run would stand for it:
    // Insert is the first row of its table, Deform the second of its own.
    assembleToolGroup = Insert->group;
    sculptToolGroup = Deform->group;

    // The entries start hidden and without a file until updateRecentFiles runs. The loop has to
    // come before buildColumns, which copies recentFileButtons into the file menu, and it has to
    // keep the row order, on which uiActionRecent relies.
    for (const ToolbarTextRow& row : RECENT_FILES) {
        uiTextButton* entry = this->*row.member;
        entry->hidden = true;
        entry->text = "#";
        recentFileButtons.push_back(entry);
    }

    // Both builders have to run before the names are trimmed, because the loops below walk the
    // items of tabBar and playbackBar, which buildRows creates.
    buildColumns();
    buildRows();
    // The tabs read Create ... History, the playback buttons Start ... Loop.
    for (uiBase* entry : tabBar->items) {
        // The cast is valid because the tab bar holds nothing but buttons. The name is cut at the
        // end by the four characters of " Tab": "Create Tab" has ten and keeps six, "Create". A
        // tab whose id does not end in Tab would lose part of its name.
        std::string& name = static_cast<uiButton*>(entry)->name;
        name.erase(name.size() - std::string(" Tab").size());
    }
    // Here the first eight characters go, "Animate " with its space: "Animate Play Reverse"
    // becomes "Play Reverse". The ids stay as they are, so lookups still use "AnimatePlayReverse".
    for (uiBase* entry : playbackBar->items)
        static_cast<uiButton*>(entry)->name.erase(0, std::string("Animate ").size());

    setInitialFlags();
    bindActions();
}

// Groups the buttons into menus and stacks the menus into the two columns. Tools and brushes go
// into hold menus; each click menu here takes one complete run of switches. The order in a menu is
// its own and need not follow the tables, but a button left out of both a menu and a column is not
// shown by either column.
void UI::buildColumns()
{
    // Makes a new separator on each call, so that every gap in a column has an object of its own.
    const auto separator = [this] { return makeContainer<uiSeparator>(); };
    insertMenu = makeContainer<uiHoldMenu>(
        std::vector<uiButton*>{Insert, PlaceEnds, PlaceCenter, InsertPaint, Duplicate, Multiply, DistributeOnSurface},
        0, false);
    // Puts the mesh operations, their voxel counterparts and the two capture tools into one menu,
    // although the rows of ASSEMBLE_TOOLS have them in another order.
    csgMenu = makeContainer<uiHoldMenu>(std::vector<uiButton*>{CSGUnion, CSGSubtraction, CSGContour, CSGSplit, CSGCut,
                                                               CSGClip, CSGIntersection, VoxUnion, VoxSubtraction,
                                                               VoxIntersection, CaptureMesh, CaptureAlpha},
                                        0, false);
    alternateAddMenu = makeContainer<uiClickMenu>(std::vector<uiButton*>{CSGAlternateAdd, VoxAlternateAdd}, 0, false);
    uiSeparator* assembleFirst = separator();
    // All these buttons belong to the same run as those of the insert and CSG menus, so choosing a
    // transform gives up the tool chosen in another menu of the column.
    transformMenu = makeContainer<uiHoldMenu>(std::vector<uiButton*>{Move, Pose, IKPose, Rotate, RotateScale, Scale,
                                                                     Mirror, ConstrainRotation, ConstrainTranslation,
                                                                     Align, MatchTransform},
                                              0, false);
    transformTargetMenu = makeContainer<uiClickMenu>(std::vector<uiButton*>{ObjectPivot, Object, Pivot}, 0, false);
    uiSeparator* assembleSecond = separator();
    materialMenu = makeContainer<uiHoldMenu>(std::vector<uiButton*>{MatchMaterial, FlipNormals}, 0, false);
    linkMenu = makeContainer<uiHoldMenu>(std::vector<uiButton*>{Link, Unlink}, 0, false);
    collisionMenu = makeContainer<uiHoldMenu>(std::vector<uiButton*>{RemoveCollision, AddCollision, Speed}, 0, false);
    uiSeparator* assembleThird = separator();
    orientationMenu =
        makeContainer<uiClickMenu>(std::vector<uiButton*>{NormalOrientation, ScreenOrientation}, 0, false);
    addToMenu =
        makeContainer<uiClickMenu>(std::vector<uiButton*>{AddToChild, AddToParent, AddToScene, AddToWorld}, 0, false);
    // The six hold menus and SetParent, which stands alone, together show the 38 rows of
    // ASSEMBLE_TOOLS. The rest of the column is the switches that change how those tools work.
    assembleColumn = makeLayout(true,
                                {insertMenu, csgMenu, alternateAddMenu, SetParent, assembleFirst, transformMenu,
                                 transformTargetMenu, assembleSecond, materialMenu, linkMenu, collisionMenu,
                                 assembleThird, orientationMenu, addToMenu, RelativeToChild});

    // The fixed part has 14 entries, with the menu's face first and the separator last, so that
    // the recent files added below follow the line.
    std::vector<uiButton*> fileEntries = {
        FileMenu,  Start,          Open,    Save,     SaveAs,  RenderToFile,     Help,
        ReportBug, ReleaseHistory, License, Controls, ResetUI, GetInstantMeshes, fileMenuSeparator};
    // The menu gets the same button pointers that updateRecentFiles changes later, so files appear
    // and disappear in it without the menu being built again. With the eight recent entries it has
    // 22.
    fileEntries.insert(fileEntries.end(), recentFileButtons.begin(), recentFileButtons.end());
    fileMenu = makeContainer<uiFixedFaceMenu>(fileEntries);
    uiSeparator* sculptFirst = separator();
    brushMenu =
        makeContainer<uiHoldMenu>(std::vector<uiButton*>{Add, Sub, Clay, Scrape, Chisel, Carve, Crease, Ridge, Deform,
                                                         DeformVolume, Pinch, Grow, Twist, Flatten, Smooth},
                                  0, false);
    // The four stamps have a menu of their own beside brushMenu. Together with the deform and
    // paint menus, the four menus hold the 30 rows of SCULPT_BRUSHES: 15, 4, 8 and 3.
    stampMenu = makeContainer<uiHoldMenu>(
        std::vector<uiButton*>{AddStampCenter, SubStampCenter, AddStampEnds, SubStampEnds}, 0, false);
    deformMenu = makeContainer<uiHoldMenu>(
        std::vector<uiButton*>{ScaleDirection, SculptScale, SculptMove, SculptRotate, Skew, Bend, Taper, Swirl}, 0,
        false);
    paintMenu = makeContainer<uiHoldMenu>(std::vector<uiButton*>{Paint, Gradient, Fill}, 0, false);
    uiSeparator* sculptSecond = separator();
    drawModeMenu = makeContainer<uiClickMenu>(std::vector<uiButton*>{DrawStroke, DrawFree, DrawControl, DrawSpline}, 0, false);
    radiusMenu = makeContainer<uiClickMenu>(
        std::vector<uiButton*>{RadiusUniform, RadiusFadeIn, RadiusFadeOut, RadiusFadeInOut}, 0, false);
    uiSeparator* sculptThird = separator();
    // The file menu and the history buttons head this column, above the first separator; below the
    // second stand the drawing options, and Groups closes it after the third.
    sculptColumn = makeLayout(true,
                              {fileMenu, Undo, Redo, sculptFirst, brushMenu, stampMenu, deformMenu, paintMenu,
                               sculptSecond, ClosedContour, SmoothDraw, drawModeMenu, radiusMenu, sculptThird, Groups});
}

// Lays out the horizontal bars. The quick bars share their widgets and do not copy them, so a
// check mark set in one bar shows in the others.
void UI::buildRows()
{
    quickBar = makeLayout(false, {renderStyleMenu, Glow, Bloom, ViewAll, SolidWire, Wireframe, Animate, Simulate});
    // As long as quickBar, eight entries, so the buttons keep their places when one bar takes the
    // other's: FitAll stands where ViewAll was and ResetSimulation where Simulate was.
    quickBarControl =
        makeLayout(false, {renderStyleMenu, Glow, Bloom, FitAll, SolidWire, Wireframe, Animate, ResetSimulation});
    // Differs from quickBarControl only in its last entry, ResetVelocities in place of
    // ResetSimulation.
    quickBarShift =
        makeLayout(false, {renderStyleMenu, Glow, Bloom, FitAll, SolidWire, Wireframe, Animate, ResetVelocities});
    // Six entries only: neither the two view-fitting buttons nor those of the simulation are
    // offered here.
    quickBarVR = makeLayout(false, {renderStyleMenu, SolidWire, Wireframe, Glow, Bloom, Animate});
    // The order on screen is set here and differs from that of TABS, where the history tab is
    // third. The loop in wire that trims the names covers exactly these items, so a tab missing
    // here would keep " Tab" in its name.
    tabBar = makeLayout(false, {CreateTab, RenderTab, ShadersTab, AnimateTab, PhysicsTab, HistoryTab});
    playbackBar =
        makeLayout(false, {AnimateStart, AnimatePlayReverse, AnimatePause, AnimatePlay, AnimateEnd, AnimateLoop});
}

// Plain stores: no click runs, no group is consulted, nothing is queued.
void UI::setInitialFlags()
{
    // The eleven view rows that are captions for the values beside them. Disabling them keeps a
    // click from doing anything; they have no invoker either.
    for (uiButton* label :
         std::initializer_list<uiButton*>{exposureLabel, gammaLabel, ssrRaysLabel, jitterLabel, dofSizeLabel,
                                          colorLabel, objectsLabel, selectLabel, typeLabel, ids0Label, ids1Label})
        label->enabled = false;

    // These buttons perform an action and have no state to show, so a click must not leave a check
    // mark behind. Where an action exists as icon and text, as with ResetSimulation and
    // ResetVelocities, both buttons are listed.
    for (uiButton* plain : std::initializer_list<uiButton*>{Redo,
                                                            Undo,
                                                            OculusOff,
                                                            OculusOn,
                                                            layerCompile,
                                                            AddMain,
                                                            AdaptFromShadertoy,
                                                            layerOpen,
                                                            layerSave,
                                                            ResizeX,
                                                            shaderCompile,
                                                            Default,
                                                            New,
                                                            shaderOpen,
                                                            shaderSave,
                                                            ApplyLinked,
                                                            RandomizeDynamicsLinked,
                                                            managerOpen,
                                                            NewInclude,
                                                            NewShaderLayer,
                                                            OpenShaderLayer,
                                                            ViewAll,
                                                            FitAll,
                                                            AnimateStart,
                                                            AnimateEnd,
                                                            ResetSimulation,
                                                            ResetSimulationText,
                                                            ResetVelocities,
                                                            ResetVelocitiesText,
                                                            RemoveCollisions,
                                                            ResetCollisions,
                                                            SetStartTransforms})
        plain->checkable = false;

    // Collects text buttons only: those named here, two whole tables, the bound view options and a
    // few single ones. The image buttons are not touched by it.
    std::vector<uiButton*> toggles = {
        MirrorSymmetryX,   MirrorSymmetryY,       MirrorSymmetryZ,  RotationSymmetryX, RotationSymmetryY,
        RotationSymmetryZ, PressureSensitiveSize, LockSizeWithZoom, SnapToCurves,      SnapToAxes,
        SnapToGrid,        SnapToSymmetry};
    // These two tables consist of switches alone, so their rows are taken as a whole and a new row
    // needs no mention here.
    forEachRow([&](const ToolbarTextRow& row) { toggles.push_back(this->*row.member); }, PAINT_CHANNELS,
               DISPLAY_TOGGLES);
    // The view options that are bound; the labels and "Reset" only show their text.
    forEachRow(
        [&](const ToolbarTextRow& row) {
            // The invoker tells the switches from the rest: twelve rows of VIEW_OPTIONS have none,
            // the eleven labels and Reset. A new option without an invoker would therefore stay
            // out of the toggles.
            if (row.invoker)
                toggles.push_back(this->*row.member);
        },
        VIEW_OPTIONS);
    // The checkable ones of tables that also hold commands, and so cannot be taken as a whole: two
    // simulation texts, three file-menu entries and two shader switches.
    toggles.insert(toggles.end(),
                   {SimulateText, Ground, ReleaseHistory, License, Controls, ObjectShadersActive, ShaderLayersActive});
    for (uiButton* toggle : toggles)
        toggle->checkable = true;

    // The switches that are on at the start. No handler runs for these stores, so twins have to be
    // listed together to agree: Glow with GlowText, Simulate with SimulateText. No button of a run
    // is listed either, because the store would bypass its group and could leave two of them
    // checked.
    for (uiButton* on : std::initializer_list<uiButton*>{Groups,
                                                         SmoothDraw,
                                                         RelativeToChild,
                                                         Glow,
                                                         Animate,
                                                         Simulate,
                                                         SimulateText,
                                                         Ground,
                                                         ShowPhysics,
                                                         PressureSensitiveSize,
                                                         SnapToCurves,
                                                         ShowHandles,
                                                         ShowCurves,
                                                         ShowTwoSided,
                                                         ShowTransparent,
                                                         ShowSDFShape,
                                                         AutoscaleUI,
                                                         DepthTest,
                                                         Contours,
                                                         GlowText,
                                                         ObjectShadersActive,
                                                         ShaderLayersActive})
        on->checked = true;

    // The buttons that stay usable while actions are blocked, as during a load: mainly those that
    // change how the scene is looked at and not what it holds. Membership is by button and not by
    // table: ShowPivots is listed and ShowOBB is not. For Glow and Bloom both the icon and the
    // text have to be here.
    for (uiButton* usable : std::initializer_list<uiButton*>{RenderFlat,
                                                             RenderDepth,
                                                             RenderIds,
                                                             RenderNormals,
                                                             RenderShaded,
                                                             RenderMatCap,
                                                             RenderColor,
                                                             RenderPbr,
                                                             SolidWire,
                                                             Glow,
                                                             TraceMode,
                                                             Animate,
                                                             Wireframe,
                                                             Bloom,
                                                             Turntable,
                                                             ViewAll,
                                                             FitAll,
                                                             CreateTab,
                                                             RenderTab,
                                                             ShadersTab,
                                                             AnimateTab,
                                                             HistoryTab,
                                                             ShowPivots,
                                                             ShowHandles,
                                                             ShowCurves,
                                                             ShowTwoSided,
                                                             ShowBackface,
                                                             ShowTransparent,
                                                             ShowPhysics,
                                                             DepthTest,
                                                             EdgeDetect,
                                                             Contours,
                                                             ScreenSpaceAmbientOcclusion,
                                                             ScreenSpaceSubsurfaceScattering,
                                                             ScreenSpaceReflection,
                                                             Fog,
                                                             Shadow,
                                                             LightSource,
                                                             RotateLight,
                                                             Noise,
                                                             LensChromaticAberration,
                                                             GlowText,
                                                             BloomText,
                                                             Tonemap,
                                                             TransparentChromaticAberration,
                                                             FieldOfView,
                                                             LimitFramesPerSecond,
                                                             FullScreen,
                                                             ShowKeys,
                                                             HalfsizeViewport})
        usable->availableWhileBlocked = true;
}

// Gives the buttons their callbacks in three steps, as the last part of the wiring. A tool's
// callback is found by its id, the other ones stand in the tables. Five tables are left out
// because their rows have no invoker at all: the file menu's face, the SDF operations, the tabs,
// the paint channels and the code window buttons.
void UI::bindActions()
{
    // Both tables have null in the invoker column, so the callback is taken from the id alone; the
    // result is stored even when it is null.
    forEachRow([this](const auto& row) { (this->*row.member)->callback = toolInvoker(row.id); }, ASSEMBLE_TOOLS,
               SCULPT_BRUSHES);
    // These two stand in ASSEMBLE_SWITCHES with a null invoker. The loop below visits that table
    // too, but skips such rows, so it does not overwrite what is set here.
    for (uiButton* alternate : {CSGAlternateAdd, VoxAlternateAdd})
        alternate->callback = toolInvoker(alternate->id);
    forEachRow(
        [this](const auto& row) {
            // Without the test, a null from a row such as License or BrushMaterial would be
            // stored, and the two alternate-add switches would lose the callbacks they were given
            // just above.
            if (row.invoker)
                (this->*row.member)->callback = row.invoker;
        },
        VR_ICONS, FILE_COMMANDS, RECENT_FILES, HISTORY_BUTTONS, ASSEMBLE_SWITCHES, RENDER_MODES, SIMULATION_ICONS,
        SIMULATION_TEXTS, QUICK_BAR_TOGGLES, PLAYBACK, DRAWING_OPTIONS, SYMMETRY_TOGGLES, BRUSH_OPTIONS,
        DISPLAY_TOGGLES, VIEW_OPTIONS, SHADER_SWITCHES);
}

// Frees only the GL side of the icons; the texture objects themselves stay referenced by the list
// and the buttons. As with other GL deletions, the context has to be current when it is called.
void UI::releaseIconGLObjects()
{
    for (const Shared<tav::Texture2D>& icon : loadedIcons())
        icon->releaseGLObject();
}

// Answers the first widget created with this id, or null when there is none, by a walk through all
// the widgets. Ids are not unique: "R" gives colorR and not lightR, and "Open" gives the file
// command and not the three code window buttons. For one of the later ones, use its member.
uiButton* UI::button(const std::string& id) const
{
    for (const auto& widget : widgets)
        if (widget->id == id)
            return widget.get();
    return nullptr;
}

// Answers all the widgets with the id in the order of creation, so the first is the one that
// button(id) gives; no match gives an empty vector. For "Open" it holds four: the file command,
// layerOpen, shaderOpen and managerOpen.
std::vector<uiButton*> UI::buttons(const std::string& id) const
{
    std::vector<uiButton*> found;
    for (const auto& widget : widgets)
        if (widget->id == id)
            found.push_back(widget.get());
    return found;
}

// A new vector of plain pointers on each call; the buttons stay owned by widgets. It includes the
// labels, the menu separator and the hidden recent-file entries, so a caller who wants only
// clickable buttons has to filter.
std::vector<uiButton*> UI::allButtons() const
{
    std::vector<uiButton*> all;
    for (const auto& widget : widgets)
        all.push_back(widget.get());
    return all;
}

// Carries the recentFiles list over to the eight menu entries. With three files, entries 0 to 2
// are shown and named and entries 3 to 7 are hidden; files beyond the eighth have no entry. It has
// to be called again after the list changes, since the entries hold copies of the names.
void UI::updateRecentFiles()
{
    for (size_t i = 0; i < recentFileButtons.size(); ++i) {
        uiTextButton* entry = recentFileButtons[i];
        // Decided before the name is read, so that recentFiles is indexed only inside its range.
        entry->hidden = i >= recentFiles.size();
        // The name is the file that uiActionRecent loads. A hidden entry keeps its former name,
        // which is replaced once the list is long enough to show it again.
        if (!entry->hidden)
            entry->name = recentFiles[i];
    }
}
