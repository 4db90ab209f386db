// The snake's skinning through the shipped GLSL includes agrees with the CPU function that bake and
// explode use: a vertex program built from the includes bends item points along real bone
// textures, and transform feedback reads the bent points back; the snake then draws its item's
// element with the element's snake program, and with its object shader's skinning variant under
// user code that bends with the variant's bone fetch and skin step, every instance where the CPU
// bending puts it.

#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Elements/ElementDrawFixtures.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/Array/Snake.h"
#include "OpenGL/Shaders/Shader.h"
#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Tools/Array/Array.h"
#include "Scene/Tools/Array/SnakeSkin.h"
#include "Support/GLTest.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// Compares the snake's bending on the GPU with skinSnakePoint on the CPU at two levels.
// SnakeSkinTest fills a SnakeSkin per case, hands its layout, item matrices and bone texture to
// this program as uniforms, captures vBent and compares it point by point. SnakeDrawTest draws a
// whole snake into a GBuffer and reads pixels at columns computed from the CPU result. In the
// first, the axis's frames and frame texture must be up to date before anything reads them.
const char* const SKINNING_PROGRAM = "#define VERTEX_SHADER\n"
                                     "#include \":/shaders/Include/SnakeUtils.h\"\n"
                                     "#include \":/shaders/Include/SnakeCode.h\"\n"
                                     "layout(location = 0) in vec3 Position;\n"
                                     "out vec3 vBent;\n"
                                     "void main()\n"
                                     "{\n"
                                     "    vec3 normal;\n"
                                     "    snakeSkin(Position, vec3(0.0, 0.0, 1.0), gl_InstanceID, vBent, normal);\n"
                                     "}\n";

// Points on an ellipse with radii 3 and 2 that climbs 0.3 per point, so the bones turn about more
// than one axis. A closed axis divides the full turn by n, which keeps the last point off the
// first: 8 points lie 45 degrees apart. The climb is not undone at the wrap, so the closing
// interval of 8 points drops by 2.1. Widths cycle through 1.0, 1.1 and 1.2.
std::unique_ptr<Curve> bentAxis(int n, bool closed)
{
    std::vector<vec3> points;
    for (int i = 0; i < n; ++i) {
        const double a = (closed ? 6.283185307179586 : 2.5) * i / n;
        points.emplace_back(float(3 * std::cos(a)), float(2 * std::sin(a)), float(0.3 * i));
    }
    std::vector<float> widths;
    for (int i = 0; i < n; ++i)
        widths.push_back(1.0f + 0.1f * float(i % 3));
    return std::make_unique<Curve>(points, widths, std::vector<bool>(), closed);
}

// Item points across the slot and beyond it, off the axis in X and Y.
std::vector<vec3> itemPoints()
{
    // Z runs from -0.6 to 0.6 while a slot covers -0.5 to 0.5. The points outside reach into the
    // neighbouring interval, or past the ends of an open axis, where the bone index has to be
    // clamped.
    std::vector<vec3> points;
    for (int i = 0; i <= 10; ++i)
        points.emplace_back(0.2f * float(i % 3) - 0.2f, 0.1f * float(i % 2), -0.6f + 0.12f * float(i));
    return points;
}

