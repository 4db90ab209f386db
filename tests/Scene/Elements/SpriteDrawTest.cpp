// Sprites and decals drawn on the real context: a sprite's clipped rectangle with its texels, its
// front side and uniforms, the snake copies; a decal projected onto a drawn plane, its depth range
// and angle limits, and decals and the unit cube's mesh drawn in either order. The frames go to
// sprite-*.png beside the executable.

#include "Math/Matrix4.h"
#include "OpenGL/Device/ImageFixtures.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Device/Texture3D.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Decal.h"
#include "Scene/Elements/ElementDrawFixtures.h"
#include "Scene/Elements/FlatBones.h"
#include "Scene/Elements/Mesh/Primitives/SharedMeshes.h"
#include "Scene/Elements/Sprite.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace tav::test {
namespace {

// The 2 x 2 image: red bottom left, green bottom right, blue top left, white top right (rows from
// the bottom, as GL reads them).
const vec4 QUADRANTS[4] = {vec4(1, 0, 0, 1), vec4(0, 1, 0, 1), vec4(0, 0, 1, 1), vec4(1, 1, 1, 1)};

Shared<Texture> quadrantImage()
{
    std::vector<uint8_t> texels;
    for (const vec4& c : QUADRANTS)
        for (int i = 0; i < 4; ++i)
            texels.push_back(uint8_t(c[i] * 255.0f));
    auto* image = new Texture2D(2, 2, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE, GL_NEAREST);
    image->setData(texels.data(), int(texels.size()));
    return Shared<Texture>(image);
}

// White at full strength, so that the drawn colours are the image's.
Material whiteMaterial() { return Material(vec4(8191, 8191, 8191, 8191), vec4(0, 0, 0, 0), 2048, 2048, false); }

std::array<float, 16> uniformFloats(const Shader* program, const char* name)
{
    std::array<float, 16> v{};
    glGetUniformfv(program->ID, glGetUniformLocation(program->ID, name), v.data());
    return v;
}

class SpriteDrawTest : public ElementDrawTest {
protected:
    SpriteDrawTest() : ElementDrawTest("sprite-") {}

    // The shared unit cube lives to the end of the program: made before the elements are counted.
    void SetUp() override
    {
        SimpleCube::instance();
        ElementDrawTest::SetUp();
    }

    static void draw(Element& e, Shader* program, const TRenderState& pass, const mat34& M, const Material& material,
                     const InstanceIds& ids = {3, 4, 5, -1}, float time = 0.0f)
    {
        ASSERT_TRUE(program && program->enable());
        ASSERT_TRUE(e.beginRender(pass, false));
        e.render(pass, M, ids, material, 0, time);
        e.endRender(pass, false);
    }

    // The colour target as an image, top row first.
    static QImage colours(const GBuffer& target)
    {
        QImage image(GBuffer::SIZE, GBuffer::SIZE, QImage::Format_RGB32);
        for (int y = 0; y < GBuffer::SIZE; ++y)
            for (int x = 0; x < GBuffer::SIZE; ++x) {
                const std::array<float, 4> c = target.floats(4, x, y);
                auto channel = [](float v) { return int(255.0f * std::fmin(std::fmax(v, 0.0f), 1.0f)); };
                image.setPixel(x, GBuffer::SIZE - 1 - y, qRgb(channel(c[0]), channel(c[1]), channel(c[2])));
            }
        return image;
    }

