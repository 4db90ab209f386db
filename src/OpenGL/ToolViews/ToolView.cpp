/*
 * Classifies the creation modes and handles the life of a tool held outside the scene: taking it
 * in, changing its material, registering it as a custom tool and deleting it. A new tool passes
 * through ReceiveToolTransform, which records it, lets the Tool box's composite take it up, then
 * applies its preview transform. The box slots and the creation mode are program-wide state shared
 * by the views, so a change in a part box can reach the main tool. Tool and transform changes go
 * through the undo history; material changes do not.
 */
#include "OpenGL/ToolViews/ToolView.h"

#include "Math/Rotation.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/ToolViews/CommandsToolView.h"
#include "OpenGL/Toolbar/ToolsPanel.h"
#include "OpenGL/Visuals/GLSharedView.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <memory>
#include <string>
#include <vector>

namespace tav {

int32_t creationMode = 0;
std::unordered_set<ToolView*> allToolViews;
std::unordered_map<int32_t, ToolView*> toolViewsByKind;
ToolView* currentToolView = nullptr;
// While this slot holds no tool, changes in the part boxes are published in their own slots but
// carried no further.
ToolBoxSlot mainToolSlot;
ToolBoxSlot itemToolSlot;
ToolBoxSlot axisToolSlot;
ToolBoxSlot sectionToolSlot;

// ---- creation modes ----------------------------------------------------------------------------

bool isDrawCreationMode(int32_t mode)
{
    // Only the free-space modes are listed here; a mode added to the surface list counts as a
    // drawing mode through the default branch.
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
    // Three drawing modes are taken out before the general test, so a mode that is not drawn at
    // all, such as CreationTorus, still ends up false.
    switch (mode) {
    case CreationFan:
    case CreationHull:
    case CreationSolidDraw: return false;
    default: return isDrawCreationMode(mode);
    }
}

bool isItemCreationMode(int32_t mode)
{
    // The tests rely on the enum's numbering: 29 to 35 and 37 to 45 pass, while 36, which is no
    // mode, fails. A mode inserted into either range becomes an item mode.
    return (mode >= CreationSnake && mode <= CreationSnakeZipperDraw)
        || (mode >= CreationHull && mode <= CreationEnderDraw);
}

bool isAxisCreationMode(int32_t mode)
{
    // Tube (25) and SolidTube (27) are named singly because their drawn forms, 26 and 28, get
    // their axis from the stroke. Snakes and arrays stop at 31 and 41 for the same reason.
    return (mode >= CreationTorus && mode <= CreationHelix) || mode == CreationTube || mode == CreationSolidTube
        || (mode >= CreationSnake && mode <= CreationSnakeZipper) || (mode >= CreationArray && mode <= CreationZipper);
}

bool isSectionCreationMode(int32_t mode)
{
    // Here the whole range 25 to 28 counts: a drawn tube still sweeps the Section box's curve.
    return (mode >= CreationTorus && mode <= CreationHelix) || mode == CreationRevolutionDraw
        || (mode >= CreationTube && mode <= CreationSolidTubeDraw);
}

namespace {

// A new copy of a tool: an SDF tool gets its priority, like the tools put into the scene.
Tool* withSDFPriority(Tool* copy)
{
    if (copy->isSDFTool())
        static_cast<SDFTool*>(copy)->assignPriority();
    return copy;
}

// The brush image of the Alpha box goes; the texture cache keeps the images it holds.
void releaseBrushAlpha()
{
    // A reference to the pointer itself, so that clearing it below empties the shared field and
    // not a local copy.
    Texture2D*& alpha = Rendering::instance().Alpha;
    // An empty key means the cache does not hold the image, so it is deleted here; a cached one is
    // only let go.
    if (alpha && TextureManager::instance().keyOf(alpha).empty())
        delete alpha;
    alpha = nullptr;
}

} // namespace

// ---- box slots ---------------------------------------------------------------------------------

ToolBoxSlot* toolBoxSlot(int32_t kind)
{
    switch (kind) {
    case ToolViewTool: return &mainToolSlot;
    case ToolViewItem: return &itemToolSlot;
    case ToolViewAxis: return &axisToolSlot;
    case ToolViewSection: return &sectionToolSlot;
    // The Alpha box and custom tools end here; callers take null to mean that the view neither
    // builds composites nor feeds the main tool.
    default: return nullptr;
    }
}

mat34 defaultCreationFrame() { return transformTimesMatrix3(itemToolSlot.transform, quarterTurnY); }

mat34 pointSetCreationFrame()
{
    mat34 frame = itemToolSlot.transform;
    frame.setLinear(scaledMatrix(frame.linear(), 2.0));
    return frame;
}

ToolView* toolViewOfKind(int32_t kind)
{
    // A lookup with find leaves the table unchanged, where operator[] would add a null entry for
    // an unknown kind.
    const auto found = toolViewsByKind.find(kind);
    return found == toolViewsByKind.end() ? nullptr : found->second;
}

Tool* toolBoxTool()
{
    const ToolView* box = toolViewOfKind(ToolViewTool);
    return box ? box->activeTool : nullptr;
}

// ---- construction ------------------------------------------------------------------------------

ToolView::ToolView(bool inToolBox, int32_t kind) : kind(kind), inToolBox(inToolBox)
{
    allToolViews.insert(this);
    // Custom tools share one kind, so an entry for them would name only the latest one.
    if (kind != ToolViewCustomTool)
        toolViewsByKind[kind] = this;
    const GLSharedView& shared = GLSharedView::instance();
    const int width = inToolBox ? shared.Width : shared.Width / 2;
    const int height = inToolBox ? shared.Height : shared.Height / 2;
    preview = Shared<FBOTexture>(new FBOTexture(FBO::dsNone, width, height, {RGBA8_LINEAR}));
}

ToolView::~ToolView() { allToolViews.erase(this); }

void ToolView::markChanged()
{
    ++pendingRenders;
    changed = true;
}

bool ToolView::isDrawCreation() const { return kind == ToolViewTool && activeTool && isDrawCreationMode(creationMode); }

double ToolView::previewWidth() const { return double(preview ? preview->Width : GLSharedView::SIZE); }

GLuint ToolView::previewTextureName() const
{
    // Without an icon the preview is shown even while drawing; without a preview texture the
    // result is 0.
    if (kind == ToolViewTool && activeTool && isDrawCreationMode(creationMode) && overlayIcon)
        return overlayIcon->id();
    return preview && !preview->texture.empty() ? preview->texture.front()->id() : 0;
}

// ---- tool and transform ------------------------------------------------------------------------

void ToolView::ReceiveToolTransform(bool Clone, Tool* t) { ReceiveToolTransform(Clone, t, mat34()); }

void ToolView::ReceiveToolTransform(bool Clone, Tool* t, const mat34& m)
{
    History& history = History::instance();
    // Tools are compared by address: handing in the tool already held makes no copy, even with
    // Clone, and can only change the transform.
    if (t != activeTool) {
        if (Clone && t)
            t = withSDFPriority(t->duplicate(false));
        if (activeTool)
            activeTool->remove();
        // The command has to come before the propagation, which reads the new tool from the box's
        // slot, not from t.
        history.pushCommand(std::make_unique<CommandSetActiveTool>(this, t));
        propagateToMainTool();
    }
    // An item just propagated was placed with the slot's old transform; applyPreviewTransform
    // below places it again when m differs.
    if (!mat34Equal(m, storedMatrix())) {
        // The command is given the view and not m, so it is made while the camera still holds the
        // old transform.
        history.pushCommand(std::make_unique<CommandSetActiveToolTransform>(this, false));
        camera.setFromMatrix(m);
        applyPreviewTransform();
    }
    emit hasChanged(0);
    markChanged();
}

void ToolView::ReceiveSimpleTool(int Type, bool Clone, Tool* t) { ReceiveSimpleTool(Type, Clone, t, mat34()); }

void ToolView::receiveMaterial(const Material& mat, int mask)
{
    if (!activeTool)
        return;
    activeTool->material.assignMasked(mat, uint32_t(mask));
    if (kind == ToolViewTool && mainToolSlot.tool) {
        mainToolSlot.tool->material = activeTool->material;
    } else if (kind == ToolViewItem) {
        if (itemToolSlot.tool)
            itemToolSlot.tool->material = activeTool->material;
        // The main tool's item is a duplicate of the Item box's tool, so it needs the material
        // written separately, and the Tool box's preview a new render.
        Tool* item = mainToolSlot.tool ? mainToolSlot.tool->heldItem() : nullptr;
        if (item) {
            item->material = activeTool->material;
            if (ToolView* toolBox = toolViewOfKind(ToolViewTool))
                toolBox->markChanged();
        }
    }
    emit hasChanged(2);
    markChanged();
    emit hasChanged(2);
}

// ---- registration and deletion -----------------------------------------------------------------

void ToolView::registerTool() { registerTool(false); }

void ToolView::registerTool(bool Force)
{
    // Force overrides only the unchanged test; an empty view or a tool still being drawn is
    // refused either way.
    if ((!Force && !changed) || !activeTool || isDrawCreation())
        return;
    changed = false;
    // In a creation mode the part boxes go on editing the main tool's element in place, so the
    // registered copy gets its own element. A ready tool (mode 1) is cloned without that.
    registerCustomTool(true, activeTool, storedMatrix(), kind == ToolViewTool && creationMode != CreationReadyTool);
}

void ToolView::Delete()
{
    if (activeTool && inToolBox) {
        {
            HistoryGroup group("Set Tool");
            ToolView* toolBox = toolViewOfKind(ToolViewTool);
            // The composite goes first, so that emptying this part box finds no main tool to
            // update. The recursion ends after one level, because the Tool box skips this call for
            // itself.
            if (toolBox && toolBox != this)
                toolBox->Delete();
            ReceiveSimpleTool(0, false, nullptr, mat34());
        }
        emit hasChanged(0);
    } else if (activeTool) {
        // Unregistering deletes this view: nothing of it may be read afterwards.
        ToolsPanel::instance().unregisterToolView(this);
    } else if (kind == ToolViewAlpha) {
        releaseBrushAlpha();
        markChanged();
    }
}

void registerCustomTool(bool clone, Tool* tool, const mat34& transform, bool ownElement)
{
    if (!tool)
        return;
    HistoryGroup group("Register Tool");
    // ownElement matters only together with clone; without clone the caller's own tool is unlinked
    // and registered.
    if (clone)
        tool = withSDFPriority(ownElement ? cloneToolWithElement(tool) : cloneTool(tool));
    tool->unlink(true);
    History::instance().pushCommand(std::make_unique<CommandRegisterTool>(tool, transform));
}

} // namespace tav
