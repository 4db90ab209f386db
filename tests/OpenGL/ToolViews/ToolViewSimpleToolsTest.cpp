// The tools of the palette's type codes, made by ReceiveSimpleTool on the real tool boxes: every
// code from 2 to 76 in one table, the steps of the "Set Tool" group on the Tool box and a part box,
// and the brush-size lock of the gear.

#include "Communicate.h"
#include "OpenGL/ToolViews/ToolViewFixtures.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Tools/Gear.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"
#include "Scene/Tools/SDFTool/SDFMapTool.h"
#include "Scene/Tools/SDFTool/SDFTool.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace tav::test {
namespace {

class ToolViewSimpleToolsTest : public ToolBoxTest {};

// What a code makes: the tool type, and the element kind with its vertex (point) and face
// (segment) counts; -1 where it has no element.
struct MadeTool {
    int code;
    int32_t type;
    int elementKind;
    size_t vertices, faces;
};

constexpr int NONE = -1;
constexpr int MESH = ElementKindMesh;
constexpr int CURVE = ElementKindCurve;

// clang-format off
const MadeTool MADE_TOOLS[] = {
    {2, Tool::TypeSimple, MESH, 3, 1},     {3, Tool::TypeSimple, MESH, 4, 1},
    {4, Tool::TypeSimple, MESH, 4, 1},     {5, Tool::TypeSimple, MESH, 5, 1},
    {6, Tool::TypeSimple, MESH, 6, 1},     {7, Tool::TypeSimple, MESH, 7, 1},
    {8, Tool::TypeSimple, MESH, 8, 1},     {9, Tool::TypeSimple, MESH, 24, 1},
    {12, Tool::TypeSimple, MESH, 4, 4},    {13, Tool::TypeSimple, MESH, 8, 6},
    {14, Tool::TypeSimple, MESH, 6, 8},    {15, Tool::TypeSimple, MESH, 20, 12},
    {16, Tool::TypeSimple, MESH, 12, 20},  {17, Tool::TypeSimple, MESH, 642, 1280},
    {23, Tool::TypeSimple, CURVE, 2, 1},   {24, Tool::TypeSimple, CURVE, 3, 3},
    {25, Tool::TypeSimple, CURVE, 4, 4},   {26, Tool::TypeSimple, CURVE, 5, 5},
    {27, Tool::TypeSimple, CURVE, 6, 6},   {28, Tool::TypeSimple, CURVE, 7, 7},
    {29, Tool::TypeSimple, CURVE, 8, 8},   {30, Tool::TypeSimple, CURVE, 24, 24},
    {31, Tool::TypeSimple, CURVE, 30, 30}, {32, Tool::TypeSimple, CURVE, 33, 32},
    {33, Tool::TypeSimple, CURVE, 257, 256},
};
// clang-format on

// The mesh codes of round shapes, whose counts depend on their makers' subdivision: a mesh of
// their own.
constexpr int ROUND_MESH_CODES[] = {18, 19, 20};

Tool* makeInToolBox(ToolView& box, int code)
{
    box.ReceiveSimpleTool(code, false, nullptr, mat34());
    return box.activeTool;
}

// Every code of plain tools: a plain tool at the identity with the default material (value 1,
// flags 0x740) and a new element of its own of the listed kind and counts.
TEST_F(ToolViewSimpleToolsTest, PlainCodesMakeTheirMeshesAndCurves)
{
    ToolView& box = boxView(ToolViewTool);
    for (const MadeTool& made : MADE_TOOLS) {
        SCOPED_TRACE(made.code);
        Tool* tool = makeInToolBox(box, made.code);
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->type(), made.type);
        EXPECT_TRUE(mat34Equal(tool->transform, mat34()));
        EXPECT_TRUE(mat34Equal(tool->pivot, mat34()));
        EXPECT_EQ(tool->material.words, Material::DEFAULT_WORDS);
        EXPECT_EQ(tool->material.value, 1.0f);
        EXPECT_EQ(tool->material.flags, 0x740u);
        ASSERT_NE(tool->element(), nullptr);
        EXPECT_EQ(tool->element()->Type(), made.elementKind);
        EXPECT_EQ(*tool->elementHandle.count, 1) << "the tool holds the only handle";
        if (auto* mesh = dynamic_cast<Mesh*>(tool->element())) {
            EXPECT_EQ(mesh->verts.size(), made.vertices);
            EXPECT_EQ(mesh->faces.size(), made.faces);
        } else if (auto* curve = dynamic_cast<Curve*>(tool->element())) {
            EXPECT_EQ(curve->points.size(), made.vertices);
            EXPECT_EQ(curve->segments.size(), made.faces);
        }
    }
    for (int code : ROUND_MESH_CODES) {
        SCOPED_TRACE(code);
        Tool* tool = makeInToolBox(box, code);
        ASSERT_TRUE(tool && tool->element());
        EXPECT_EQ(tool->element()->Type(), MESH);
        EXPECT_GT(static_cast<Mesh*>(tool->element())->faces.size(), 24u);
    }
}