class SnakeSkinTest : public GLTest {
protected:
    // Every item point of every drawn instance bent by the program, instance after instance.
    std::vector<vec3> bentOnTheGPU(Curve& axis, const SnakeSkin& skin, const std::vector<vec3>& points)
    {
        Shader program;
        program.text = SKINNING_PROGRAM;
        EXPECT_TRUE(program.compile());
        EXPECT_TRUE(program.enable());
        // The texture must hold the current frames before it is bound; the unit it gets is what
        // the sampler uniform needs further down.
        EXPECT_TRUE(axis.updateFrameTexture());
        const int unit = axis.frameTexture->bindUnit();
        EXPECT_GE(unit, 0);
        const SnakeInstances& layout = skin.instances;
        Shader::setUniform("Closed", layout.closed ? 1 : 0);
        Shader::setUniform("BonesMax", layout.lastBone);
        Shader::setUniform("BonesMatrices", unit);
        Shader::setUniform("InstancesMul", layout.multiplier);
        Shader::setUniform("Detail", layout.detail);
        // One upload of both matrices, read from the first one's storage on: index 0 serves even
        // instances, index 1 odd ones.
        Shader::setUniformMatrix4x3("ItemMatrix", skin.itemMatrices[0].m, 2);
        // The program computes a normal but keeps it in a local variable, so these matrices have
        // no part in the compared output.
        const mat3 normals[2];
        Shader::setUniformMatrix3("ItemNormalMatrix", normals[0].m, 2);

        GLuint vertexArray = 0, buffers[2] = {0, 0};
        glGenVertexArrays(1, &vertexArray);
        glBindVertexArray(vertexArray);
        glGenBuffers(2, buffers);
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(points.size() * sizeof(vec3)), points.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
        // One output point per input point and instance: 11 item points over 9 instances need 99.
        std::vector<vec3> bent(points.size() * size_t(layout.drawn));
        // Binding to the indexed point also binds the general target, so the glBufferData call
        // after it sizes this same buffer. The storage has to exist before feedback begins.
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, buffers[1]);
        glBufferData(GL_TRANSFORM_FEEDBACK_BUFFER, GLsizeiptr(bent.size() * sizeof(vec3)), nullptr, GL_STATIC_READ);
        // Only the captured vertices matter, so nothing is rasterized and no framebuffer is
        // touched. The feedback mode has to match the points drawn.
        glEnable(GL_RASTERIZER_DISCARD);
        glBeginTransformFeedback(GL_POINTS);
        glDrawArraysInstanced(GL_POINTS, 0, GLsizei(points.size()), layout.drawn);
        glEndTransformFeedback();
        glDisable(GL_RASTERIZER_DISCARD);
        // Reading the buffer waits for the draw to finish, so no separate sync is needed. It must
        // come after glEndTransformFeedback.
        glGetBufferSubData(GL_TRANSFORM_FEEDBACK_BUFFER, 0, GLsizeiptr(bent.size() * sizeof(vec3)), bent.data());
        glBindBufferBase(GL_TRANSFORM_FEEDBACK_BUFFER, 0, 0);
        glBindVertexArray(0);
        glDeleteBuffers(2, buffers);
        glDeleteVertexArrays(1, &vertexArray);
        axis.frameTexture->disable();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        return bent;
    }
};

TEST_F(SnakeSkinTest, TheProgramBendsAsTheCPUDoes)
{
    // Each case varies one thing against the open axis with a slot per interval: the stretch, the
    // wrap, the stored count, the detail or the turn of odd instances. The stored 1 matters to no
    // mode but 2, where the 9 intervals are shared out among 3 instances.
    const struct {
        const char* what;
        int points;
        bool closed;
        uint8_t mode;
        int32_t stored;
        uint8_t kind;
        float detail;
    } cases[] = {
        {"stretched over 10 open points", 10, false, 0, 1, 0, 1.0f},
        {"a slot per interval of 10 open points", 10, false, 1, 1, 0, 1.0f},
        {"a closed 8 with the wrap", 8, true, 1, 1, 0, 1.0f},
        {"a stored count of 3", 10, false, 2, 3, 0, 1.0f},
        {"a u-curve's detail of 2", 10, false, 1, 1, 0, 2.0f},
        {"a chain's odd instances", 10, false, 1, 1, 1, 1.0f},
    };
    const std::vector<vec3> points = itemPoints();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Curve> axis = bentAxis(c.points, c.closed);
        ASSERT_TRUE(axis->updateFrames());
        SnakeSkin skin;
        skin.instances = snakeInstances(*axis, c.mode, c.stored);
        // Set after the layout is derived, because the layout itself comes with a detail of 1.
        skin.instances.detail = c.detail;
        // X and Y get different scales and offsets, so swapping them or losing the item matrix
        // changes the result. Z stays as it is, which keeps the points' place in the slot.
        const mat34 item = toMat34(diagonalMatrix3d(dvec3(0.9, 1.1, 1.0)), dvec3(0.05, -0.02, 0.0));
        skin.itemMatrices[0] = toMat34f(item);
        // The item matrix applies first and the alternate turn after it, so odd instances are
        // turned with their offset included.
        skin.itemMatrices[1] = toMat34f(composeTransforms(item, alternateMatrixOfKind(c.kind, mat34())));
        // The skin points at the axis's own frames and does not own them, so the axis has to
        // outlive it.
        skin.bones = &axis->pointFrames;

        const std::vector<vec3> bent = bentOnTheGPU(*axis, skin, points);
        for (int i = 0; i < skin.instances.drawn; ++i)
            for (size_t v = 0; v < points.size(); ++v) {
                const vec3 expected = skinSnakePoint(skin, points[v], i);
                // Feedback writes all points of instance 0, then those of instance 1: with 11
                // points, point 3 of instance 2 is entry 25.
                const vec3 actual = bent[size_t(i) * points.size() + v];
                for (int k = 0; k < 3; ++k)
                    ASSERT_NEAR(actual[k], expected[k], 1e-5) << "instance " << i << ", point " << v;
            }
    }
}

