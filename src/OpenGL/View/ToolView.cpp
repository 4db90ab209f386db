/*
 * Keeps the program-wide tables of tool views, sorts creation modes into families, and carries out
 * the changes to a view's tool and preview transform. A view enters the tables in its constructor,
 * and edits pass through markChanged, which owes another preview render and arms registerTool,
 * before hasChanged is emitted. Registering hands a copy of the tool to registerCustomTool, which
 * pushes an undoable command. Destroying a view leaves its active tool alone, so whoever drops a
 * view has to deal with the tool first.
 */
#include "OpenGL/View/ToolView.h"

#include "Math/Rotation.h"
#include "OpenGL/View/CommandsToolView.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/ToolTree/Tool.h"

#include <algorithm>
#include <memory>

namespace tav {

int32_t creationMode = 0;
std::vector<ToolView*> allToolViews;
std::unordered_map<int32_t, ToolView*> toolViewsByKind;
ToolView* currentToolView = nullptr;
std::deque<ToolView*> toolPanelViews;

bool isDrawCreationMode(int32_t mode)
{
    switch (mode) {
    case CreationProfile:
    case CreationCurve:
    case CreationRevolutionDraw:
    case CreationFan: return true;
    default: return isSurfaceDrawCreationMode(mode);
    }
}

bool isSurfaceDrawCreationMode(int32_t mode)
{
    switch (mode) {
    case CreationTubeDraw:
    case CreationSolidTubeDraw:
    case CreationSnakeDraw:
    case CreationSnakeArrayDraw:
    case CreationSnakeChainDraw:
    case CreationSnakeZipperDraw:
    case CreationHull:
    case CreationSolidDraw:
    case CreationArrayDraw:
    case CreationChainDraw:
    case CreationZipperDraw:
    case CreationEnderDraw: return true;
    default: return false;
    }
}

bool isStrokePreviewCreationMode(int32_t mode)
{
    // The three exceptions are taken out first; other modes fall through to the general drawing
    // test, so a new drawing mode gets a stroke preview unless it is listed here.
    switch (mode) {
    case CreationFan:
    case CreationHull:
    case CreationSolidDraw: return false;
    default: return isDrawCreationMode(mode);
    }
}

// Covers 29 to 35 and 37 to 45 by numeric order, so a mode's value decides its family.
bool isItemCreationMode(int32_t mode)
{
    return (mode >= CreationSnake && mode <= CreationSnakeZipperDraw)
        || (mode >= CreationHull && mode <= CreationEnderDraw);
}

bool isSectionCreationMode(int32_t mode)
{
    return (mode >= CreationTorus && mode <= CreationHelix) || mode == CreationRevolutionDraw
        || (mode >= CreationTube && mode <= CreationSolidTubeDraw);
}

mat34 defaultCreationFrame() { return toMat34(quarterTurnY); }

ToolView::ToolView(bool inToolBox, int32_t kind) : kind(kind), inToolBox(inToolBox)
{
    allToolViews.push_back(this);
    // Custom tools share one kind and would overwrite each other's entry, so they are found only
    // through the lists.
    if (kind != ToolViewCustomTool)
        toolViewsByKind[kind] = this;
    const int side = inToolBox ? PREVIEW_SIZE : PREVIEW_SIZE / 2;
    preview = Shared<FBOTexture>(new FBOTexture(FBO::dsNone, side, side, {RGBA8_LINEAR}));
}

ToolView::~ToolView() { allToolViews.erase(std::find(allToolViews.begin(), allToolViews.end(), this)); }

void ToolView::markChanged()
{
    ++pendingRenders;
    changed = true;
}

void ToolView::ReceiveSimpleTool(int Type, bool Clone, Tool* t, const mat34& m)
{
    if (Type != 0 || !t)
        return;
    // The copy is made before the old tool is deleted, so t may be the active tool itself. Without
    // Clone, passing the active tool again skips the deletion and only updates the transform.
    Tool* tool = Clone ? t->cloneHierarchy() : t;
    if (activeTool != tool)
        delete activeTool;
    activeTool = tool;
    setScaledFrame(camera, m);
    markChanged();
    emit hasChanged(0);
}

void ToolView::registerTool(bool Force)
{
    if (!activeTool || (!Force && !changed))
        return;
    changed = false;
    // Registers a clone, so the view keeps its own tool. The clone gets its own element only for
    // the Tool box outside the ready state.
    registerCustomTool(true, activeTool, scaledFrameToMatrix(camera),
                       kind == ToolViewTool && creationMode != CreationReadyTool);
}

void ToolView::resetTransform(bool centre)
{
    if (!activeTool || isDrawCreation())
        return;
    const int32_t mode = camera.mode;
    camera = ViewCamera();
    camera.mode = mode;
    // The translation is scaled by the preview width: an origin at x = 0.5 in a 128-pixel preview
    // gives a position of -64.
    if (centre)
        camera.position = -activeTool->transform.translation() * double(preview ? preview->Width : PREVIEW_SIZE);
    markChanged();
    emit hasChanged(1);
}

void ToolView::Delete()
{
    delete activeTool;
    activeTool = nullptr;
    markChanged();
    emit hasChanged(0);
}

void registerCustomTool(bool clone, Tool* tool, const mat34& transform, bool ownElement)
{
    if (!tool)
        return;
    HistoryGroup group("Register Tool");
    if (clone)
        tool = ownElement ? cloneToolWithElement(tool) : cloneTool(tool);
    // Runs after the cloning, so with clone set the source tool stays in its link ring; without
    // it, the passed tool itself is unlinked.
    tool->unlink(true);
    History::instance().pushCommand(std::make_unique<CommandRegisterTool>(tool, transform));
}

void clearToolPanel()
{
    for (ToolView* view : toolPanelViews) {
        // The tool goes first, because the view's destructor does not delete it. That destructor
        // edits allToolViews, not the deque being walked, so the loop stays valid.
        delete view->activeTool;
        delete view;
    }
    toolPanelViews.clear();
}

bool ToolView::isDrawCreation() const { return kind == ToolViewTool && activeTool && isDrawCreationMode(creationMode); }

ToolView* toolViewOfKind(int32_t kind)
{
    const auto found = toolViewsByKind.find(kind);
    return found == toolViewsByKind.end() ? nullptr : found->second;
}

Tool* toolBoxTool()
{
    const ToolView* box = toolViewOfKind(ToolViewTool);
    return box ? box->activeTool : nullptr;
}

} // namespace tav
