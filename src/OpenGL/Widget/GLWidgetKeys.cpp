// The viewport's keyboard shortcuts. A key press is noted as the last key; Escape, Return and Tab
// become one-frame flags for the view; keys go to the GUI while it holds the keyboard; otherwise
// the shortcut table presses or selects toolbar entries (so a key and a click do the same),
// changes view values directly, or queues the operations that must not run inside the handler.
//
// The input lock is held only while the handler writes the input members: a shortcut may open a
// modal dialog whose event loop paints frames, and a frame reads the pointer under the same lock.

#include "OpenGL/Widget/GLWidget.h"

#include "ActionsBlocked.h"
#include "Animation/Animation.h"
#include "KeyboardState.h"
#include "Math/Rotation.h"
#include "OpenGL/Gui/Gui.h"
#include "OpenGL/Gui/GuiHelpers.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/Gui/UIActionQueue.h"
#include "OpenGL/Headset/VRStruct.h"
#include "OpenGL/ObjectWindow/ObjectOperations.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/View/GLView.h"
#include "OpenGL/Widget/KeyActions.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Elements/AxisSection.h"
#include "Scene/Elements/Deformers/SculptAxis.h"
#include "Scene/Elements/Mesh/Cloth/Cloth.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/ToolTree/ToolHierarchyCommands.h"
#include "Scene/Tools/Array/Array.h"
#include "Scene/Tools/Gear.h"
#include "Scene/Tools/SDFTool/SDFCommands.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <QKeyEvent>

#include <imgui.h>

#include <algorithm>
#include <array>

namespace {

// The GUI zoom moves the magnification 1 / uiScale in these steps, within these bounds.
constexpr float GUI_ZOOM_STEP = 0.25f;
constexpr float GUI_ZOOM_MIN = 1.0f;
// A magnification of 4 is a uiScale of 0.25, and the lower bound of 1 keeps the zoom keys from
// raising uiScale above 1.
constexpr float GUI_ZOOM_MAX = 4.0f;
// The bracket keys scale the brush by this factor and move its elevation by this step.
constexpr float BRUSH_SCALE_STEP = 1.1f;
constexpr float ELEVATION_STEP = 0.05f;

// As a click on the toolbar entry; an entry that does not exist does nothing.
void press(const char* id)
{
    if (uiButton* button = UI::instance().button(id))
        button->click();
}

// Checks the entry with notification, which runs its action and unchecks its group's others.
void select(const char* id)
{
    if (uiButton* button = UI::instance().button(id))
        button->setChecked(true, true);
}

// The render-style entries by style number.
constexpr std::array<const char*, 8> RENDER_STYLE_ENTRIES = {"RenderFlat",    "RenderDepth",  "RenderIds",
                                                             "RenderNormals", "RenderShaded", "RenderMatCap",
                                                             "RenderColor",   "RenderPbr"};

// The entries F1 to F5 select: for the object actions and for the sculpt actions, plain, with
// Shift (tested first) and with Ctrl; null where Shift changes nothing.
struct FunctionKeyEntries {
    int key;
    const char* object;
    const char* objectShift;
    const char* objectCtrl;
    const char* sculpt;
    const char* sculptShift;
    const char* sculptCtrl;
};
// Under an object action F3 selects Move, Ctrl+F3 Rotate and Shift+F3 Pose. Under a sculpt action
// the Shift entry of F3 is null, so Shift+F3 selects Clay as if Shift were not held.
constexpr std::array<FunctionKeyEntries, 5> FUNCTION_KEYS = {{
    {Qt::Key_F1, "Insert", nullptr, "Insert", "Deform", nullptr, "DeformVolume"},
    {Qt::Key_F2, "PlaceEnds", nullptr, "PlaceCenter", "AddStampCenter", nullptr, "AddStampEnds"},
    {Qt::Key_F3, "Move", "Pose", "Rotate", "Clay", nullptr, "Scrape"},
    {Qt::Key_F4, "MatchMaterial", nullptr, "MatchMaterial", "Paint", "Fill", "Gradient"},
    {Qt::Key_F5, "Link", nullptr, "Unlink", "Crease", nullptr, "Ridge"},
}};

// The selected action chooses between the object and the sculpt columns, the modifiers choose
// within them. With Ctrl and Shift together the Shift entry wins where there is one, and the Ctrl
// entry applies otherwise: for a sculpt action Ctrl+Shift+F4 gives Fill, but Ctrl+Shift+F1 gives
// DeformVolume.
void selectFunctionKeyEntry(const FunctionKeyEntries& entries, bool ctrl, bool shift)
{
    const int32_t selected = tav::ActStruct::instance().selected;
    const bool object = tav::isObjectAction(selected);
    // The sculpt columns serve actions up to the last element action; beyond it, an action that is
    // no object action leaves the key without effect.
    if (!object && selected > tav::LAST_ELEMENT_ACTION)
        return;
    const char* withShift = object ? entries.objectShift : entries.sculptShift;
    if (shift && withShift)
        select(withShift);
    else
        select(ctrl ? (object ? entries.objectCtrl : entries.sculptCtrl) : (object ? entries.object : entries.sculpt));
}

// Tab's next SDF operation: the operations in order, around to none, passing over Intersect.
uint8_t nextTabSDFOperation(uint8_t operation)
{
    // Operations are numbered 0 to 8, so 8 goes on to 0, while 4 would reach 5 and is moved on to
    // 6.
    constexpr int OPERATIONS = 9;
    constexpr uint8_t INTERSECT = 5;
    const auto next = uint8_t((operation + 1) % OPERATIONS);
    return next == INTERSECT ? INTERSECT + 1 : next;
}

// The shader layers' pointer mode flips between manual and continuous.
void toggleShaderLayerPointerMode()
{
    tav::ShaderLayerMouseMode = tav::ShaderLayerMouseMode == tav::ShaderLayerMouseManual
        ? tav::ShaderLayerMouseContinuous
        : tav::ShaderLayerMouseManual;
}

// The active tool leaves the ring of its linked duplicates, as one history step.
void unlinkToolBoxTool()
{
    tav::Tool* tool = tav::toolBoxTool();
    if (!tool)
        return;
    // The links form a ring followed through linkNext, so taking a tool out means changing the
    // tool before it.
    tav::Tool* predecessor = tool->linkPredecessor();
    auto* command = new tav::CommandObjectUnlink(tool, predecessor);
    // The predecessor must take over the successor before the tool is pointed at itself, or the
    // rest of the ring would be lost. In a ring A, B, C, unlinking B makes A point to C and leaves
    // B as a ring of one.
    predecessor->linkNext = tool->linkNext;
    tool->linkNext = tool;
    // The relinking has been made here by hand, so the command is marked as done before the
    // history takes it.
    command->done = true;
    tav::History::instance().pushCommand(command);
}

} // namespace