class SnakeDrawTest : public ElementDrawTest {
protected:
    SnakeDrawTest() : ElementDrawTest("snake-") {}

    // Three instances of a small cube along a straight axis, drawn by the snake's element program
    // or, with local code, by the snake's object shader: each lands where the CPU bends it, the
    // gaps between them stay empty.
    void expectInstancesWhereTheCPUBendsThem(const char* localCode, const char* name);
};

// The pixel column of x on the fixture's camera (0.8 of the view per unit).
int column(float x) { return int((0.8f * x + 1.0f) * 0.5f * float(GBuffer::SIZE)); }

// What an object shader's local code writes to bend the item as the snake program does, on an
// open axis without detail.
const char* const SKINNING_LOCAL_CODE = "BonesTextureWidth = textureSize(iBonesMatrices, 0).x;\n"
                                        "vec3 p = iItemMatrix[gl_InstanceID & 1] * vec4(iPosition, 1.0);\n"
                                        "p.z = (p.z + 0.5 + float(gl_InstanceID)) * iInstancesMul;\n"
                                        "int k = int(floor(p.z));\n"
                                        "int k0 = clamp(k, 0, iBonesMax);\n"
                                        "int k1 = clamp(k + 1, 0, iBonesMax);\n"
                                        "float u = p.z - float(k0);\n"
                                        "vec3 q = skin(p, u, loadBoneMatrix(k0));\n"
                                        "if (k1 != k0)\n"
                                        "    q = mix(q, skin(p, u - 1.0, loadBoneMatrix(k1)), u);\n"
                                        "lPosition = q;\n"
                                        "lNormal = iNormal;\n";