// The SDF entries: "+" codes add and "-" codes subtract, each with its shape, dims and helix
// turns; 46 and 48 both make shape 7 with their own radii. The map entry carries its sphere code.
TEST_F(ToolViewSimpleToolsTest, SDFCodesMakeTheirPrimitivesAndTheMap)
{
    struct Primitive {
        int code;
        uint8_t shape;
        vec3 dims;
        float shapeParam;
    };
    const Primitive primitives[] = {
        {34, 0, vec3(1, 1, 1), 0.05f},         {36, 2, vec3(1, 1, 1), 0.05f},      {38, 1, vec3(1, 0.6f, 0.6f), 0.05f},
        {40, 3, vec3(1, 1, 1), 0.05f},         {42, 4, vec3(1, 0.2f, 360), 0.05f}, {44, 5, vec3(0.5f, 0.2f, 0.5f), 0.05f},
        {46, 7, vec3(0.4f, 0.4f, 0.8f), 0.05f}, {48, 7, vec3(0.5f, 0.3f, 0.8f), 0.05f},
        {50, 10, vec3(0.5f, 1, 0.1f), 2.0f},    {52, 11, vec3(0.5f, 1, 0.1f), 2.0f},
        {54, 12, vec3(0.5f, 1, 0.1f), 2.0f},    {56, 13, vec3(1, 1, 1), 0.05f},
    };
    ToolView& box = boxView(ToolViewTool);
    for (const Primitive& expected : primitives)
        for (int sub : {0, 1}) {
            const int code = expected.code + sub;
            SCOPED_TRACE(code);
            auto* tool = dynamic_cast<SDFTool*>(makeInToolBox(box, code));
            ASSERT_NE(tool, nullptr);
            const SDFPrimitive& p = tool->primitive;
            EXPECT_EQ(p.shape, expected.shape);
            EXPECT_EQ(p.operation, sub ? 4 : 1);
            EXPECT_EQ(p.shellMode, 0);
            EXPECT_EQ(p.blend, 1);
            EXPECT_EQ(p.dims, expected.dims);
            EXPECT_EQ(p.shapeParam, expected.shapeParam);
            EXPECT_EQ(p.shellThickness, 0.05f);
            EXPECT_EQ(p.falloff, vec2(0.05f, 0.0f));
            EXPECT_EQ(p.bezier, SDFPrimitive::DEFAULT_BEZIER);
        }
    auto* map = dynamic_cast<SDFMapTool*>(makeInToolBox(box, 58));
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->code, "float map(vec3 p) { return length(p) - 0.5; }\n");
}