    // The image at 0.7071 x 0.7071 around the origin covers pixels 23..40 on both axes.
    const TRenderState twoSidedOpaque = TRenderState(rtOPAQUE, true, false, false);
};

TEST_F(SpriteDrawTest, TheRectangleShowsItsImageAndAClipRangeCropsBoth)
{
    struct Case {
        vec2 clipMin, clipMax;
        bool drawn[4]; // bottom left, bottom right, top left, top right quarter
    };
    const Case cases[] = {{vec2(-1, -1), vec2(1, 1), {true, true, true, true}},
                          {vec2(0, 0), vec2(1, 1), {false, false, false, true}},
                          {vec2(-1, 0), vec2(0, 1), {false, false, true, false}}};
    const int probes[4][2] = {{27, 27}, {37, 27}, {27, 37}, {37, 37}};
    Sprite sprite;
    sprite.texture = quadrantImage();
    for (const Case& c : cases) {
        GBuffer target;
        sprite.clipMin = c.clipMin;
        sprite.clipMax = c.clipMax;
        draw(sprite, sprite.shaderFor(twoSidedOpaque), twoSidedOpaque, mat34(), whiteMaterial());
        save(colours(target), c.drawn[0] ? "whole" : "clipped");
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE("quarter " + std::to_string(q) + " of clip " + std::to_string(c.clipMin.x) + ", "
                         + std::to_string(c.clipMin.y));
            const int x = probes[q][0], y = probes[q][1];
            EXPECT_EQ(target.ints(0, x, y)[0], c.drawn[q] ? 3 : -1);
            if (c.drawn[q])
                expectNear4(target.floats(4, x, y), QUADRANTS[q], 1e-3f, "the quarter's texel");
        }
        EXPECT_EQ(target.ints(0, 32, 44)[0], -1) << "above the rectangle";
        EXPECT_EQ(target.ints(0, 20, 32)[0], -1) << "left of it";
    }
}

TEST_F(SpriteDrawTest, TheFrontSideFacesMinusZ)
{
    Sprite sprite;
    sprite.texture = quadrantImage();
    const TRenderState oneSided(rtSIMPLE, false, false, false);
    Shader* program = sprite.shaderFor(oneSided);
    GBuffer target;
    draw(sprite, program, oneSided, mat34(), Material());
    EXPECT_EQ(target.ints(0, 32, 32)[0], -1) << "seen from +z: its back, culled";
    const mat34 turned = scaling(dvec3(-1, 1, -1), dvec3()); // half a turn about y
    draw(sprite, program, oneSided, turned, Material());
    save(target.normals(), "front");
    EXPECT_EQ(target.ints(0, 32, 32)[0], 3);
    EXPECT_NEAR(target.floats(2, 32, 32)[2], 1.0f, 1e-3f) << "its normal faces the camera";
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE)) << "culling is left off";
}

