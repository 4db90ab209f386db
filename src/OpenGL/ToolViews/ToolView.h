#pragma once

// tav::ToolView: one tool that is not yet in the scene, with its preview transform and the render
// target its preview is drawn into. Each of the five tool boxes owns one; every custom tool of the
// palette is one too. The program-wide tables here find the views: all of them, the tool-box views
// by kind, and the view that the palette and the picks act on, and the slots in which the tool
// boxes publish their tools for the 3D view. GUI thread only.
//
// Contents
//   - construction, tables, tool and transform slots, registration, deletion  (ToolView.cpp)
//   - canvas input and the carrying of part boxes into the main tool       (ToolViewCanvas.cpp)
//   - the tools of the palette's type codes                                  (ToolViewSimpleTools.cpp)
//   - the creation modes, which build composites from the part boxes         (ToolViewCreation.cpp)
//   - the preview pass and the thumbnails of registered assets               (ToolViewPreview.cpp)
//
// Every change of the tool, of the preview transform and of the creation mode is an undo command
// of CommandsToolView.h, applied before it is pushed.

#include "Math/Matrix3.h"
#include "Memory/Shared.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Visuals/ViewCamera.h"

#include <QObject>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tav {

struct Material;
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
// The modes that make snakes, arrays, hulls and solids, which need the Item tool box.
bool isItemCreationMode(int32_t mode);
// The modes that make tori, chain links, helices, tubes, snakes and arrays from an axis curve,
// which need the Axis tool box.
bool isAxisCreationMode(int32_t mode);
// The modes that make tori, chain links, helices, revolutions and tubes, which need the Section tool
// box.
bool isSectionCreationMode(int32_t mode);

// What a tool box publishes for the 3D view and its actions: its tool and its preview transform in
// model units. CommandSetActiveTool writes the tool (always the box view's active tool), and
// ToolView::applyPreviewTransform the transform.
struct ToolBoxSlot {
    Tool* tool = nullptr;
    mat34 transform;
};
extern ToolBoxSlot mainToolSlot;
extern ToolBoxSlot itemToolSlot;
extern ToolBoxSlot axisToolSlot;
extern ToolBoxSlot sectionToolSlot;
// The slot of the Tool, Item, Axis or Section box; null for any other kind.
ToolBoxSlot* toolBoxSlot(int32_t kind);

// The frame new items are placed in: the item slot's transform followed by the quarter turn
// quarterTurnY, which lays an item's z axis along the curve it follows.
mat34 defaultCreationFrame();
// The frame Hull and SolidDraw take their item's points in: the item slot's transform with its 3x3
// part doubled, at the slot's own place.
mat34 pointSetCreationFrame();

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
    // A Tool box view holding a tool while a drawing creation mode runs: the tool is being drawn in
    // the 3D view, and the canvas, the transform buttons and registration leave it alone.
    bool isDrawCreation() const;
    // The preview transform in its stored form: orientation times scale, position in preview pixels.
    mat34 storedMatrix() const { return scaledFrameToMatrix(camera); }
    // The width of the preview in pixels, by which the stored position becomes model units.
    double previewWidth() const;
    // The GL texture a tool box's canvas shows: while the Tool box's tool is being drawn in the 3D
    // view, the creation mode's overlay icon when there is one; otherwise the preview.
    GLuint previewTextureName() const;
    // The preview pass, once per render owed (one is owed per change): the Alpha box shows the
    // brush image; the Tool box in a drawing mode takes the mode's icon as `overlayIcon`, which
    // is shown in place of the preview; otherwise the tool is rendered through the shared view's
    // layers and copied into `preview`, and a pending thumbnail is written. GUI thread, with the
    // context current; it leaves the stencil test off and the default framebuffer bound.
    void renderPreview();
    // Saves `preview` as the thumbnail of the asset `thumbnailPath` names (beside the asset, as
    // 64 x 64 JPEG) unless a thumbnail newer than the asset exists, and has the asset library load
    // it again; clears `thumbnailPath` either way.
    void writeThumbnail();

    // ---- canvas input (ToolViewCanvas.cpp) ---------------------------------------------------
    // A button (1 left, 2 right) went down over the canvas. While the tool boxes pick (action 100),
    // a left press hands a copy of this box's tool with its transform to the current view (the Axis
    // and Section boxes take single curves only) and ends the pick.
    void mousePress(int button);
    // A button went up, wherever the pointer is: the next drag is a new undo step.
    void mouseRelease(int button);
    // The pointer moved by (dx, dy) pixels with a canvas button held; rotate while it is the left
    // one. One undo step per drag; Shift makes it ten times finer, Alt turns about the view axis.
    void mouseDrag(float dx, float dy, bool rotate);
    // A wheel turn over the canvas scales the preview by 1 - delta/10 (Shift: 1 - delta/100), never
    // below 1e-5; consecutive turns merge into one undo step.
    void mouseWheel(float delta);
    // The preview transform back to the identity (the camera mode kept); with centre, the tool's
    // own origin comes to the preview's centre. Consecutive resets merge into one undo step.
    void resetTransform(bool centre);
    // Turns or mirrors the preview by M after its orientation, as one undo step.
    void applyTransform(const dmat3& M);
    // Publishes the preview transform in the slot of the view's kind and carries it into the main
    // tool where a part box feeds it: the Item box places the main tool's item (or its point set),
    // the Section box the section of the main tool's swept shape.
    void applyPreviewTransform();
    // After a part box got a new tool: the main tool takes it as its item, axis or section where
    // the creation mode builds the main tool from that box.
    void propagateToMainTool();

