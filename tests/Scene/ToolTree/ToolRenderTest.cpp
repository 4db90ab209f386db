// The program a tool draws its element with, the pass and material its element receives, and the
// element operations the tool hands over.

#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/SceneFixtures.h"
#include "Support/ElementDoubles.h"

#include <memory>

namespace tav::test {
namespace {

// Each test starts with no current program, object shaders on and the MATCAP style, and restores
// what it changes of the render settings.
class ToolRenderTest : public SceneTest {
protected:
    void SetUp() override
    {
        // The current shader, the switch and the style are globals that outlive a test, so they
        // are set after the base set-up and not taken as found.
        SceneTest::SetUp();
        Shader::CURRENT = nullptr;
        ObjectShadersActive = true;
        rendering.RenderStyle = Rendering::MATCAP;
    }
    void TearDown() override
    {
        // Puts back fixed values, not ones saved in SetUp. GlowValue is reset here but not in
        // SetUp, so a test that changes a further render setting has to restore it here as well.
        ObjectShadersActive = true;
        rendering.RenderStyle = Rendering::MATCAP;
        rendering.GlowValue = 128.0f;
        SceneTest::TearDown();
    }

    // A tool of the type under the root carrying a new element of the kind.
    Tool* toolWith(int32_t type, DrawnElement*& element, int kind = ElementKindMesh)
    {
        // The tool holds the element through a Shared reference, so the pointer handed back is
        // borrowed: it may be used while the tool exists and must not be deleted by the test.
        Tool* tool = root->addChild(new TypedTool(type, Shared<Element>(new DrawnElement(kind))));
        element = static_cast<DrawnElement*>(tool->element());
        return tool;
    }

    // The object shader enabled, with a compiled program for the current render style.
    Shader* giveObjectShader(Tool& tool, bool compiled = true)
    {
        // No source is compiled; the flag is set by hand, which lets a case stand for a variant
        // that failed. The Shared reference in the programs table owns the shader, and the
        // returned pointer serves for comparison.
        auto* program = new Shader();
        program->compiled = compiled;
        tool.objectShader.enabled = true;
        // The key is the style at the time of the call, so a second call after a style change adds
        // a program beside the first.
        tool.objectShader.programs[rendering.RenderStyle] = Shared<Shader>(program);
        return program;
    }