TEST_F(SpriteDrawTest, UniformsOfTheSpritePassReadBack)
{
    QTemporaryDir folder;
    const QString gif = folder.filePath("frames.gif");
    ASSERT_TRUE(writeFile(gif, gifBytes(4, 2, std::vector<GifFrame>(10, GifFrame{1, 10}))));
    Sprite sprite;
    sprite.texture = Shared<Texture>(new Texture3D(gif.toStdString(), true));
    ASSERT_EQ(sprite.texture->depth(), 10);
    sprite.clipMin = vec2(-0.5f, 0.0f);
    Shader* program = sprite.shaderFor(TRenderState(rtOPAQUE));
    ASSERT_EQ(program, ShaderManager::instance().ShaderSpriteRenderAnimatedPBR);
    GBuffer target;
    const Material material = whiteMaterial();
    const mat34 M = translation(dvec3(0.1, 0.2, 0.0));
    draw(sprite, program, TRenderState(rtOPAQUE), M, material, {3, 4, 5, -1}, 0.34f);
    save(colours(target), "animated");

    EXPECT_NEAR(uniformFloats(program, "Time")[0], 0.35f, 1e-6f) << "frame 3 of 10 at 0.1 s";
    const std::array<float, 16> clip0 = uniformFloats(program, "clip0"), clip1 = uniformFloats(program, "clip1");
    EXPECT_EQ(vec2(clip0[0], clip0[1]), vec2(0.25f, 0.5f));
    EXPECT_EQ(vec2(clip1[0], clip1[1]), vec2(1.0f, 1.0f));
    // 4 x 2 frames: the rectangle 0.894 x 0.447, centred, moved by (0.1, 0.2), then the projection.
    const std::array<float, 16> pmv = uniformFloats(program, "ProjectionModelViewMatrix");
    const float expected[16] = {
        0.8f * 0.894427f,          0, 0, 0, 0, 0.8f * 0.447214f, 0, 0, 0, 0, -0.5f, 0, 0.8f * (0.1f - 0.447214f),
        0.8f * (0.2f - 0.223607f), 0, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(pmv[i], expected[i], 1e-6f) << i;
    GLint unit = -1, ids[4] = {};
    glGetUniformiv(program->ID, glGetUniformLocation(program->ID, "Sprite"), &unit);
    glGetUniformiv(program->ID, glGetUniformLocation(program->ID, "ObjectItemsElement"), ids);
    EXPECT_GE(unit, 0);
    EXPECT_EQ(ids[3], sprite.id);
    const std::array<float, 16> colour = uniformFloats(program, "ObjectColorAlpha");
    expectNear4({colour[0], colour[1], colour[2], colour[3]}, material.colorAlpha(), 1e-6f, "colour");
    const std::array<float, 16> flags = uniformFloats(program, "RenderFlags");
    uint32_t word;
    std::memcpy(&word, &flags[0], sizeof word);
    EXPECT_EQ(word, material.renderFlags(false, 0));
    // The frame's colour (green, palette entry 1), inside the clipped part only: the rectangle spans
    // pixels 23..46 by 31..43 around (34.6, 37.1), clipped to x from 28.8 and y from 37.1.
    expectNear4(target.floats(4, 40, 40), vec4(0, 1, 0, 1), 1e-3f, "the frame's texel");
    EXPECT_EQ(target.ints(0, 40, 34)[0], -1) << "below the clipped part";
    EXPECT_EQ(target.ints(0, 26, 40)[0], -1) << "left of it";
}

TEST_F(SpriteDrawTest, TheItemPassDrawsOneCopyPerInstance)
{
    Sprite sprite;
    sprite.texture = quadrantImage();
    const TRenderState pass(rtSIMPLE, true, false, false);
    Shader* program = sprite.passShader(pass);
    ASSERT_TRUE(program && program->enable());
    GBuffer target;
    const mat34 itemA = translation(dvec3(-0.5, 0, 0));
    const mat34 itemB = translation(dvec3(1.0, 0, 0));
    ASSERT_TRUE(sprite.beginRender(pass, false));
    FlatBones bones;
    bones.bind();
    sprite.renderItems(pass, mat34(), itemA, true, itemB, {7, 1, 2, 9}, Material(), 0, 0.0f, 2);
    sprite.endRender(pass, false);
    save(target.normals(), "items");
    EXPECT_EQ(target.ints(0, 19, 32)[0], 7);
    EXPECT_EQ(target.ints(0, 45, 32)[0], 7);
    EXPECT_EQ(target.ints(0, 32, 32)[0], -1);
}

// A tool carrying a sprite draws it in the passes through the tool's own program choice, with its
// material's two-sided flag.
TEST_F(SpriteDrawTest, ACarryingToolDrawsItsSpriteInThePasses)
{
    const int toolsAtStart = Tool::COUNT;
    {
        Root root;
        auto* image = new Sprite();
        image->texture = quadrantImage();
        Material material = whiteMaterial();
        material.setFlag(Material::FlagTwoSided, true);
        Tool* tool = root.addChild(new Tool(Shared<Element>(image), mat34(), mat34(), material));
        Element* sprite = tool->element(); // a tool keeps a sprite of its own
        for (int kind : {rtOPAQUE, rtTRANSPARENT, rtSIMPLE}) {
            SCOPED_TRACE(kind);
            GBuffer target;
            Shader* program = tool->selectShader(sprite, TRenderState(kind));
            ASSERT_TRUE(program && program->enable());
            tool->render(sprite, TRenderState(kind), mat34(), mat34(), {6, 0, 0, -1});
            EXPECT_EQ(target.ints(0, 37, 37), (std::array<int32_t, 4>{6, 0, 0, sprite->id}));
            EXPECT_EQ(target.ints(0, 20, 32)[0], -1);
            if (kind != rtSIMPLE)
                expectNear4(target.floats(4, 37, 37), QUADRANTS[3], 1e-3f, "the top right texel");
        }
    }
    EXPECT_EQ(Tool::COUNT, toolsAtStart);
}

// A plane drawn first, its depth and normals handed to the decal as "DepthNormal".
class DecalDrawTest : public SpriteDrawTest {
protected:
    void SetUp() override
    {
        SpriteDrawTest::SetUp();
        Rendering::instance().RenderStyle = Rendering::PBR;
    }
    void TearDown() override
    {
        Rendering::instance().RenderStyle = Rendering::MATCAP;
        SpriteDrawTest::TearDown();
    }

    // A red plane facing +z at z = 0.05, over the whole view.
    void drawPlane(const GBuffer& target)
    {
        auto plane = flatCube();
        draw(*plane, plane->shaderFor(TRenderState(rtOPAQUE)), TRenderState(rtOPAQUE),
             scaling(dvec3(4, 4, 0.1), dvec3(-2, -2, -0.05)), redMaterial(), {1, 0, 0, -1});
        std::vector<float> texels;
        for (int y = 0; y < GBuffer::SIZE; ++y)
            for (int x = 0; x < GBuffer::SIZE; ++x) {
                const std::array<float, 4> n = target.floats(2, x, y);
                texels.insert(texels.end(), {target.depth(x, y), n[0], n[1], n[2]});
            }
        depthNormal = Shared<Texture2D>(
            new Texture2D(GBuffer::SIZE, GBuffer::SIZE, GL_RGBA32F, GL_RGBA, GL_FLOAT, GL_CLAMP_TO_EDGE, GL_NEAREST));
        depthNormal->setData(texels.data(), int(texels.size() * sizeof(float)));
    }

    void drawDecal(Decal& decal, const mat34& M)
    {
        Shader* program = decal.shaderFor(TRenderState(rtOPAQUE));
        ASSERT_TRUE(program && program->enable());
        ASSERT_TRUE(depthNormal->enable());
        Shader::setUniform("DepthNormal", depthNormal->unit());
        ASSERT_TRUE(decal.beginRender(TRenderState(rtOPAQUE), false));
        decal.render(TRenderState(rtOPAQUE), M, {8, 0, 0, -1}, whiteMaterial(), 0, 0.0f);
        decal.endRender(TRenderState(rtOPAQUE), false);
        depthNormal->disable();
    }

    Shared<Texture2D> depthNormal;
};

TEST_F(DecalDrawTest, ADecalColoursThePlaneOnlyInsideItsBox)
{
    GBuffer target;
    drawPlane(target);
    Decal decal;
    decal.texture = quadrantImage();
    drawDecal(decal, mat34());
    save(colours(target), "decal");
    const vec4 red = redMaterial().colorAlpha();
    // The box covers pixels 23..40; its quarters show the image's.
    const int probes[4][2] = {{27, 27}, {37, 27}, {27, 37}, {37, 37}};
    for (int q = 0; q < 4; ++q) {
        expectNear4(target.floats(4, probes[q][0], probes[q][1]), QUADRANTS[q], 1e-3f, "inside the box");
        EXPECT_EQ(target.ints(0, probes[q][0], probes[q][1])[0], 8);
    }
    for (const auto& [x, y] :
         {std::pair{20, 32}, std::pair{44, 32}, std::pair{32, 20}, std::pair{32, 44}, std::pair{2, 2}}) {
        expectNear4(target.floats(4, x, y), red, 1e-5f, "outside the box");
        EXPECT_EQ(target.ints(0, x, y)[0], 1);
    }
    EXPECT_NEAR(target.floats(2, 32, 32)[2], 1.0f, 1e-3f) << "the plane keeps its normal";

    // A box moved in front of the plane holds none of it.
    Decal ahead;
    ahead.texture = quadrantImage();
    drawDecal(ahead, translation(dvec3(0, 0, 0.5)));
    expectNear4(target.floats(4, 27, 27), QUADRANTS[0], 1e-3f, "unchanged");
    expectNear4(target.floats(4, 44, 32), red, 1e-5f, "unchanged");
}

TEST_F(DecalDrawTest, SurfacesBeyondTheLimitAnglesFadeOut)
{
    struct Case {
        vec2 limits;
        float tilt; // of the projection against the plane's normal, radians
        float alpha;
    };
    const Case cases[] = {{vec2(3.14159274f, 3.14159274f), 1.0f, 1.0f},
                          {vec2(0.5f, 0.5f), 1.0f, 0.0f},
                          {vec2(0.5f, 0.5f), 0.4f, 1.0f},
                          {vec2(0.5f, 1.5f), 1.0f, -1.0f}}; // between the limits: partly
    for (const Case& c : cases) {
        SCOPED_TRACE("limits " + std::to_string(c.limits.x) + ", " + std::to_string(c.limits.y) + ", tilt "
                     + std::to_string(c.tilt));
        GBuffer target;
        drawPlane(target);
        Decal decal;
        decal.texture = quadrantImage();
        decal.limitAngles = c.limits;
        // Turned about x, round the box's centre at the origin.
        const dmat3 turn{{1, 0, 0, 0, std::cos(c.tilt), std::sin(c.tilt), 0, -std::sin(c.tilt), std::cos(c.tilt)}};
        drawDecal(decal, toMat34(turn));
        const std::array<float, 16> limits = uniformFloats(ShaderManager::instance().ShaderDecalRenderPBR, "limits");
        EXPECT_EQ(vec2(limits[0], limits[1]), decal.limitCosines());
        const float alpha = target.floats(4, 32, 32)[3];
        if (c.alpha < 0.0f) {
            EXPECT_GT(alpha, 0.05f);
            EXPECT_LT(alpha, 0.95f);
        } else {
            EXPECT_NEAR(alpha, c.alpha, 1e-3f);
        }
    }
}

TEST_F(DecalDrawTest, InvTransformTakesTheScreenBackIntoTheBox)
{
    GBuffer target;
    drawPlane(target);
    Decal decal;
    decal.texture = quadrantImage();
    const mat34 M = translation(dvec3(0.1, -0.2, 0.0));
    drawDecal(decal, M);
    const std::array<float, 16> m = uniformFloats(ShaderManager::instance().ShaderDecalRenderPBR, "InvTransform");
    // The box's centre (0.1, -0.2, 0) is at screen (0.54, 0.42, 0.5); GLSL reads the matrix by columns.
    const float screen[4] = {0.54f, 0.42f, 0.5f, 1.0f};
    float box[4] = {};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 4; ++k)
            box[i] += m[size_t(4 * k + i)] * screen[k];
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(box[i] / box[3], 0.5f, 1e-5f) << i;
}

