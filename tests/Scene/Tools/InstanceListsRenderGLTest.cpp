// The instance lists drawn on the real context: the ids, draw numbers, matrices and trailing values
// each entry is drawn with (groups on and off), the frame uniforms a program receives when it
// becomes current, the curve programs' hold on the normals, the box outlines, and the state every
// draw leaves behind.

#include "Scene/Tools/Tools.h"

#include "Animation/AnimationTime.h"
#include "Math/TransformFixtures.h"
#include "OpenGL/Device/ObjectIdFlags.h"
#include "Scene/SceneFixtures.h"
#include "Scene/Tools/InstanceRenderFixtures.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// Declares the frame uniforms, so that their values can be read back.
const char* const framedProgramText =
    "#define VERTEX_SHADER\nvoid main() { gl_Position = vec4(0.0); }\n"
    "#define FRAGMENT_SHADER\nout vec4 colour;\nuniform float iGlobalTime;\nuniform vec4 iMouse[3];\n"
    "uniform vec2 iResolution;\nuniform mat4 iWorldToScreen;\nuniform mat3 iScreenToWorldRotation;\n"
    "void main() { colour = vec4(iGlobalTime) + iMouse[0] + iMouse[2] + vec4(iResolution, 0.0, 0.0)"
    " + iWorldToScreen[3]"
    " + vec4(iScreenToWorldRotation[1], 0.0); }\n";

class InstanceListsRenderTest : public InstanceRenderTest {
protected:
    void SetUp() override
    {
        InstanceRenderTest::SetUp();
        program.text = framedProgramText;
        ASSERT_TRUE(program.compile());
        Rendering::instance().RenderStyle = Rendering::MATCAP;
    }

    // A tool under parent carrying a recording element drawn with `program`.
    Tool* addRecorded(Tool* parent, const mat34& transform = mat34())
    {
        auto* element = new DrawnElement();
        element->ownProgram = &program;
        return parent->addChild(new Tool(Shared<Element>(element), transform, mat34(), Material()));
    }
    static DrawnElement& recorder(Tool* tool) { return *static_cast<DrawnElement*>(tool->element()); }

    // The layers bound with the simple pass's targets, cleared.
    void bindLayers() { visual->clearLayers(); }

    Shader program;
};

// The root makes no row of its own: group 0 (its child 1), array 2 (children 3 with a segment value
// and 4 without), marked tools 5 and 6.
TEST_F(InstanceListsRenderTest, EachEntryIsDrawnWithTheIdAndValuesOfItsGroupOrItsOwn)
{
    Tool* group = root->addChild(newTool());
    Tool* inGroup = addRecorded(group, transform(rotationZ(0.3), dvec3(1, 2, 3)));
    auto* arrayElement = new DrawnElement();
    arrayElement->ownProgram = &program;
    Tool* array = root->addChild(new TypedTool(Tool::TypeArray, Shared<Element>(arrayElement)));
    array->pivot = transform(dmat3(), dvec3(0, 0, 5));
    Tool* copy = addRecorded(array);
    Tool* original = addRecorded(array);
    Tool* active = addRecorded(root.get());
    active->flags |= Tool::FlagActiveMark;
    Tool* hovered = addRecorded(root.get());
    hovered->flags |= Tool::FlagHoverMark | Tool::FlagActiveMark;
    rebuild();
    ASSERT_EQ(lists.size(), 7);
    lists.values[3] = 2; // the copy the array made for its segment 2

    struct Case {
        const char* name;
        Tool* tool;
        bool groups;
        std::array<int32_t, 3> idAndTrailing; // id, the two trailing values
    };
    const int32_t arrayElementId = arrayElement->id;
    const Case cases[] = {
        {"a group member with groups", inGroup, true, {1, -1, -1}},
        {"a group member without groups", inGroup, false, {2, -1, -1}},
        {"an array's copy with groups", copy, true, {3, 2, arrayElementId}},
        {"an array's copy without groups", copy, false, {4, 2, -1}},
        {"an array's own child", original, true, {5, -1, -1}},
        {"the array itself", array, true, {3, -1, -1}},
        {"a tool of the selection set", active, true, {6 | HIGHLIGHTED_ID, -1, -1}},
        {"a hovered tool", hovered, true, {7 | SELECTED_ID, -1, -1}},
    };
    for (bool groups : {true, false}) {
        bindLayers();
        Rendering::instance().ObjectIndex = 1;
        renderInstanceLists(lists, TRenderState(rtSIMPLE), groups, &Rendering::instance().ObjectIndex);
        EXPECT_EQ(Rendering::instance().ObjectIndex, 1 + 7) << "one per entry, the group's included";
        // The entries in map order, each given the draw number of its place.
        std::map<const Tool*, int32_t> drawNumbers;
        int32_t number = 1;
        for (const auto& [key, entry] : lists.maps[InstanceLists::Opaque])
            drawNumbers[entry.tool] = number++;
        for (const Case& c : cases) {
            if (c.groups != groups)
                continue;
            SCOPED_TRACE(c.name);
            const InstanceIds& ids = recorder(c.tool).ids;
            EXPECT_EQ(ids[0], c.idAndTrailing[0]);
            EXPECT_EQ(ids[1], drawNumbers[c.tool]);
            EXPECT_EQ(ids[2], c.idAndTrailing[1]);
            EXPECT_EQ(ids[3], c.idAndTrailing[2]);
        }
    }
    // Drawn with the piece's placement after the display matrix of the row.
    EXPECT_TRUE(recorder(inGroup).matrix == inGroup->displayMatrix(lists.parentMatrices[1]));
    EXPECT_TRUE(recorder(copy).matrix == copy->displayMatrix(lists.parentMatrices[3]));
    EXPECT_EQ(boundProgram(), 0);
    EXPECT_TRUE(normalBufferFullyWritable());
}

