#pragma once

// tav::ToolView: one tool that is not yet in the scene, with its preview transform and the render
// target its preview is drawn into. Each of the five tool boxes owns one; every custom tool of the
// palette is one too. The program-wide tables here find the views: all of them, the tool-box views
// by kind, and the view that the palette and the picks act on. GUI thread only.

#include "Math/Matrix3.h"
#include "Memory/Shared.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/View/ViewCamera.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <string>
#include <unordered_map>
#include <vector>

namespace tav {

class Tool;

// The kinds of view; the tool-box kinds are also the tags of the tool-box records of scene files.
enum ToolViewKind : int32_t {
    ToolViewTool = 0x10000001,
    ToolViewCustomTool = 0x10000002,
    ToolViewItem = 0x10000003,
    ToolViewAxis = 0x10000004,
    ToolViewSection = 0x10000005,
    ToolViewAlpha = 0x10000006,
};

// The current tool-creation mode: 0 when the Tool box is empty, 1 when it holds a ready tool,
// 10 to 45 for the creation modes. Changed only through CommandSetToolCreation.
extern int32_t creationMode;

// The values of `creationMode`: the two states without a creation mode, then the creation modes,
// 10 to 45 (the values the history group names use).
enum CreationMode : int32_t {
    CreationEmptyToolBox = 0,
    CreationReadyTool = 1,
    CreationTorus = 10,
    CreationChainlink = 11,
    CreationHelix = 12,
    CreationProfile = 13,
    CreationCurve = 22,
    CreationRevolutionDraw = 23,
    CreationFan = 24,
    CreationTube = 25,
    CreationTubeDraw = 26,
    CreationSolidTube = 27,
    CreationSolidTubeDraw = 28,
    CreationSnake = 29,
    CreationSnakeChain = 30,
    CreationSnakeZipper = 31,
    CreationSnakeDraw = 32,
    CreationSnakeArrayDraw = 33,
    CreationSnakeChainDraw = 34,
    CreationSnakeZipperDraw = 35,
    CreationHull = 37,
    CreationSolidDraw = 38,
    CreationArray = 39,
    CreationChain = 40,
    CreationZipper = 41,
    CreationArrayDraw = 42,
    CreationChainDraw = 43,
    CreationZipperDraw = 44,
    CreationEnderDraw = 45,
};

// The creation modes in which the tool is being drawn in the 3D view.
bool isDrawCreationMode(int32_t mode);
// The drawing modes whose stroke lies on a picked surface: all but the curve-drawing ones
// (profile, curve, revolution and fan), which draw in free space.
bool isSurfaceDrawCreationMode(int32_t mode);
// The drawing modes whose stroke path the frame shows while it is drawn: all but fan, hull and solid.
bool isStrokePreviewCreationMode(int32_t mode);
// The modes that make snakes, arrays, hulls and solids, which show the Item tool box.
bool isItemCreationMode(int32_t mode);
// The modes that make tori, chain links, helices, revolutions and tubes, which show the Section tool
// box.
bool isSectionCreationMode(int32_t mode);

// The frame new axis tools start with: the quarter turn quarterTurnY, no translation.
mat34 defaultCreationFrame();

class ToolView : public QObject {
    Q_OBJECT

public:
    // Side of a tool box's preview; a custom tool's preview has half of it.
    static constexpr int PREVIEW_SIZE = 128;

    // Registers the view in allToolViews and, unless it is a custom tool's, under its kind in
    // toolViewsByKind.
    ToolView(bool inToolBox, int32_t kind);
    // Leaves allToolViews; the entry by kind stays (tool-box views live as long as the widget tree).
    // The active tool is not the view's to delete.
    ~ToolView() override;

    // Another preview render is owed, and the tool is to be registered again.
    void markChanged();
    // A Tool box view holding a tool while a drawing creation mode runs.
    bool isDrawCreation() const;
    // Type 0: the tool, or a copy of it with Clone, becomes the active tool with the preview
    // transform m; the tool held before is destroyed. Other types change nothing.
    void ReceiveSimpleTool(int Type, bool Clone, Tool* t, const mat34& m);
    // A copy of the active tool goes to the tool panel with the preview transform, unless there is
    // none, or Force is off and nothing changed since the last registration.
    void registerTool(bool Force);
    // The preview transform back to the identity (the camera mode kept), with centre moving the
    // tool's own origin to the preview's centre; nothing without a tool or while it is drawn.
    void resetTransform(bool centre);
    // The active tool is destroyed.
    void Delete();

    // Not owned: undo commands and the scene keep tools alive.
    Tool* activeTool = nullptr;
    Shared<FBOTexture> preview;
    // Preview renders still owed (wraps at 256).
    uint8_t pendingRenders = 1;
    // The preview transform; its position is held in preview pixels.
    ViewCamera camera;
    int32_t kind;
    bool inToolBox;
    // Set by every change of tool, transform or material; cleared when the tool is registered.
    bool changed = false;
    bool dragCommandPushed = false;
    std::string thumbnailPath;
    // The name the tool panel shows (an asset's path).
    std::string name;

signals:
    // 0 after a tool change or deletion, 1 after a transform change, 2 after a material change.
    void hasChanged(int what);
};

// Every live view, in order of construction.
extern std::vector<ToolView*> allToolViews;
// The five tool-box views by kind; ToolViewTool is the Tool box's.
extern std::unordered_map<int32_t, ToolView*> toolViewsByKind;
// The view of the active tool box.
extern ToolView* currentToolView;

// The tool-box view of a kind, or null.
ToolView* toolViewOfKind(int32_t kind);
// The active tool of the Tool box: the template that placing and drawing copy; null without one.
Tool* toolBoxTool();

// The custom tools of the tool panel, newest last; the list owns them.
extern std::deque<ToolView*> toolPanelViews;
// Registers the tool as a custom tool of the tool panel ("Register Tool"): a view holding it (with
// clone a copy, sharing its element unless ownElement gives it a clone of its own) with the
// transform, the tool taken out of its link ring with its subtree. Nothing for null.
void registerCustomTool(bool clone, Tool* tool, const mat34& transform, bool ownElement);
// Destroys the tool panel's views with their tools.
void clearToolPanel();

} // namespace tav