// The unit cube's mesh draws its face ids at attribute 1, the simple decal pass the cube's normals
// there: neither draw may change the other's layout, whichever comes first.
TEST_F(SpriteDrawTest, DecalsAndTheUnitCubesMeshDrawRightInEitherOrder)
{
    Mesh& cube = *SimpleCube::instance().mesh;
    const TRenderState pass(rtSIMPLE);
    struct Drawn {
        std::array<int32_t, 4> component;
        std::array<float, 4> normal;
    };
    auto drawCube = [&] {
        GBuffer target;
        draw(cube, cube.shaderFor(pass), pass, mat34(), Material(), {2, 0, 0, 0}); // normalised about its centre
        return Drawn{target.ints(1, 32, 32), target.floats(2, 32, 32)};
    };
    auto drawDecal = [&](Decal& decal) {
        GBuffer target;
        draw(decal, decal.shaderFor(pass), pass, mat34(), Material(), {8, 0, 0, 0});
        save(target.normals(), "decal-box");
        return Drawn{target.ints(1, 32, 32), target.floats(2, 32, 32)};
    };
    for (bool cubeFirst : {true, false}) {
        SCOPED_TRACE(cubeFirst ? "cube first" : "decal first");
        Decal decal;
        decal.texture = quadrantImage();
        if (cubeFirst)
            drawCube();
        const auto arrays = cube.vertexArrays;
        const Drawn box = drawDecal(decal);
        EXPECT_EQ(cube.vertexArrays, arrays) << "the decal adds nothing to the cube's vertex arrays";
        const Drawn mesh = drawCube();
        const Drawn boxAgain = drawDecal(decal);
        EXPECT_EQ(box.component, (std::array<int32_t, 4>{0, 0, 0, 0}));
        EXPECT_NEAR(box.normal[2], 1.0f, 1e-3f) << "the box's near face";
        EXPECT_EQ(boxAgain.normal, box.normal);
        EXPECT_EQ(mesh.component[0], 0);
        EXPECT_GE(mesh.component[2], 0) << "a face id of the cube";
        EXPECT_NEAR(mesh.normal[2], 1.0f, 1e-3f);
        EXPECT_EQ(drawCube().component, mesh.component);
    }
}

} // namespace
} // namespace tav::test