// Draws first, then asks the CPU where each instance should be and reads the pixels there. An
// ASSERT that fails leaves this method alone, so the caller still goes on to its own clean-up.
void SnakeDrawTest::expectInstancesWhereTheCPUBendsThem(const char* localCode, const char* name)
{
    // Taken before the Root exists and compared after the inner block has destroyed it, so a tool
    // that outlives its tree shows up.
    const int toolsAtStart = Tool::COUNT;
    {
        Root root;
        const Shared<Element> cubeMesh(buildMesh(cube()).release());
        // The unit cube made 0.2 wide and half a slot long, centred.
        const mat34 itemPivot = composeTransforms(translation(dvec3(-0.5, -0.5, -0.5)), scaling(dvec3(0.2, 0.2, 0.5), dvec3()));
        Tool* item = new Tool(cubeMesh, mat34(), mat34(), Material());
        // Three intervals of 0.5 put the centres at x = -0.5, 0 and 0.5, which column() maps to
        // 0.3, 0.5 and 0.7 of the target's width.
        const std::vector<vec3> points{vec3(-0.75f, 0, 0), vec3(-0.25f, 0, 0), vec3(0.25f, 0, 0), vec3(0.75f, 0, 0)};
        auto* snake = new Snake(Shared<Element>(new Curve(points, false, 0)), item, itemPivot, 1, 1, mat34(), mat34(),
                                mat34(), Material::DEFAULT_WORDS);
        root.addChild(snake);
        if (localCode) {
            // The sections start from the default code, then section 1 alone is replaced, so any
            // difference from the usual drawing comes from the local code.
            for (int i = 0; i < ObjectShader::SECTION_COUNT; ++i)
                snake->objectShader.sections[size_t(i)] = objectShaderDefaultCode[size_t(i)];
            snake->objectShader.sections[1] = localCode;
            snake->objectShader.enabled = true;
        }

        GBuffer target;
        const TRenderState pass(rtSIMPLE);
        Element* drawn = cubeMesh.object;
        Shader* program = snake->selectShader(drawn, pass);
        ASSERT_TRUE(program && program->enable());
        if (localCode) {
            EXPECT_TRUE(snake->hasObjectShader());
            // Programs are held per render style, so the style the caller has set decides which
            // slot is compared here.
            EXPECT_EQ(program, snake->objectShader.programs[Rendering::instance().RenderStyle].object);
            EXPECT_NE(program->text.find("#define SKIN_SNAKE"), std::string::npos) << "the skinning variant";
        } else {
            EXPECT_FALSE(snake->hasObjectShader());
        }
        // The element has to be built before it is rendered.
        snake->buildElement(drawn);
        // The 7 marks the drawn pixels and is read back from channel 0. The last value goes in as
        // -1, yet channel 3 is expected to hold the axis's id, so the snake has to put it there.
        snake->render(drawn, pass, mat34(), mat34(), {7, 1, 2, -1});
        save(target.normals(), name);

        const SnakeSkin skin = snake->skinFor(drawn->normalizationMatrix(1.0f));
        ASSERT_EQ(skin.instances.drawn, 3);
        for (int i = 0; i < skin.instances.drawn; ++i) {
            SCOPED_TRACE(i);
            const vec3 centre = skinSnakePoint(skin, vec3(0.5f, 0.5f, 0.5f), i);
            EXPECT_EQ(target.ints(0, column(centre.x), GBuffer::SIZE / 2)[0], 7);
            EXPECT_EQ(target.ints(0, column(centre.x), GBuffer::SIZE / 2)[3], snake->axis()->id);
            if (i + 1 < skin.instances.drawn) {
                // The cube fills the middle half of its slot, so z = 1 of one instance and z = 0
                // of the next leave half an interval open. The pixel halfway, at x = -0.25 or
                // 0.25, must keep the background's -1.
                const vec3 end = skinSnakePoint(skin, vec3(0.5f, 0.5f, 1.0f), i);
                const vec3 next = skinSnakePoint(skin, vec3(0.5f, 0.5f, 0.0f), i + 1);
                EXPECT_EQ(target.ints(0, column(0.5f * (end.x + next.x)), GBuffer::SIZE / 2)[0], -1) << "the gap";
            }
        }
        // Off the axis, above the section.
        EXPECT_EQ(target.ints(0, GBuffer::SIZE / 2, GBuffer::SIZE / 2 + 8)[0], -1);
    }
    EXPECT_EQ(Tool::COUNT, toolsAtStart);
}

TEST_F(SnakeDrawTest, EveryInstanceLandsWhereTheCPUBendsIt)
{
    expectInstancesWhereTheCPUBendsThem(nullptr, "instances");
}

TEST_F(SnakeDrawTest, ItsObjectShadersSkinningVariantBendsAsTheSnakeProgramDoes)
{
    // Both settings are global, so they are saved here and put back at the end for the tests that
    // follow.
    const bool savedSwitch = ObjectShadersActive;
    const int savedStyle = Rendering::instance().RenderStyle;
    ObjectShadersActive = true;
    Rendering::instance().RenderStyle = Rendering::MATCAP;
    expectInstancesWhereTheCPUBendsThem(SKINNING_LOCAL_CODE, "object-shader-instances");
    ObjectShadersActive = savedSwitch;
    Rendering::instance().RenderStyle = savedStyle;
}

} // namespace
} // namespace tav::test