TEST_F(InstanceListsRenderTest, AProgramGetsTheFrameUniformsWhenItBecomesCurrent)
{
    addRecorded(root.get());
    rebuild();
    Rendering& rendering = Rendering::instance();
    rendering.frameUniforms.viewport = {640, 480};
    rendering.frameUniforms.iWorldToScreen[12] = 0.25f;
    rendering.frameUniforms.iScreenToWorldRotation[4] = -1.0f;
    rendering.MouseModifiers = 3;
    rendering.ShaderLayerPointer = vec2(0.5f, 0.75f);
    rendering.MousePosition = vec2(12.0f, 34.0f);
    rendering.BrushRadiusPixels = 10.0f;
    rendering.MouseDown = true;
    const double savedTime = animationTime;
    animationTime = 2.5;
    bindLayers();
    renderInstanceLists(lists, TRenderState(rtSIMPLE), true, &rendering.ObjectIndex);
    animationTime = savedTime;

    auto floats = [&](const char* name) {
        std::array<float, 16> v{};
        glGetUniformfv(program.ID, glGetUniformLocation(program.ID, name), v.data());
        return v;
    };
    EXPECT_FLOAT_EQ(floats("iGlobalTime")[0], 2.5f);
    EXPECT_EQ(floats("iResolution")[0], 640.0f);
    EXPECT_EQ(floats("iResolution")[1], 480.0f);
    EXPECT_EQ(floats("iWorldToScreen")[12], 0.25f);
    EXPECT_EQ(floats("iScreenToWorldRotation")[4], -1.0f);
    const std::array<float, 16> mouse = floats("iMouse[0]");
    EXPECT_EQ(mouse[0], 12.0f);
    EXPECT_EQ(mouse[1], 34.0f);
    EXPECT_EQ(mouse[3], -10.0f) << "the radius negated while the brush is down";
    const std::array<float, 16> pointer = floats("iMouse[2]");
    EXPECT_EQ(pointer[0], 0.5f);
    EXPECT_EQ(pointer[1], 0.75f);
    int32_t bits = 0;
    std::memcpy(&bits, &pointer[3], sizeof bits);
    EXPECT_EQ(bits, 3) << "the modifier bits as they are";
}