    Rendering& rendering = Rendering::instance();
};

// One row of the choice table. The last member is the expected outcome and drives four checks: the
// returned program, objectShaderActive, hasObjectShader and the number of times the element was
// asked.
struct ChoiceCase {
    std::string name;
    int32_t toolType;
    int elementKind;
    bool enabled;
    bool compiled;
    bool objectShadersOn;
    bool alwaysOn;
    bool objectProgram; // else the element's own
};

// The object program is chosen when several conditions hold together: a suitable tool type, a
// suitable element kind, the shader enabled, its variant compiled, and either the global switch or
// alwaysOn. The rows that expect the element's own program each break one of them. With the switch
// off and alwaysOn false the element's program is used; the last row differs from that in alwaysOn
// alone and gets the object program.
TEST_F(ToolRenderTest, ProgramChoicePerToolAndElementKind)
{
    const std::vector<ChoiceCase> cases = {
        {"simple, mesh", Tool::TypeSimple, ElementKindMesh, true, true, true, false, true},
        {"gear, tube", Tool::TypeGear, ElementKindTube, true, true, true, false, true},
        {"SDF tool, revolution", Tool::TypeSDFTool, ElementKindRevoluton, true, true, true, false, true},
        {"SDF map tool, solid tube", Tool::TypeSDFMapTool, ElementKindSolidTube, true, true, true, false, true},
        {"simple, curve", Tool::TypeSimple, ElementKindCurve, true, true, true, false, true},
        {"simple, U-spline", Tool::TypeSimple, ElementKindUSpline, true, true, true, false, true},
        {"simple, sprite", Tool::TypeSimple, ElementKindSprite, true, true, true, false, false},
        {"simple, simulated cloth", Tool::TypeSimple, ElementKindSimCloth, true, true, true, false, false},
        {"bone, mesh", Tool::TypeBone, ElementKindMesh, true, true, true, false, false},
        {"constraint, mesh", Tool::TypeConstraint, ElementKindMesh, true, true, true, false, false},
        {"rigid body, mesh", Tool::TypeRigidBody, ElementKindMesh, true, true, true, false, false},
        {"array, mesh", Tool::TypeArray, ElementKindMesh, true, true, true, false, false},
        {"not enabled", Tool::TypeSimple, ElementKindMesh, false, true, true, false, false},
        {"variant failed to compile", Tool::TypeSimple, ElementKindMesh, true, false, true, false, false},
        {"object shaders off", Tool::TypeSimple, ElementKindMesh, true, true, false, false, false},
        {"off, but this one always on", Tool::TypeSimple, ElementKindMesh, true, true, false, true, true},
    };
    for (const ChoiceCase& c : cases) {
        DrawnElement* element = nullptr;
        Tool* tool = toolWith(c.toolType, element, c.elementKind);
        // The test owns this program and deletes it at the end of the case. The object program
        // belongs to the tool and must not be deleted here.
        auto* own = new Shader();
        element->ownProgram = own;
        Shader* objectProgram = giveObjectShader(*tool, c.compiled);
        // Has to follow giveObjectShader, which sets enabled to true; set earlier, the "not
        // enabled" row would run with the shader enabled.
        tool->objectShader.enabled = c.enabled;
        tool->objectShader.alwaysOn = c.alwaysOn;
        ObjectShadersActive = c.objectShadersOn;

        // selectShader comes first because objectShaderActive is a result of that call. The
        // element notes a pass when it is asked for a program, so an empty list shows that it was
        // passed over and one entry shows the fallback.
        EXPECT_EQ(tool->selectShader(element, TRenderState(rtSIMPLE)), c.objectProgram ? objectProgram : own) << c.name;
        EXPECT_EQ(tool->objectShaderActive, c.objectProgram) << c.name;
        EXPECT_EQ(tool->hasObjectShader(), c.objectProgram) << c.name;
        EXPECT_EQ(element->passes.size(), c.objectProgram ? 0u : 1u)
            << c.name << ": the element is asked only as fallback";
        delete own;
        delete tool;
    }
}

TEST_F(ToolRenderTest, TheObjectProgramIsTheOneOfTheCurrentRenderStyle)
{
    // The first program is stored under MATCAP. After the switch to PBR the lookup finds nothing
    // and falls back to the element, which has no program of its own here, so the result is null.
    DrawnElement* element = nullptr;
    Tool* tool = toolWith(Tool::TypeSimple, element);
    element->dataType = 2;
    giveObjectShader(*tool);
    rendering.RenderStyle = Rendering::PBR;
    EXPECT_EQ(tool->selectShader(element, TRenderState(rtOPAQUE)), nullptr) << "built for MATCAP only";
    EXPECT_FALSE(tool->objectShaderActive);
    // The data type is noted even though this lookup found no program.
    EXPECT_EQ(tool->objectShader.lastDataType, 2) << "the key carries the element's data type";
    Shader* pbr = giveObjectShader(*tool);
    EXPECT_EQ(tool->selectShader(element, TRenderState(rtOPAQUE)), pbr);
    // The call before left objectShaderActive true, so this also checks that a null element clears
    // it.
    EXPECT_EQ(tool->selectShader(nullptr, TRenderState(rtOPAQUE)), nullptr) << "no element, no program";
    EXPECT_FALSE(tool->objectShaderActive);
}

// Two-sided and flipped materials widen the pass once, whichever step hands it on.
TEST_F(ToolRenderTest, TheElementGetsThePassAsTheMaterialWidensIt)
{
    // The pass starts as not two-sided but flipped. The material's two-sided flag turns the first
    // on, while its flipped flag inverts the second, from true to false. If the flip were applied
    // twice on the way, it would come back as true.
    DrawnElement* element = nullptr;
    Tool* tool = toolWith(Tool::TypeSimple, element);
    const TRenderState pass(3, false, true, true);

    tool->material.flags = Material::FlagTwoSided | Material::FlagFlipped;
    tool->selectShader(element, pass);
    tool->render(element, pass, mat34(), mat34(), {});
    tool->material.flags = 0;
    tool->selectShader(element, pass);

    // The first selectShader adds one pass, render adds two and the last selectShader adds one.
    // The first three were made with the material flags set, the fourth with none, so that one
    // shows the pass unchanged.
    ASSERT_EQ(element->passes.size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(element->passes[i].kind, 3);
        EXPECT_TRUE(element->passes[i].twoSided) << i;
        EXPECT_FALSE(element->passes[i].flipped) << i;
        EXPECT_TRUE(element->passes[i].markBackFaces) << "passed through";
    }
    EXPECT_FALSE(element->passes[3].twoSided);
    EXPECT_TRUE(element->passes[3].flipped);
}

// Colour, light and alpha are in the material's stored units, whose top value is 8191. The same
// number goes into all three channels, so one expected colour is enough for a row.
struct ColourModeCase {
    std::string name;
    uint32_t flags;
    int colour, light, alpha;
    float glow;
    int expectedColour, expectedAlpha;
};

// Emissive adds light times glow to the colour and stops at the top value: 100 + 64 * 128 = 8292
// is held at 8191, while 1024 + 4096 * 1 = 5120 fits. Additive ignores the light: in the row with
// both flags the colour ends at 4096, where the emissive sum would have reached 8191. The last row
// has light but no flag, and its colour stays 1234.
TEST_F(ToolRenderTest, TheColourModesChangeTheMaterialTheElementDrawsWith)
{
    const std::vector<ColourModeCase> cases = {
        {"additive, half alpha", Material::FlagAdd, 0, 0, 4096, 128.0f, 4096, 6144},
        {"additive, full alpha", Material::FlagAdd, 4096, 0, 8191, 128.0f, 4096, 8191},
        {"emissive, glow 128", Material::FlagEmissive, 100, 64, 5000, 128.0f, 8191, 5000},
        {"emissive, glow 1", Material::FlagEmissive, 1024, 4096, 5000, 1.0f, 5120, 5000},
        {"both: additive only", Material::FlagAdd | Material::FlagEmissive, 0, 4096, 4096, 128.0f, 4096, 6144},
        {"neither", 0, 1234, 4096, 5000, 128.0f, 1234, 5000},
    };
    for (const ColourModeCase& c : cases) {
        DrawnElement* element = nullptr;
        Tool* tool = toolWith(Tool::TypeSimple, element);
        tool->material.setColorBits(c.colour, c.colour, c.colour, c.alpha);
        tool->material.setLightBits(c.light, c.light, c.light, 77);
        tool->material.flags = c.flags;
        rendering.GlowValue = c.glow;
        // Copied after the last change to the material and just before the draw, so a difference
        // afterwards can come from render alone.
        const Material before = tool->material;
        tool->render(element, TRenderState(rtOPAQUE), mat34(), mat34(), {});
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(element->material.colorBits(i), c.expectedColour) << c.name << " channel " << i;
        EXPECT_EQ(element->material.alpha(), c.expectedAlpha) << c.name;
        EXPECT_EQ(element->material.lightBits(0), c.light) << c.name << ": light kept";
        EXPECT_EQ(element->material.roughness(), before.roughness()) << c.name << ": other bits kept";
        EXPECT_EQ(tool->material, before) << c.name << ": the tool's own material stays";
        delete tool;
    }
}

TEST_F(ToolRenderTest, RenderDrawsWithTheProductOfItsMatricesAndTheLocalTime)
{
    // The local time is speed * time + delay: 2 * 1.5 + 0.25 = 3.25. Adding the delay before
    // scaling would give 3.5. A moves and B scales along x, and these two do not commute, so a
    // product taken in the wrong order fails the comparison.
    DrawnElement* element = nullptr;
    Tool* tool = toolWith(Tool::TypeSimple, element);
    tool->speed = 2.0;
    tool->time = 1.5;
    tool->delay = 0.25;
    mat34 A, B;
    A.setTranslation(dvec3(1, 0, 0));
    B.m[0] = 2.0;
    const InstanceIds ids = {4, 5, 6, 7};
    tool->render(element, TRenderState(rtOPAQUE), A, B, ids);
    EXPECT_EQ(element->calls, (std::vector<std::string>{"beginRender", "render", "endRender"}));
    EXPECT_EQ(element->matrix, composeTransforms(A, B));
    EXPECT_EQ(element->ids, ids);
    EXPECT_EQ(element->time, 3.25f);

    // With the object shader: instanced, with the tool's material as it is.
    DrawnElement* shaded = nullptr;
    // FlagAdd is set because the plain path would change the colours for it; the equal material at
    // the end shows that the object shader path leaves them alone. selectShader has to run before
    // render, since it makes the choice that the draw follows.
    Tool* withShader = toolWith(Tool::TypeSimple, shaded);
    withShader->material.flags = Material::FlagAdd;
    withShader->objectShader.instances = 3;
    giveObjectShader(*withShader);
    ASSERT_NE(withShader->selectShader(shaded, TRenderState(rtOPAQUE)), nullptr);
    withShader->render(shaded, TRenderState(rtOPAQUE), A, B, ids);
    EXPECT_EQ(shaded->calls, (std::vector<std::string>{"beginRender object", "renderInstanced 3", "endRender object"}));
    EXPECT_EQ(shaded->material, withShader->material);
}

TEST_F(ToolRenderTest, NothingIsDrawnForAGroupOrWhenTheElementCannotBegin)
{
    // The group holds no element, so one is passed in from outside to show that the hooks go by
    // what the tool carries and not by the argument.
    DrawnElement element;
    Tool* group = addToRoot();
    group->render(&element, TRenderState(rtOPAQUE), mat34(), mat34(), {});
    group->buildElement(&element);
    group->drawElementExtra(mat34(), 1);
    EXPECT_TRUE(element.calls.empty()) << "a group asks nothing of the element";
    EXPECT_EQ(group->selectShader(nullptr, TRenderState(rtOPAQUE)), nullptr);

    DrawnElement* refusing = nullptr;
    Tool* tool = toolWith(Tool::TypeSimple, refusing);
    // Makes beginRender refuse. The draw then ends at once: neither render nor endRender may
    // follow, yet the list of GL objects must still be emptied, or it would grow with each refused
    // frame.
    refusing->buildsBuffers = false;
    std::vector<std::string> journal;
    CountingAtom texture("texture", journal);
    refusing->glObjects.add(&texture);
    tool->render(refusing, TRenderState(rtOPAQUE), mat34(), mat34(), {});
    EXPECT_EQ(refusing->calls, (std::vector<std::string>{"beginRender"}));
    EXPECT_TRUE(refusing->glObjects.objects.empty()) << "what was handed over does not pile up";
}

TEST_F(ToolRenderTest, TheOtherHooksHandOverToTheElement)
{
    // The tool and its parent are moved along different axes, so passing on just one of the two
    // transforms would not match displayMatrix. The three queries and the refused overlay leave no
    // entry in calls, which is why the list holds three names.
    DrawnElement* element = nullptr;
    Tool* tool = toolWith(Tool::TypeSimple, element);
    tool->transform.setTranslation(dvec3(0, 3, 0));
    mat34 parent;
    parent.setTranslation(dvec3(1, 0, 0));
    tool->buildElement(element);
    tool->drawElementExtra(parent, 9);
    EXPECT_EQ(element->matrix, tool->displayMatrix(parent));
    EXPECT_TRUE(tool->elementBufferQuery());
    EXPECT_FALSE(tool->hasCurveOverlay());
    EXPECT_FALSE(tool->drawCurveOverlay(parent, {1, 2, 3, 4})) << "no axis curve";
    tool->resetElementTemporary();
    EXPECT_EQ(element->calls, (std::vector<std::string>{"rebuildIfNeeded", "drawExtra 9", "releaseTemporary"}));

    element->axisCurve = true;
    EXPECT_TRUE(tool->hasCurveOverlay());
    // A tool without an element has to answer false to the queries and return from the reset
    // without touching an element.
    Tool* empty = addToRoot();
    EXPECT_FALSE(empty->elementBufferQuery());
    EXPECT_FALSE(empty->hasCurveOverlay());
    EXPECT_FALSE(empty->drawCurveOverlay(parent, {1, 2, 3, 4}));
    empty->resetElementTemporary();
}

} // namespace
} // namespace tav::test
