// The creation modes of the palette: each makes sure the part boxes it builds from hold usable
// parts, builds its composite (a swept shape, a tool item along a curve, a point-set mesh or an
// empty target that a stroke fills) into the receiving view, and on the Tool box records itself as
// the creation mode, all as one "Create ..." step.
//
// Contents
//   - the modes' names, the creation material, default parts and empty stroke targets
//   - the part-box rules: ensure axis and section, the default items, the item pivot
//   - the families: swept primitives, targets, tubes, tool items, point sets
//   - ReceiveToolCreation

#include "Assert.h"
#include "KeyboardState.h"
#include "Math/Rotation.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ToolViews/CommandsToolView.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/Curve/Spline.h"
#include "Scene/Elements/Curve/UCurve.h"
#include "Scene/Elements/Mesh/Hull/ConvexHull.h"
#include "Scene/Elements/Mesh/Hull/SolidDraw.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/Elements/Revoluton.h"
#include "Scene/Elements/SolidTube.h"
#include "Scene/Elements/Tube.h"
#include "Scene/GroupedEdits.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Array/Array.h"
#include "Scene/Tools/Array/Ender.h"
#include "Scene/Tools/Array/Snake.h"

#include <memory>
#include <string>

namespace tav {

namespace {

constexpr float CIRCLE_SWEEP = 6.2831853f;

// The flag words of the composites that are not lit, outlined and two-sided like every other tool:
// the fan and the swept solid are two-sided only, the hull has no feature lines.
constexpr uint32_t TWO_SIDED_FLAGS = Material::FlagTwoSided;
constexpr uint32_t HULL_FLAGS = Material::FlagLit | Material::FlagContours | Material::FlagTwoSided;

// The section scales of the swept primitives, the scale the chain link is shown at in the Item box,
// the revolution's section placement, and how far the ender's item sits out along the curve.
constexpr double TORUS_SECTION_SCALE = 0.5;
constexpr double CHAINLINK_SECTION_SCALE = 0.8;
constexpr double CHAIN_LINK_ITEM_SCALE = 1.3;
constexpr double REVOLUTION_SECTION_SCALE = 2.0;
constexpr double ENDER_ITEM_OFFSET = 0.5;

// ---- names, material, parts and targets --------------------------------------------------------

// The history names of the creation modes, by number; null for a number that is no mode.
const char* creationModeName(int32_t mode)
{
    switch (mode) {
    case CreationTorus: return "Torus";
    case CreationChainlink: return "Chainlink";
    case CreationHelix: return "Helix";
    case CreationProfile: return "Profile";
    case CreationCurve: return "Curve";
    case CreationRevolutionDraw: return "RevolutonDraw";
    case CreationFan: return "Fan";
    case CreationTube: return "Tube";
    case CreationTubeDraw: return "TubeDraw";
    case CreationSolidTube: return "SolidTube";
    case CreationSolidTubeDraw: return "SolidTubeDraw";
    case CreationSnake: return "Snake";
    case CreationSnakeChain: return "SnakeChain";
    case CreationSnakeZipper: return "SnakeZipper";
    case CreationSnakeDraw: return "SnakeDraw";
    case CreationSnakeArrayDraw: return "SnakeArrayDraw";
    case CreationSnakeChainDraw: return "SnakeChainDraw";
    case CreationSnakeZipperDraw: return "SnakeZipperDraw";
    case CreationHull: return "Hull";
    case CreationSolidDraw: return "SolidDraw";
    case CreationArray: return "Array";
    case CreationChain: return "Chain";
    case CreationZipper: return "Zipper";
    case CreationArrayDraw: return "ArrayDraw";
    case CreationChainDraw: return "ChainDraw";
    case CreationZipperDraw: return "ZipperDraw";
    case CreationEnderDraw: return "EnderDraw";
    default: return nullptr;
    }
}

// A plain tool at the identity carrying the element, with the default material under these flags.
Tool* creationTool(Element* element, uint32_t flags = Material::DEFAULT_FLAGS)
{
    Material material;
    material.flags = flags;
    return new Tool(Shared<Element>(element), mat34(), mat34(), material);
}

mat34 uniformScale(double s) { return diagonalTransform(s, dvec3()); }

Curve* newCircle() { return makeRegularPolygonCurve(24, false, 0.0f, CIRCLE_SWEEP); }

// The palette's sphere.
Mesh* newSphere() { return makeIcosahedronMesh()->subdivideToSphere(3, false, true, true); }

Mesh* newHelixTube() { return makeHelixTubeMesh(2, 64, 16); }

// The empty curve a stroke fills: a control-point spline in the spline drawing mode.
Curve* newCurveTarget()
{
    if (drawMode == DrawSpline)
        return new Spline();
    return new Curve();
}

// The empty curve of a drawn tool item: the derived kinds, without a generating curve.
Curve* newToolItemCurveTarget()
{
    if (drawMode == DrawSpline)
        return new USpline(Shared<Curve>(), 0.0f);
    return new UCurve(Shared<Curve>(), 0.0f);
}

// ---- part boxes --------------------------------------------------------------------------------

// Puts the tool into the view with the preview transform m.
void putInto(ToolView& view, Tool* tool, const mat34& m) { view.ReceiveToolTransform(false, tool, m); }

void putIntoBox(int32_t kind, Tool* tool, const mat34& m)
{
    ToolView* box = toolViewOfKind(kind);
    TAV_ASSERT(box);
    putInto(*box, tool, m);
}

// An Axis or Section box without a single curve gets a circle.
void ensureCurvePart(const ToolBoxSlot& slot, int32_t kind)
{
    if (!slot.tool || !slot.tool->isSingleCurve())
        putIntoBox(kind, creationTool(newCircle()), mat34());
}

void ensureAxis() { ensureCurvePart(axisToolSlot, ToolViewAxis); }
void ensureSection() { ensureCurvePart(sectionToolSlot, ToolViewSection); }

Shared<Curve> slotCurve(const ToolBoxSlot& slot) { return curveHandleOf(slot.tool->elementHandle); }

// The default item of a tool-item mode, with the preview transform it is shown at.
void putDefaultItem(int32_t mode)
{
    switch (mode) {
    case CreationSnake:
    case CreationSnakeArrayDraw: putIntoBox(ToolViewItem, creationTool(newHelixTube()), mat34()); break;
    case CreationSnakeChain:
    case CreationSnakeChainDraw:
    case CreationChain:
    case CreationChainDraw:
        putIntoBox(ToolViewItem, creationTool(makeChainlinkTube(32, 12, 0.8f, false)),
                   uniformScale(CHAIN_LINK_ITEM_SCALE));
        break;
    case CreationSnakeZipper:
    case CreationArray:
    case CreationZipper: putIntoBox(ToolViewItem, creationTool(makeCubeMesh(true)), mat34()); break;
    default: putIntoBox(ToolViewItem, creationTool(newSphere()), mat34()); break;
    }
}

// ---- families ----------------------------------------------------------------------------------

// A tube closed by caps of its own, or an open one.
AxisSection* sweptTube(bool capped, const Shared<Curve>& axis, const Shared<Curve>& section, const mat34& placement)
{
    if (capped)
        return new SolidTube(axis, section, placement, Shared<Mesh>());
    return new Tube(axis, section, placement);
}

// Torus, Chainlink and Helix: on the Item box a finished tube (the helix as a mesh), on the Tool box
// a tube swept from the axis and section the mode puts into their boxes.
void buildSweptPrimitive(ToolView& view, int32_t mode)
{
    const bool toolBox = view.kind == ToolViewTool;
    if (!toolBox && view.kind != ToolViewItem)
        return;
    if (!toolBox && mode == CreationHelix) {
        putInto(view, creationTool(newHelixTube()), mat34());
        return;
    }
    const bool capped = mode == CreationHelix;
    const double scale = mode == CreationChainlink ? CHAINLINK_SECTION_SCALE : TORUS_SECTION_SCALE;
    Curve* axis = mode == CreationTorus ? newCircle()
        : mode == CreationChainlink     ? makeChainlinkCurve(24, false)
                                        : makeHelixCurve(32, 2);
    Curve* section = newCircle();
    if (!toolBox) {
        putInto(view, creationTool(sweptTube(capped, Shared<Curve>(axis), Shared<Curve>(section), uniformScale(scale))),
                mat34());
        return;
    }
    putInto(view, nullptr, mat34());
    putIntoBox(ToolViewAxis, creationTool(axis), mat34());
    putIntoBox(ToolViewSection, creationTool(section), uniformScale(scale));
    AxisSection* tube =
        sweptTube(capped, slotCurve(axisToolSlot), slotCurve(sectionToolSlot), sectionToolSlot.transform);
    putInto(view, creationTool(tube), mat34());
}

// Tube and SolidTube sweep the Axis box's curve, TubeDraw and SolidTubeDraw an empty one.
void buildTube(ToolView& view, bool drawn, bool capped)
{
    if (!drawn)
        ensureAxis();
    ensureSection();
    const Shared<Curve> axis = drawn ? Shared<Curve>(newCurveTarget()) : slotCurve(axisToolSlot);
    putInto(view, creationTool(sweptTube(capped, axis, slotCurve(sectionToolSlot), sectionToolSlot.transform)),
            mat34());
}

void buildRevolution(ToolView& view)
{
    ensureSection();
    auto* revolution = new Revoluton(Shared<Curve>(newCurveTarget()), slotCurve(sectionToolSlot),
                                     uniformScale(REVOLUTION_SECTION_SCALE));
    putInto(view, creationTool(revolution), mat34());
}

// Snakes and arrays along the Axis box's curve (through a derived curve of it), or along an empty
// curve a stroke fills; the ender on an empty plain curve. The item is a copy of the Item box's
// tool; a default one goes into an empty box first, or into any box while Control is held.
void buildToolItem(ToolView& view, int32_t mode)
{
    // The drawn modes never look at the Axis box: the stroke makes the curve.
    const bool drawn = isDrawCreationMode(mode);
    if (!itemToolSlot.tool || keyboardState.held(KeyControl))
        putDefaultItem(mode);
    if (!drawn)
        ensureAxis();
    Tool* item = cloneTool(itemToolSlot.tool);
    Shared<Element> axis;
    if (mode == CreationEnderDraw)
        axis = Shared<Element>(newCurveTarget());
    else if (drawn)
        axis = Shared<Element>(newToolItemCurveTarget());
    else
        axis = Shared<Element>(new UCurve(slotCurve(axisToolSlot), 0.0f));
    const MaterialWords& words = Material::DEFAULT_WORDS;
    const mat34 I;
    const mat34 pivot = defaultCreationFrame();
    Tool* composite = nullptr;
    switch (mode) {
    case CreationSnake:
    case CreationSnakeChain:
    case CreationSnakeZipper:
        composite = new Snake(axis, item, pivot, uint8_t(mode - CreationSnake), 1, I, I, I, words);
        break;
    case CreationSnakeDraw: composite = new Snake(axis, item, pivot, 0, 0, I, I, I, words); break;
    case CreationSnakeArrayDraw:
    case CreationSnakeChainDraw:
    case CreationSnakeZipperDraw:
        composite = new Snake(axis, item, pivot, uint8_t(mode - CreationSnakeArrayDraw), 1, I, I, I, words);
        break;
    case CreationArray:
    case CreationChain:
    case CreationZipper: composite = new Array(axis, item, pivot, uint8_t(mode - CreationArray), I, I, I, words); break;
    case CreationArrayDraw:
    case CreationChainDraw:
    case CreationZipperDraw:
        composite = new Array(axis, item, pivot, uint8_t(mode - CreationArrayDraw), I, I, I, words);
        break;
    default: {
        mat34 outward = pivot;
        mat34MulAssign(outward, translationTransform(dvec3(0.0, 0.0, ENDER_ITEM_OFFSET)));
        composite = new Ender(axis, item, outward, I, I, words);
        break;
    }
    }
    putInto(view, composite, mat34());
}

// Hull and SolidDraw keep the Item box's points in the point-set frame; a box without a single
// object gets a dodecahedron. The mesh stays empty until the first stroke.
void buildPointSet(ToolView& view, bool solid)
{
    if (!itemToolSlot.tool || !itemToolSlot.tool->isSingleObject())
        putIntoBox(ToolViewItem, creationTool(makeDodecahedronMesh()), mat34());
    MeshFromPoints* pointSet = solid ? static_cast<MeshFromPoints*>(new SolidDraw()) : new ConvexHull();
    pointSet->setPoints(itemToolSlot.tool->element()->pointList(pointSetCreationFrame()));
    putInto(view, creationTool(pointSet, solid ? TWO_SIDED_FLAGS : HULL_FLAGS), mat34());
}

void buildComposite(ToolView& view, int32_t mode)
{
    switch (mode) {
    case CreationTorus:
    case CreationChainlink:
    case CreationHelix: buildSweptPrimitive(view, mode); break;
    case CreationProfile: putInto(view, creationTool(new Mesh(0)), mat34()); break;
    case CreationFan: putInto(view, creationTool(new Mesh(0), TWO_SIDED_FLAGS), mat34()); break;
    case CreationCurve: putInto(view, creationTool(newCurveTarget()), mat34()); break;
    case CreationRevolutionDraw: buildRevolution(view); break;
    case CreationTube: buildTube(view, false, false); break;
    case CreationTubeDraw: buildTube(view, true, false); break;
    case CreationSolidTube: buildTube(view, false, true); break;
    case CreationSolidTubeDraw: buildTube(view, true, true); break;
    case CreationHull: buildPointSet(view, false); break;
    case CreationSolidDraw: buildPointSet(view, true); break;
    default: buildToolItem(view, mode); break;
    }
}

} // namespace

void ToolView::ReceiveToolCreation(int toolCreation)
{
    const char* known = creationModeName(toolCreation);
    const std::string name = known ? known : "";
    TAV_ASSERT(!name.empty());
    HistoryGroup group(("Create " + name).c_str());
    // Only the views of the tool boxes with a slot hold what a mode builds.
    if (toolBoxSlot(kind))
        buildComposite(*this, toolCreation);
    if (kind == ToolViewTool) {
        auto command = std::make_unique<CommandSetToolCreation>(toolCreation);
        command->swap();
        History::instance().pushCommand(std::move(command));
    }
}

} // namespace tav