TEST_F(InstanceListsRenderTest, EmptyListsDrawNothingAndStillOpenTheNormalsAndUnbindThePrograms)
{
    bindLayers();
    glColorMaski(2, GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    ASSERT_TRUE(program.enable());
    int32_t drawNumber = 1;
    renderInstanceLists(lists, TRenderState(rtOPAQUE), true, &drawNumber);
    lists.renderMap2(TRenderState(rtOPAQUE), true, &drawNumber);
    lists.renderMap3(TRenderState(rtOVERLAY), true, &drawNumber);
    lists.renderMap4(TRenderState(rtOVERLAY), true, &drawNumber);
    EXPECT_EQ(drawNumber, 1);
    EXPECT_EQ(boundProgram(), 0);
    EXPECT_EQ(Shader::CURRENT, nullptr);
    EXPECT_TRUE(normalBufferFullyWritable());
}

// A curve drawn first, then two cubes: the curve program writes the render flags of the normal
// target but keeps its normal; the cubes after it write their normals again.
TEST_F(InstanceListsRenderTest, CurveProgramsWriteOnlyTheRenderFlagsOfTheNormals)
{
    // Its three points make one triangle over columns 7 .. 16 from row 29 up.
    auto* curve = new SegmentCurve({vec3(-1.0f, -0.1f, 0.0f), vec3(-0.5f, -0.1f, 0.0f), vec3(-1.0f, 0.5f, 0.0f)});
    root->addChild(new Tool(Shared<Element>(curve), mat34(), mat34(), Material()));
    addCube(cubeOver(-0.75, -0.75, -0.25, -0.25));
    addCube(cubeOver(0.25, 0.25, 0.75, 0.75));
    rebuild();
    bindLayers();
    GLLayer& layer = *visual->Layers;
    Rendering::instance().ObjectIndex = 1;
    renderInstanceLists(lists, TRenderState(rtSIMPLE), true, &Rendering::instance().ObjectIndex);
    saveTarget(layer, layer.Normal, "curve");
    int curvePixels = 0;
    for (int y = 0; y < SIZE; ++y) {
        if (ids(layer, layer.ObjectItemsElement, 10, y)[0] != 1)
            continue;
        ++curvePixels;
        const std::array<float, 4> n = texel(layer, layer.Normal, 10, y);
        EXPECT_EQ(n[0], 0.0f) << y;
        EXPECT_EQ(n[1], 0.0f) << y;
        EXPECT_EQ(n[2], 0.0f) << y;
        EXPECT_NE(n[3], 0.0f) << "its render flags at " << y;
    }
    EXPECT_GT(curvePixels, 0) << "the curve (row 0) crosses column 10";
    for (const auto& [x, y] : {std::pair{20, 20}, std::pair{45, 45}})
        EXPECT_NEAR(texel(layer, layer.Normal, x, y)[2], 1.0f, 1e-3f) << "a cube's normal at " << x;
    EXPECT_TRUE(normalBufferFullyWritable());
}

// With ShowOBB the outlines follow the opaque entries: a group's box (0.2 wide about the origin,
// without element) and the cube's, grown by 1 %; they mark the stencil and the render flags only.
TEST_F(InstanceListsRenderTest, BoxOutlinesOfEveryEntryWithShowOBB)
{
    root->addChild(newTool());
    addCube(cubeOver(-0.75, -0.75, -0.25, -0.25));
    rebuild();
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "not shown");
        Rendering::instance().ShowOBB = shown;
        bindLayers();
        GLLayer& layer = *visual->Layers;
        Rendering::instance().ObjectIndex = 1;
        renderInstanceLists(lists, TRenderState(rtSIMPLE), true, &Rendering::instance().ObjectIndex);
        EXPECT_EQ(Rendering::instance().ObjectIndex, shown ? 5 : 3) << "the outlines count as draws";
        // The group's box spans pixels 29.4 .. 34.6: its right edge is a line in column 34.
        const std::vector<uint8_t> marks = stencil(layer);
        int onEdge = 0;
        for (int y = 30; y <= 34; ++y)
            if (ids(layer, layer.ObjectItemsElement, 34, y)[0] == 1 && marks[size_t(y * SIZE + 34)] == 1)
                ++onEdge;
        EXPECT_EQ(onEdge > 0, shown);
        if (shown) {
            saveTarget(layer, layer.Normal, "outlines");
            const std::array<float, 4> n = texel(layer, layer.Normal, 34, 32);
            EXPECT_EQ(n[2], 0.0f) << "no normal written";
            EXPECT_NE(n[3], 0.0f) << "the render flags";
            EXPECT_EQ(ids(layer, layer.ObjectItemsElement, 32, 32)[0], 0) << "inside the outline";
        }
        EXPECT_EQ(boundProgram(), 0);
        EXPECT_TRUE(normalBufferFullyWritable());
    }
}

// A tool that stands for its group (an SDF root) answers the group's box while groups are
// selected as one: the outlines ask each tool with the group option of the pass.
TEST_F(InstanceListsRenderTest, BoxOutlinesAskForTheBoxWithTheGroupOption)
{
    struct GroupBoxTool : Tool {
        using Tool::Tool;
        Box boundingBox(bool wholeGroup = false) override
        {
            askedWithGroups.push_back(wholeGroup);
            return Tool::boundingBox(wholeGroup);
        }
        std::vector<bool> askedWithGroups;
    };
    auto* tool = static_cast<GroupBoxTool*>(root->addChild(new GroupBoxTool(Shared<Element>(), mat34(), mat34(), Material())));
    rebuild();
    Rendering::instance().ShowOBB = true;
    bindLayers();
    for (bool groups : {true, false})
        renderInstanceLists(lists, TRenderState(rtSIMPLE), groups, &Rendering::instance().ObjectIndex);
    EXPECT_EQ(tool->askedWithGroups, (std::vector<bool>{true, false}));
}

// A square has no thickness, yet its outline is drawn: the margin makes its box non-empty. The
// square ends at pixel 51.2, its outline (1.5 % further out) runs through column 51.
TEST_F(InstanceListsRenderTest, AFlatBoxIsStillOutlined)
{
    addSquare(cubeOver(-0.75, -0.75, 0.75, 0.75));
    rebuild();
    Rendering::instance().ShowOBB = true;
    bindLayers();
    GLLayer& layer = *visual->Layers;
    renderInstanceLists(lists, TRenderState(rtSIMPLE), true, &Rendering::instance().ObjectIndex);
    EXPECT_EQ(ids(layer, layer.ObjectItemsElement, 50, 32)[0], 1) << "the square";
    int outline = 0;
    for (int y = 13; y <= 50; ++y)
        outline += ids(layer, layer.ObjectItemsElement, 51, y)[0] == 1;
    EXPECT_GT(outline, 30) << "its right edge";
}

} // namespace
} // namespace tav::test
