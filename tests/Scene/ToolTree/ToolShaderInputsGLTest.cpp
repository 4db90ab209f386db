// What a tool binds for its object shader on the real context: the channel textures the program
// samples, each sampler set to its texture's unit, the rotation uniform; and its curve overlay.

#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Support/ElementDoubles.h"
#include "Support/GLTest.h"

#include <memory>

namespace tav::test {
namespace {

// One text holds both stages, each after its define. Both samplers and the vector feed the output
// colour because a GLSL compiler may remove a uniform that has no effect, and its location would
// then be -1.
const char* const samplerProgramText = "#define VERTEX_SHADER\nvoid main() { gl_Position = vec4(0.0); }\n"
                                       "#define FRAGMENT_SHADER\nout vec4 colour;\nuniform sampler2D iTex0;\n"
                                       "uniform sampler2D iTex3;\nuniform vec4 iRotationAxisMultiplier;\n"
                                       "void main() { colour = texture(iTex0, vec2(0.0)) + texture(iTex3, vec2(0.0))"
                                       " + iRotationAxisMultiplier; }\n";

Shared<Texture> smallTexture()
{
    return Shared<Texture>(new Texture2D(2, 2, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE, GL_NEAREST));
}

class ToolShaderInputsTest : public ElementCountFixture<GLTest> {
protected:
    void SetUp() override
    {
        ElementCountFixture<GLTest>::SetUp();
        // Taken before the root and the tool exist, so that TearDown can compare against it once
        // they are gone.
        toolsAtStart = Tool::COUNT;
        Shader::CURRENT = nullptr;
        Shader::CURRENT_ID = 0;
        glUseProgram(0);
        gNextTextureUnit = 0;
        root = std::make_unique<Root>();
        element = new DrawnElement(1);
        tool = root->addChild(new Tool(Shared<Element>(element), mat34(), mat34(), Material()));
    }
    void TearDown() override
    {
        // The tools go first, while the context is still there and before the count is compared.
        // The element and the object shader's programs and textures are held by the tool and go
        // with it.
        root.reset();
        Shader::CURRENT = nullptr;
        Shader::CURRENT_ID = 0;
        glUseProgram(0);
        EXPECT_EQ(Tool::COUNT, toolsAtStart);
        ElementCountFixture<GLTest>::TearDown();
    }

    int toolsAtStart = 0;
    std::unique_ptr<Root> root;
    DrawnElement* element = nullptr;
    Tool* tool = nullptr;
};

TEST_F(ToolShaderInputsTest, SamplersGetTheUnitsOfTheChannelsTheProgramUses)
{
    auto* program = new Shader();
    program->text = samplerProgramText;
    ASSERT_TRUE(program->compile());
    tool->objectShader.enabled = true;
    // Stored under the current style, since selectShader looks there.
    tool->objectShader.programs[Rendering::instance().RenderStyle] = Shared<Shader>(program);
    // Channel 5 holds a texture the program does not sample.
    for (int channel : {0, 3, 5})
        tool->objectShader.channels[size_t(channel)] = smallTexture();
    tool->rotationConstraint = vec3(0, 0, 1);
    tool->rotationMultiplier = 2.0f;

    // The order matters: selectShader makes the choice, enable puts the program in use, and render
    // then sets its uniforms, which OpenGL writes to the program in use.
    ASSERT_EQ(tool->selectShader(element, TRenderState(rtSIMPLE)), program);
    ASSERT_TRUE(program->enable());
    tool->render(element, TRenderState(rtSIMPLE), mat34(), mat34(), {});

    // Three channels hold textures but two are sampled, so the element sees two objects while
    // drawing and an empty list afterwards.
    EXPECT_EQ(element->objectsAtDraw, 2u) << "only the sampled channels are bound";
    EXPECT_TRUE(element->glObjects.objects.empty()) << "released after the draw";
    const Texture* first = tool->objectShader.channels[0].object;
    const Texture* fourth = tool->objectShader.channels[3].object;
    // Read back from the program, so the checks see what OpenGL holds. Both start at -1: if
    // neither query wrote a value, the check that they differ would fail.
    GLint unit0 = -1, unit3 = -1;
    glGetUniformiv(program->ID, glGetUniformLocation(program->ID, "iTex0"), &unit0);
    glGetUniformiv(program->ID, glGetUniformLocation(program->ID, "iTex3"), &unit3);
    EXPECT_EQ(unit0, first->boundUnit);
    EXPECT_EQ(unit3, fourth->boundUnit);
    EXPECT_NE(unit0, unit3);
    EXPECT_EQ(tool->objectShader.channels[5].object->compiled, false) << "never bound";
    GLfloat axis[4] = {};
    glGetUniformfv(program->ID, glGetUniformLocation(program->ID, "iRotationAxisMultiplier"), axis);
    // The axis fills x, y and z and the multiplier goes into w: axis (0, 0, 1) with 2 arrives as
    // (0, 0, 1, 2).
    EXPECT_EQ(vec4(axis[0], axis[1], axis[2], axis[3]), vec4(0, 0, 1, 2));
    EXPECT_EQ(gNextTextureUnit, 0) << "units given back";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ToolShaderInputsTest, TheCurveOverlayDrawsWithTheCurveColourProgram)
{
    Shader curveColour;
    curveColour.text = samplerProgramText;
    ShaderManager& shaders = ShaderManager::instance();
    Shader* const saved = shaders.ShaderCurveColor;
    // The manager is shared and curveColour lives on the stack, so the saved pointer has to be put
    // back before the test ends. Shader::CURRENT still points at it then, and TearDown resets
    // that.
    shaders.ShaderCurveColor = &curveColour;
    element->axisCurve = true;
    mat34 parent;
    parent.setTranslation(dvec3(0, 0, 5));
    EXPECT_TRUE(tool->drawCurveOverlay(parent, {9, 8, 7, 6}));
    EXPECT_EQ(Shader::CURRENT, &curveColour);
    // The first of the four ids, 9, is the one that reaches the curve draw.
    EXPECT_EQ(element->calls.back(), "drawCurve 9");
    EXPECT_EQ(element->matrix, tool->displayMatrix(parent));
    shaders.ShaderCurveColor = saved;
}

} // namespace
} // namespace tav::test
