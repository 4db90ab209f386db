#pragma once

// The in-view GUI's program-wide state that the viewport and the main window read or set: the start
// window's stage, the object parameter window's target, and what the GUI library reports about
// popups and the mouse. GUI thread only.

#include "Scene/Base/Material.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The blocked state (ActionsBlocked.h changes it): set while a load or a save runs; the title
// given with the last change to blocked ("Loading", "Saving" ...).
extern bool actionsBlocked;
extern std::string blockTitle;

namespace tav {

class Tool;

// The start window's stage: 0 it opens on the next frame, 1 opening, 2 open, 3 it closes on the
// next frame, 4 closed.
enum StartWindowStage : uint8_t {
    StartWindowOpening = 0,
    StartWindowShowing = 1,
    StartWindowOpen = 2,
    StartWindowClosing = 3,
    StartWindowClosed = 4,
};
extern uint8_t startWindowState;

// The object whose parameter window is open, whether it was opened for a scene object (or the tool
// palette's tool), and whether that window or one of its code editors is open.
extern Tool* gObjectMenuTarget;
extern bool gObjectMenuAsObject;
extern bool gObjectEditorOpen;
// A code editor was drawn in this GUI frame: typed characters go to it. Cleared as each frame starts.
extern bool gCodeEditorTyping;
// The part of the object menu's tool that its entries act on: 0 the element, 1 the first and 2 the
// second curve of a swept shape.
extern int32_t gUniqueTarget;
// The angle in degrees above which Sharpen marks a mesh's edges sharp; the object menu edits it.
extern float gSharpenAngle;
// The GUI's choices its deferred actions pass on: the common include, the shader layer and its group
// (0 "PreScene", 1 "PostScene", 2 "PostComposit", 3 "Final"), the camera key; and the two deletes
// that wait for the user's confirmation.
extern int32_t gChosenCommonInclude;
extern int32_t gChosenShaderLayer;
extern int32_t gChosenShaderLayerGroup;
extern int32_t gChosenCameraKey;
extern bool gCommonDeletePending;
extern bool gShaderLayerDeletePending;
// The object menu or another context menu of the GUI is open: the view neither takes input nor
// acts on linked duplicates while it is.
extern bool menuOpen;
// Where the object parameter window opens next; FLT_MAX in both means no place was asked for.
extern std::array<float, 2> gObjectMenuPosition;
// The target's material as the object window edits it, and as it was when the window opened.
extern Material gMenuMaterial;
extern Material gMenuMaterialOriginal;
// Set when the object window opens on an object; the material section clears it at its first change.
extern bool gMenuMaterialFresh;
// The "Modify Linked Objects" checkboxes of the constraint and the rigid-body panels.
extern bool gModifyLinkedConstraints;
extern bool gModifyLinkedRigidBodies;
// The remembered height of the "wTools" window, kept within the GUI's height each frame.
extern int32_t gToolsWindowHeight;
// The height of the toolbar's action window: the taller of its columns at the last frame, within
// the GUI's height.
extern int32_t gActionsWindowHeight;

// How the view turns the next drawn stroke into a shape; set by the four Draw actions.
enum DrawMode : int32_t {
    DrawStroke = 0,
    DrawFree = 1,
    DrawControl = 2, // control points whose type Tab cycles
    DrawSpline = 3,  // closed splines whose last point's type follows Ctrl
};
extern int32_t drawMode;

// The toolbar's option bytes that the view's interaction steps read, by index: the precision mode
// (navigation and tool drags by a tenth), the orbit mode (right and middle drags orbit and pan the
// view target; also the tag of spline points), the roll mode, and placing a drawn axis by clicks.
enum UiOption : size_t {
    UiOptionPrecision = 33,
    UiOptionOrbit = 35,
    UiOptionRoll = 37,
    UiOptionAxisByClicks = 65,
};
extern std::array<uint8_t, UiOptionAxisByClicks + 1> uiOptions;

// The number of open in-view popups; 0 without a GUI context.
int openPopupCount();
// The GUI wants the mouse this frame; false without a GUI context. It was decided at the last GUI
// frame, for where the pointer was then.
bool guiWantsMouse();
// A GUI window of the last GUI frame that takes the pointer lies under the GUI point (x, y): where
// the pointer is now, which a quick move and press may have carried off the window the last frame
// saw it over. False without a GUI context.
bool guiWindowAt(float x, float y);

} // namespace tav
