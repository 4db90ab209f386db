// The tools of the palette's type codes, each made in one step: meshes, curves, SDF primitives, the
// SDF map, rigid bodies, constraints, the gear and the bone; and ReceiveSimpleTool, which gives a
// view such a tool (or a given one) as one "Set Tool" step.

#include "Communicate.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/ToolViews/CommandsToolView.h"
#include "OpenGL/ToolViews/ToolView.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/History/HistoryGroup.h"
#include "Scene/Tools/Bone/Bone.h"
#include "Scene/Tools/Gear.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <memory>

namespace tav {

namespace {

constexpr float FULL_TURN = 6.2831853f;

// The ranges of the type codes by the kind of tool they make.
constexpr int FIRST_SDF_CODE = 34;
constexpr int LAST_SDF_CODE = 57;
constexpr int SDF_MAP_CODE = 58;
constexpr int FIRST_RIGID_BODY_CODE = 59;
constexpr int FIRST_CONSTRAINT_CODE = 71;
constexpr int LAST_CONSTRAINT_CODE = 76;
constexpr int GEAR_CODE = 21;

// In-memory SDF operations of the "+" and "-" entries.
constexpr uint8_t SDF_ADD = 1;
constexpr uint8_t SDF_SUB = 4;
// The blend every palette primitive starts with: "Fillet".
constexpr uint8_t SDF_FILLET = 1;

constexpr const char* SDF_MAP_CODE_TEXT = "float map(vec3 p) { return length(p) - 0.5; }\n";

Tool* plainTool(Element* element) { return new Tool(Shared<Element>(element), mat34(), mat34(), Material()); }

// The element of a code that makes a plain tool (meshes 2 to 20 but 10 and 11, curves 23 to 33);
// null for any other code.
Element* simpleElement(int code)
{
    switch (code) {
    case 2: return makeRegularPolygonMesh(3, true);
    case 3: return makeQuadMesh(true);
    case 4: return makeColorQuadMesh();
    case 5:
    case 6:
    case 7:
    case 8: return makeRegularPolygonMesh(code, true);
    case 9: return makeRegularPolygonMesh(24, false);
    case 12: return makeTetrahedronMesh();
    case 13: return makeCubeMesh(true);
    case 14: return makeOctahedronMesh();
    case 15: return makeDodecahedronMesh();
    case 16: return makeIcosahedronMesh();
    case 17: return makeIcosahedronMesh()->subdivideToSphere(3, false, true, true);
    case 18: return makeCylinderMesh(32, true, false);
    case 19: return makeConeMesh(32, true, false);
    case 20: return makeCapsuleMesh(0.5f, 1.0f, 24, true);
    case 23: return makeSegmentCurve();
    case 24: return makeRegularPolygonCurve(3, true, 0.0f, FULL_TURN);
    case 25: return makeRectangleCurve(1.0f, 1.0f);
    case 26:
    case 27:
    case 28:
    case 29: return makeRegularPolygonCurve(code - 21, true, 0.0f, FULL_TURN);
    case 30: return makeRegularPolygonCurve(24, false, 0.0f, FULL_TURN);
    case 31: return makeChainlinkCurve(24, false);
    case 32: return makeHelixCurve(32, 2);
    case 33: return makeLightningCurve(256, 0);
    default: return nullptr;
    }
}

// Codes 34 to 57 in pairs "+", "-" of one shape, in code order.
struct SDFEntryShape {
    uint8_t shape;
    vec3 dims;
    float shapeParam;
};
constexpr float SDF_SHAPE_PARAM = 0.05f;
constexpr float SDF_HELIX_TURNS = 2.0f;
const SDFEntryShape SDF_ENTRY_SHAPES[] = {
    {SDFPrimitive::SPHERE_SHAPE, vec3(1.0f, 1.0f, 1.0f), SDF_SHAPE_PARAM},
    {2, vec3(1.0f, 1.0f, 1.0f), SDF_SHAPE_PARAM},                         // box
    {1, vec3(1.0f, 0.6f, 0.6f), SDF_SHAPE_PARAM},                         // ellipsoid
    {3, vec3(1.0f, 1.0f, 1.0f), SDF_SHAPE_PARAM},                         // cylinder
    {SDFPrimitive::TORUS_SHAPE, vec3(1.0f, 0.2f, 360.0f), SDF_SHAPE_PARAM},
    {5, vec3(0.5f, 0.2f, 0.5f), SDF_SHAPE_PARAM},                         // chain link
    // The capsule entry makes the capsule of two end radii, shape 7, as the bi-capsule entry does.
    {SDFPrimitive::CAPSULE_SHAPE, vec3(0.4f, 0.4f, 0.8f), SDF_SHAPE_PARAM},
    {SDFPrimitive::CAPSULE_SHAPE, vec3(0.5f, 0.3f, 0.8f), SDF_SHAPE_PARAM},
    {SDFPrimitive::HELIX_CIRCLE_SHAPE, vec3(0.5f, 1.0f, 0.1f), SDF_HELIX_TURNS},
    {SDFPrimitive::HELIX_SEGMENT_SHAPE, vec3(0.5f, 1.0f, 0.1f), SDF_HELIX_TURNS},
    {SDFPrimitive::HELIX_BOX_SHAPE, vec3(0.5f, 1.0f, 0.1f), SDF_HELIX_TURNS},
    {SDFPrimitive::BEZIER_SHAPE, vec3(1.0f, 1.0f, 1.0f), SDF_SHAPE_PARAM},
};

Tool* sdfTool(int code)
{
    const SDFEntryShape& entry = SDF_ENTRY_SHAPES[(code - FIRST_SDF_CODE) / 2];
    SDFPrimitive primitive;
    primitive.shape = entry.shape;
    primitive.operation = (code - FIRST_SDF_CODE) % 2 == 0 ? SDF_ADD : SDF_SUB;
    primitive.shellMode = 0;
    primitive.blend = SDF_FILLET;
    primitive.dims = entry.dims;
    primitive.shapeParam = entry.shapeParam;
    primitive.shellThickness = 0.05f;
    primitive.falloff = vec2(0.05f, 0.0f);
    return new SDFTool(primitive, mat34(), mat34(), Material());
}

// Codes 59 to 70 in pairs static, dynamic of one shape code.
constexpr int32_t RIGID_BODY_SHAPES[] = {0, 1, 4, 2, 5, 3};

Tool* rigidBody(int code)
{
    const int pair = code - FIRST_RIGID_BODY_CODE;
    return new RigidBody(RIGID_BODY_SHAPES[pair / 2], pair % 2 == 0, 1.0f, Shared<Element>(), mat34(), mat34(),
                         Material());
}

// The tool of a type code, or null for a code that makes none.
Tool* simpleTool(int code)
{
    if (Element* element = simpleElement(code))
        return plainTool(element);
    if (code == GEAR_CODE)
        return new Gear(24, 0.8f, 0.95f, 1.05f, 0.2f, 0.0f, mat34(), mat34(), Material());
    if (code == 22)
        return new Bone(mat34(), mat34(), Material());
    if (code >= FIRST_SDF_CODE && code <= LAST_SDF_CODE)
        return sdfTool(code);
    if (code == SDF_MAP_CODE)
        return new SDFMapTool(SDF_MAP_CODE_TEXT, mat34(), mat34(), Material());
    if (code >= FIRST_RIGID_BODY_CODE && code < FIRST_CONSTRAINT_CODE)
        return rigidBody(code);
    if (code >= FIRST_CONSTRAINT_CODE && code <= LAST_CONSTRAINT_CODE)
        return new Constraint(code - FIRST_CONSTRAINT_CODE, mat34());
    return nullptr;
}

} // namespace

void ToolView::ReceiveSimpleTool(int Type, bool Clone, Tool* t, const mat34& m)
{
    HistoryGroup group("Set Tool");
    Tool* made = simpleTool(Type);
    Tool* tool = made ? made : t;
    // The SDF preview waits for the SDF programs, which compile over the next frames.
    if (Type >= FIRST_SDF_CODE && Type <= LAST_SDF_CODE && ShaderManager::instance().SDFState < 3)
        markChanged();
    if (Type == GEAR_CODE)
        emit Communicate::instance().LockBrushSize();
    if (kind == ToolViewTool) {
        auto command = std::make_unique<CommandSetToolCreation>(tool ? 1 : 0);
        command->swap();
        History::instance().pushCommand(std::move(command));
    }
    ReceiveToolTransform(Clone, tool, m);
}

} // namespace tav