// Rigid bodies in static, dynamic pairs of one shape at mass 1; constraints of kind code - 71,
// code 76 the six-degrees one that no entry offers; the gear of 24 teeth; the bone.
TEST_F(ToolViewSimpleToolsTest, PhysicsGearAndBoneCodesMakeTheirTools)
{
    ToolView& box = boxView(ToolViewTool);
    const int32_t shapes[] = {0, 1, 4, 2, 5, 3};
    for (int code = 59; code <= 70; ++code) {
        SCOPED_TRACE(code);
        auto* body = dynamic_cast<RigidBody*>(makeInToolBox(box, code));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->shape, shapes[(code - 59) / 2]);
        EXPECT_EQ(body->isStatic, code % 2 == 1 ? 1 : 0);
        EXPECT_EQ(body->mass, 1.0f);
        EXPECT_EQ(body->element(), nullptr);
    }
    for (int code = 71; code <= 76; ++code) {
        SCOPED_TRACE(code);
        auto* joint = dynamic_cast<Constraint*>(makeInToolBox(box, code));
        ASSERT_NE(joint, nullptr);
        EXPECT_EQ(joint->kind, code - 71);
        EXPECT_TRUE(mat34Equal(joint->transform, mat34()));
    }
    auto* gear = dynamic_cast<Gear*>(makeInToolBox(box, 21));
    ASSERT_NE(gear, nullptr);
    EXPECT_EQ(gear->teeth, 24);
    EXPECT_EQ(gear->innerRadius, 0.8f);
    EXPECT_EQ(gear->middleRadius, 0.95f);
    EXPECT_EQ(gear->outerRadius, 1.05f);
    EXPECT_EQ(gear->height, 0.2f);
    EXPECT_EQ(gear->angle, 0.0f);
    Tool* bone = makeInToolBox(box, 22);
    ASSERT_NE(bone, nullptr);
    EXPECT_TRUE(bone->isBone());
    EXPECT_EQ(bone->element(), nullptr);
}

// Code 2 on the Tool box: one "Set Tool" group of the creation step (mode 1), the tool's own
// creation record and the tool step, no transform step at the identity. The same code on a part
// box records no creation step; a code that makes nothing hands over the given tool.
TEST_F(ToolViewSimpleToolsTest, TheSetToolGroupHoldsTheCreationStepOnlyOnTheToolBox)
{
    boxView(ToolViewTool).ReceiveSimpleTool(2, false, nullptr, mat34());
    EXPECT_EQ(history.last()->name(), "Set Tool");
    EXPECT_EQ(lastGroupMembers(),
              (std::vector<std::string>{"Register Tool Creation", "Set Tool Creation", "Set Active Tool"}));
    EXPECT_EQ(creationMode, 1);

    boxView(ToolViewItem).ReceiveSimpleTool(2, false, nullptr, mat34());
    EXPECT_EQ(lastGroupMembers(), (std::vector<std::string>{"Register Tool Creation", "Set Active Tool"}));

    Tool* given = newTool();
    for (int code : {0, 10, 11, 1, 77}) {
        SCOPED_TRACE(code);
        ToolView& axis = boxView(ToolViewAxis);
        axis.ReceiveSimpleTool(code, false, given, mat34());
        EXPECT_EQ(axis.activeTool, given);
    }
}

// A preview transform that differs from the view's adds the transform step, and one undo takes
// the mode, the tool and the transform back together.
TEST_F(ToolViewSimpleToolsTest, OneUndoRevertsModeToolAndTransform)
{
    ToolView& box = boxView(ToolViewTool);
    const mat34 turned = toMat34(dmat3{{0, 0, 1, 0, 1, 0, -1, 0, 0}});
    box.ReceiveSimpleTool(20, false, nullptr, turned);
    EXPECT_EQ(lastGroupMembers().back(), "Set Active Tool Transform");
    EXPECT_TRUE(mat34Equal(box.storedMatrix(), turned));
    history.moveTo(history.index - 1);
    EXPECT_EQ(box.activeTool, nullptr);
    EXPECT_EQ(creationMode, 0);
    EXPECT_TRUE(mat34Equal(box.storedMatrix(), mat34()));
}

// The gear locks the brush size from any box.
TEST_F(ToolViewSimpleToolsTest, TheGearLocksTheBrushSizeOnAnyBox)
{
    QSignalSpy locks(&Communicate::instance(), &Communicate::LockBrushSize);
    for (int32_t kind : {ToolViewTool, ToolViewItem, ToolViewSection})
        boxView(kind).ReceiveSimpleTool(21, false, nullptr, mat34());
    EXPECT_EQ(locks.count(), 3);
    boxView(ToolViewTool).ReceiveSimpleTool(13, false, nullptr, mat34());
    EXPECT_EQ(locks.count(), 3);
}

} // namespace
} // namespace tav::test