// Steps evenly in magnification, not in uiScale: from 1.0 one step in gives 1 / 1.25 = 0.8, and
// the next gives 1 / 1.5, about 0.667. A further step outwards at a bound returns the bound's
// scale again.
float GLWidget::zoomedUIScale(float uiScaleNow, float step)
{
    const float magnification = std::clamp(1.0f / uiScaleNow + step, GUI_ZOOM_MIN, GUI_ZOOM_MAX);
    return 1.0f / magnification;
}

// Passes the key through a row of gates whose order decides what still works in each state. The
// last-key note, the backquote, the tilde and Escape come before the test for blocked actions;
// text input comes before popups, and popups before Return and the menu. A key that passes them
// all reaches runShortcut.
void GLWidget::keyPressEvent(QKeyEvent* e)
{
    // Accepted ahead of the early returns, so that Qt does not pass the key on to the parent
    // widget whichever way the handler ends.
    e->accept();
    if (tav::VR_STRUCT::instance().active)
        return;
    const int key = e->key();
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    {
        QWriteLocker lock(&inputLock);
        lastKey = key == Qt::Key_unknown ? 0 : key;
        lastKeyTime = totalTime;
    }
    if (key == Qt::Key_QuoteLeft) {
        if (ctrl)
            press("HalfsizeViewport");
        else if (view->isIdle() && tav::startWindowState == tav::StartWindowClosed)
            press("Start");
    } else if (key == Qt::Key_AsciiTilde) {
        showUI = !showUI;
    } else if (key == Qt::Key_Escape) {
        // Escape is handled ahead of the test for blocked actions, so a pending headset start or a
        // popup can be dismissed even then.
        tav::keyboardState.escapePressed = true;
        tav::VR_STRUCT& display = tav::VR_STRUCT::instance();
        // The headset is not active here, or the handler would have returned, so a request that is
        // set is still waiting. Cancelling it uses up this branch: a popup open at the same time
        // gets no close request from the same key press.
        if (display.requested)
            display.requested = false; // a start that has not connected yet stops
        else if (tav::openPopupCount() > 0 && tav::startWindowState == tav::StartWindowClosed)
            tav::closePopupRequest = true;
        view->clearPick();
    }
    if (actionsBlocked)
        return;
    // Any key closes the start window.
    if (tav::startWindowState < tav::StartWindowClosing)
        tav::startWindowState = tav::StartWindowClosing;
    // While a GUI field takes text, Return does not raise enterPressed and the shortcut table is
    // not consulted.
    if (tav::keyboardState.guiTextInput) {
        handleGuiKeys(e);
        return;
    }
    if (tav::openPopupCount() > 0) {
        runShaderKeys(key, ctrl, shift);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        tav::keyboardState.enterPressed = true;
    // An open menu holds back the shortcuts, but Return has already been flagged above.
    if (tav::menuOpen)
        return;
    runShortcut(key, ctrl, shift);
}

// Feeds the GUI in two ways: typed characters are collected as text, and the keys listed in
// GUI_KEYS are marked as down. The shader keys run first, so F5 can request a compile while the
// editor has the keyboard.
void GLWidget::handleGuiKeys(QKeyEvent* e)
{
    runShaderKeys(e->key(), e->modifiers() & Qt::ControlModifier, e->modifiers() & Qt::ShiftModifier);
    {
        QWriteLocker lock(&inputLock);
        // Appended, not assigned, so that several keys arriving between two frames all keep their
        // text.
        typedText += e->text();
    }
    const auto found = std::find(GUI_KEYS.begin(), GUI_KEYS.end(), e->key());
    if (found != GUI_KEYS.end() && ImGui::GetCurrentContext()) {
        ImGuiIO& io = ImGui::GetIO();
        // The position in GUI_KEYS serves as the index into the GUI's KeyMap, so GUI_KEYS must
        // keep the order of the GUI's own key indices.
        io.KeysDown[io.KeyMap[found - GUI_KEYS.begin()]] = true;
    }
}

// Serves three routes: text input, an open popup and the plain shortcuts. From runShortcut only
// F12 arrives, because the function-key table there takes F5 first; F5 therefore requests a
// compile only while a field takes text or a popup is open. For F12, Shift is tested before Ctrl.
void GLWidget::runShaderKeys(int key, bool ctrl, bool shift)
{
    if (key == Qt::Key_F5 && tav::gObjectEditorOpen)
        compileRequested = true;
    else if (key == Qt::Key_F12)
        press(shift ? "ResetAllCustomShaderLayers" : ctrl ? "ShaderLayersActive" : "ObjectShadersActive");
}

// Looks up F1 to F5 in their table and the other keys in the switch. The cases test the modifiers
// in differing order, so with Ctrl and Shift both held the first test decides: Q follows Shift, R
// follows Ctrl.
void GLWidget::runShortcut(int key, bool ctrl, bool shift)
{
    tav::ActStruct& actions = tav::ActStruct::instance();
    tav::Rendering& rendering = tav::Rendering::instance();
    const bool idle = view->isIdle();
    for (const FunctionKeyEntries& entries : FUNCTION_KEYS)
        if (key == entries.key) {
            // A key of the table ends here even while the view is busy, so it does not go on to
            // the switch.
            if (idle)
                selectFunctionKeyEntry(entries, ctrl, shift);
            return;
        }
    switch (key) {
    case Qt::Key_Comma: press("SnapToAxes"); break;
    case Qt::Key_Period: press("SnapToGrid"); break;
    case Qt::Key_Slash: press("SnapToSymmetry"); break;
    case Qt::Key_Minus:
        // Less magnification is a larger uiScale, hence the negative step for a smaller GUI.
        if (ctrl)
            uiScale = zoomedUIScale(uiScale, -GUI_ZOOM_STEP);
        break;
    case Qt::Key_Equal:
        if (ctrl)
            uiScale = zoomedUIScale(uiScale, GUI_ZOOM_STEP);
        break;
    case Qt::Key_0:
        if (ctrl)
            uiScale = 1.0f;
        break;
    case Qt::Key_A:
        if (idle)
            actions.toggleToolAction();
        break;
    case Qt::Key_B: press("ShowOBB"); break;
    case Qt::Key_D:
        if (shift && idle)
            uiActionQueue.push_back(subdivideHovered);
        else
            view->drawProjection = 1;
        break;
    // E swaps frames 0 and 1; from 2 or 3, which only F sets here, it goes to 0.
    case Qt::Key_E: view->transformFrame = view->transformFrame == 0 ? 1 : 0; break;
    case Qt::Key_F: view->transformFrame = ctrl ? (shift ? 3 : 2) : (shift ? 0 : 1); break;
    case Qt::Key_G:
        if (idle)
            press("Groups");
        break;
    case Qt::Key_H: press("ShowHighlight"); break;
    case Qt::Key_I:
        if (shift)
            view->showInfo = !view->showInfo;
        else
            press("Controls");
        break;
    case Qt::Key_K:
        if (shift)
            press("ShowKeys");
        break;
    case Qt::Key_L:
        if (shift)
            press("LockSizeWithZoom");
        break;
    case Qt::Key_M: toggleShaderLayerPointerMode(); break;
    case Qt::Key_N:
        if (ctrl)
            press("Start");
        else
            view->drawProjection = shift ? 5 : 3;
        break;
    case Qt::Key_O:
        if (ctrl)
            press("Open");
        else
            view->drawProjection = 2;
        break;
    case Qt::Key_P:
        if (shift)
            press("PressureSensitiveSize");
        break;
    case Qt::Key_Q:
        if (shift)
            press("ShowHandles");
        else if (ctrl)
            uiActionQueue.push_back(retopologizeHovered);
        else
            press("ShowPivots");
        break;
    case Qt::Key_R:
        // Shift steps through the eight entries by style number and wraps, so style 7 goes on to
        // entry 0, RenderFlat. Without modifiers the key leaves PBR for MatCap, and any other
        // style for PBR.
        if (ctrl)
            press("RenderToFile");
        else if (shift)
            press(RENDER_STYLE_ENTRIES[size_t((rendering.RenderStyle + 1) % 8)]);
        else
            press(rendering.RenderStyle == tav::Rendering::PBR ? "RenderMatCap" : "RenderPbr");
        break;
    case Qt::Key_S:
        if (ctrl)
            press(shift ? "SaveAs" : "Save");
        else if (shift)
            press("SmoothDraw");
        break;
    case Qt::Key_T: view->drawProjection = 4; break;
    case Qt::Key_U:
        // The unlink works on the tool box's tool and runs at once, even in a gesture; the queued
        // operation works on the hovered element and needs an idle view.
        if (ctrl)
            unlinkToolBoxTool();
        else if (!shift && idle)
            uiActionQueue.push_back(uniqueHoveredElement);
        break;
    case Qt::Key_W: press(shift ? "Wireframe" : "SolidWire"); break;
    case Qt::Key_X: press(shift ? "RotationSymmetryX" : "MirrorSymmetryX"); break;
    case Qt::Key_Y: press(shift ? "RotationSymmetryY" : "MirrorSymmetryY"); break;
    case Qt::Key_Z:
        // During a gesture Ctrl+Z, with or without Shift, leaves the history alone and raises a
        // flag for the stroke in progress instead.
        if (!ctrl)
            press(shift ? "RotationSymmetryZ" : "MirrorSymmetryZ");
        else if (!idle)
            tav::keyboardState.strokeUndoPressed = true;
        else
            press(shift ? "Redo" : "Undo");
        break;
    case Qt::Key_BracketLeft: bracketKey(ctrl, false); break;
    case Qt::Key_BracketRight: bracketKey(ctrl, true); break;
    case Qt::Key_BraceLeft: view->rotationSymmetryCount = std::max(1, view->rotationSymmetryCount - 1); break;
    case Qt::Key_BraceRight: ++view->rotationSymmetryCount; break;
    case Qt::Key_Tab: tabKey(ctrl); break;
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, which is why tabKey is told about
    // Ctrl only.
    case Qt::Key_Backtab: backtabKey(); break;
    case Qt::Key_Delete:
        if (idle)
            uiActionQueue.push_back(ctrl ? deleteHoveredHierarchy : deleteHoveredKeep);
        break;
    case Qt::Key_End: press("ClosedContour"); break;
    case Qt::Key_F6:
        if (idle)
            uiActionQueue.push_back(sharpEdgeWalkHovered);
        break;
    case Qt::Key_F7:
        if (idle)
            uiActionQueue.push_back(collapseEdgesHovered);
        break;
    case Qt::Key_F9: functionKeyF9(ctrl, shift); break;
    case Qt::Key_F10: press(ctrl ? "ResetSimulation" : shift ? "ResetVelocities" : "Simulate"); break;
    case Qt::Key_F11: press("FullScreen"); break;
    case Qt::Key_F12: runShaderKeys(key, ctrl, shift); break;
    default: break;
    }
}

// What the brackets change depends on the current action: the chain levels for the base action,
// the teeth when a tool action has a gear in the tool box, otherwise the brush size. Ctrl goes
// before all of these and moves the elevation.
void GLWidget::bracketKey(bool ctrl, bool up)
{
    if (ctrl) {
        // The step starts from the elevation looked up for the current action, so it follows a
        // change of action.
        const float elevation = tav::brushPropertiesForAction(tav::ActStruct::instance().current)->elevation;
        view->setBrushElevation(elevation + (up ? ELEVATION_STEP : -ELEVATION_STEP));
        return;
    }
    const int32_t action = tav::ActStruct::instance().current;
    auto* gear = dynamic_cast<tav::Gear*>(tav::toolBoxTool());
    if (action == tav::ActionBase)
        view->chainLevels = up ? view->chainLevels + 1 : std::max(1, view->chainLevels - 1);
    else if (tav::ActStruct::isToolAction(action) && gear)
        gearTeethStep(*gear, up ? std::min(tav::Gear::MAX_TEETH, gear->teeth + 1) : std::max(3, gear->teeth - 1));
    else
        view->scaleBrush(up ? BRUSH_SCALE_STEP : 1.0f / BRUSH_SCALE_STEP);
}

// Without Ctrl the key adds a key frame whether or not Shift is held; Ctrl alone sets one, and
// Ctrl+Shift flips the playback.
void GLWidget::functionKeyF9(bool ctrl, bool shift)
{
    if (!ctrl) {
        press("AddKeyFrame");
    } else if (!shift) {
        press("SetKeyFrame");
    } else {
        tav::Animation& animation = tav::Animation::instance();
        animation.playing = !animation.playing;
        // The playing flag has already been flipped, so the two entries are only brought into line
        // with it. Passing false leaves out the notification, which would run their actions.
        if (uiButton* play = UI::instance().button("AnimatePlay"))
            play->setChecked(animation.playing, false);
        if (uiButton* pause = UI::instance().button("AnimatePause"))
            pause->setChecked(!animation.playing, false);
    }
}

// Changes the number of teeth as one history step. The ratio of old to new teeth drives the rest:
// the brush size is divided by it and the height multiplied by it, so their product stays the
// same.
void GLWidget::gearTeethStep(tav::Gear& gear, int32_t teeth)
{
    // Made before the first field changes, so that the command is given the gear in its old state.
    tav::History::instance().pushCommand(new tav::CommandGearSave(&gear));
    const float ratio = float(gear.teeth) / float(teeth);
    tav::brushSize /= ratio;
    // The gear keeps its tooth size: the radii move towards 1 as the teeth grow in number.
    gear.height *= ratio;
    // From 20 to 21 teeth the ratio is about 0.952, and a radius of 0.8 becomes 0.8 + 0.2 * 0.048,
    // about 0.81. Its distance from 1 shrinks by the ratio while the brush size grows by the
    // inverse, so the two cancel out.
    for (float* radius : {&gear.innerRadius, &gear.middleRadius, &gear.outerRadius})
        *radius += (1.0f - *radius) * (1.0f - ratio);
    // Set only now because the ratio needs the old count, and before buildMesh so that the mesh is
    // built from the new one.
    gear.teeth = teeth;
    gear.buildMesh();
    if (tav::ToolView* box = tav::toolViewOfKind(tav::ToolViewTool))
        box->markChanged();
}

// During a gesture Tab serves the action in progress: the control point type, the placed tool or
// the sculpt axis. With an idle view it serves the picked tool, tried as an SDF tool, a gear and
// an array before the type of its element decides.
void GLWidget::tabKey(bool ctrl)
{
    tav::keyboardState.tabPressed = true;
    const tav::ActStruct& actions = tav::ActStruct::instance();
    if (!view->isIdle()) {
        if (actions.current == tav::ActionDraw) {
            if (tav::drawMode == tav::DrawControl)
                view->controlPointType = (view->controlPointType + 1) % 3;
        } else if (tav::isObjectAction(actions.current)) {
            if (tav::ActStruct::isToolAction(actions.current))
                turnPlacedTool(actions.isAction87Family());
        } else if (actions.current <= tav::LAST_ELEMENT_ACTION && actions.isDeformerAction() && view->currentPick.tool
                   && view->currentPick.tool->element()) {
            tav::circulateSculptAxis();
            view->redraw = 1;
        }
        // A busy view stops here even if no branch applied, so a gesture cannot toggle the picked
        // tool's settings below.
        return;
    }
    tav::Tool* tool = view->currentPick.tool;
    if (tool && tool->isSDFTool()) {
        tabSDFTool(static_cast<tav::SDFTool&>(*tool), ctrl);
        return;
    }
    // Casting a null tool gives null, so an empty pick passes on to the element test. A gear ends
    // here even without Ctrl.
    if (auto* gear = dynamic_cast<tav::Gear*>(tool)) {
        if (ctrl)
            tav::Gear::meshingReference = gear;
        return;
    }
    tav::Element* element = tool ? tool->element() : nullptr;
    if (!element)
        return;
    if (tool->isArrayLike()) {
        // The command switches between point and edge placement as it is made.
        tav::History::instance().pushCommand(new tav::CommandArrayEdgeVert(tool));
    } else if (auto* swept = dynamic_cast<tav::AxisSection*>(element)) {
        swept->editSection = !swept->editSection;
        swept->releaseTemporary();
    } else if (auto* simulated = dynamic_cast<tav::SimCloth*>(element)) {
        simulated->setSimulate(!simulated->simulateOn);
    } else if (auto* cloth = dynamic_cast<tav::Cloth*>(element)) {
        cloth->simulate = !cloth->simulate;
    }
}

// Works on the tool in the tool box's view and does nothing without one. An SDF tool changes its
// operation whatever the action; any other tool is turned only for the insert family, by turning
// the box's camera.
void GLWidget::turnPlacedTool(bool insertFamily)
{
    tav::ToolView* box = tav::toolViewOfKind(tav::ToolViewTool);
    tav::Tool* placed = box ? box->activeTool : nullptr;
    if (!placed)
        return;
    if (placed->isSDFTool()) {
        placed->setSDFOperation(nextTabSDFOperation(static_cast<tav::SDFTool*>(placed)->primitive.operation));
    } else if (insertFamily) {
        box->camera.orientation = dmat3Multiply(box->camera.orientation, quarterTurnZ);
        box->applyPreviewTransform();
        box->markChanged();
    }
}

// Plain Tab steps the operation through setSDFOperation; Ctrl+Tab steps the blend through 0, 1, 2
// and back to 0, and records the history step itself.
void GLWidget::tabSDFTool(tav::SDFTool& tool, bool ctrl)
{
    if (!ctrl) {
        tool.setSDFOperation(nextTabSDFOperation(tool.primitive.operation));
        return;
    }
    // A copy by value taken before the change, since both the comparison and the history command
    // need the old primitive.
    const tav::SDFPrimitive before = tool.primitive;
    tool.primitive.blend = uint8_t((tool.primitive.blend + 1) % 3);
    if (before.firstDifference(tool.primitive) >= 0)
        tav::History::instance().pushCommand(new tav::CommandSDFSaveOld(&tool, before));
}

// Takes the picked tool when the view is idle and the tool box's tool during a gesture. A gear has
// its profile flipped, an array-like tool is exploded, and other tools are left alone.
void GLWidget::backtabKey()
{
    tav::Tool* tool = view->isIdle() ? view->currentPick.tool : tav::toolBoxTool();
    if (!tool)
        return;
    if (auto* gear = dynamic_cast<tav::Gear*>(tool))
        gear->flipProfile();
    else if (tool->isArrayLike())
        explodeObject(tool);
}