public slots:
    // The tool t (a copy of it with Clone) becomes the active tool and m the preview transform, each
    // through an undo command when it changes; the tool held before is removed with its own command.
    void ReceiveToolTransform(bool Clone, tav::Tool* t, const mat34& m);
    void ReceiveToolTransform(bool Clone, tav::Tool* t);
    // Inside the history group "Set Tool": builds the tool of the palette's type code (or takes t
    // for a code that builds none: 0, 10, 11, below 2, above 76), records the creation mode on the
    // Tool box (1 for a tool, 0 for none) and hands the tool to ReceiveToolTransform.
    void ReceiveSimpleTool(int Type, bool Clone, tav::Tool* t, const mat34& m);
    void ReceiveSimpleTool(int Type, bool Clone, tav::Tool* t);
    // Starts the creation mode toolCreation (10 to 45) as the history group "Create " followed by
    // the mode's name: default parts go into the part boxes that lack usable ones, the composite
    // built from them into this view, and on the Tool box the mode becomes `creationMode`, last.
    // Views without a box slot (the Alpha box, custom tools) get nothing. A number that is no mode
    // is a programming error.
    void ReceiveToolCreation(int toolCreation);
    // Copies the masked fields into the tool's material and carries the material to the slot's
    // tool (the Item box also to the main tool's item). Not recorded.
    void receiveMaterial(const tav::Material& mat, int mask);
    // A copy of the active tool goes to the palette's custom tools with the preview transform,
    // unless there is none, it is being drawn, or Force is off and nothing changed since the last
    // registration.
    void registerTool(bool Force);
    void registerTool();
    // Empties a tool box (clearing a part box clears the main tool built from it too) as one
    // "Set Tool" step, unregisters a custom tool, and drops the Alpha box's brush image.
    void Delete();

private:
    void renderToolPreview();

signals:
    // 0 after a tool change or deletion, 1 after a transform change, 2 after a material change.
    void hasChanged(int what);

public:
    // Not owned: undo commands and the scene keep tools alive.
    Tool* activeTool = nullptr;
    Shared<FBOTexture> preview;
    // The icon of the drawing creation mode shown over the preview; set by the preview pass.
    Shared<Texture2D> overlayIcon;
    // Preview renders still owed (wraps at 256).
    uint8_t pendingRenders = 1;
    // The preview transform; its position is held in preview pixels.
    ViewCamera camera;
    int32_t kind;
    bool inToolBox;
    // Set by every change of tool, transform or material; cleared when the tool is registered.
    bool changed = false;
    // A transform command was already pushed for the canvas drag in progress.
    bool dragCommandPushed = false;
    // The file the next preview render saves as a thumbnail (an asset's path); the preview pass
    // clears it.
    std::string thumbnailPath;
};

// Every live view.
extern std::unordered_set<ToolView*> allToolViews;
// The five tool-box views by kind; ToolViewTool is the Tool box's.
extern std::unordered_map<int32_t, ToolView*> toolViewsByKind;
// The view of the active tool box: the canvas copy sends tools to it.
extern ToolView* currentToolView;

// The tool-box view of a kind, or null.
ToolView* toolViewOfKind(int32_t kind);
// The active tool of the Tool box: the template that placing and drawing copy; null without one.
Tool* toolBoxTool();

// The preview camera's orientation times its scale mirrors: the depth-normal pass draws flipped.
bool previewCameraMirrors(const ViewCamera& camera);

// Registers the tool as a custom tool of the palette, as the history group "Register Tool": a view
// holding it (with clone, an unlinked copy of it at the identity pivot, with ownElement an element
// of its own) with the transform. Nothing for null.
void registerCustomTool(bool clone, Tool* tool, const mat34& transform, bool ownElement);

} // namespace tav
