// Sprite and decal records read from hand-made bytes of the three layouts, written back, refused
// when the texture path does not fit; the sizes, programs and animation frames they answer.

#include "OpenGL/Device/ImageFixtures.h"
#include "OpenGL/Device/Texture3D.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Decal.h"
#include "Scene/Elements/ElementFactory.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Sprite.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/Records/TextureRecord.h"
#include "Scene/RecordFixtures.h"
#include "Support/ElementDoubles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>

namespace tav::test {
namespace {

// Builds sprite and decal records byte by byte, reads them through readElement and compares the
// fields, then compares the bytes that saving gives. A record grows from the inside out:
// textureRecord goes into spriteBody, framed puts the element's tag and size around it, and
// readSprite hands the result to the reader. spriteBody picks its layout from the global
// sceneFileVersion, so a SceneVersion has to be in place before a body is built. The fixture
// supplies the image file and points the global scene paths at its folder. The plain TESTs at the
// end need no files and set the values directly on the elements or call the function under test.
constexpr float PI = 3.14159274f;
// Multiples of a quarter are exact in a float, so the values can be compared with EXPECT_EQ after
// a round trip. Apart from the upper y end, which is 1 either way, they differ from the defaults
// of -1, 1 and PI, so a reader that skipped the stored ranges would be noticed.
const vec2 STORED_CLIP_MIN(-0.5f, -0.25f), STORED_CLIP_MAX(0.75f, 1.0f), STORED_LIMITS(0.5f, 1.0f);

// A 200 x 100 image beside a scene file in a temporary folder, which the readers resolve against.
class SpriteRecordTest : public ElementCountFixture<::testing::Test> {
protected:
    void SetUp() override
    {
        ElementCountFixture::SetUp();
        // The image has to exist before a record is read or imagePath is asked: canonicalFilePath
        // gives an empty string for a missing file.
        ASSERT_TRUE(writeFile(folder.filePath("image.png"), pngBytes(200, 100)));
        savedLoading = gLoadingScenePath;
        savedScene = gSceneFilePath;
        // Only the folder of this path matters here; scene.tvs itself is not written by the
        // fixture. The old values are kept first because both paths are globals that outlast the
        // test.
        gLoadingScenePath = gSceneFilePath = folder.filePath("scene.tvs").toStdString();
    }
    void TearDown() override
    {
        gLoadingScenePath = savedLoading;
        gSceneFilePath = savedScene;
        ElementCountFixture::TearDown();
    }

    // The canonical form resolves symbolic links, which a system's temporary folder may contain,
    // so that the path can equal the key the texture manager holds.
    std::string imagePath() const { return QFileInfo(folder.filePath("image.png")).canonicalFilePath().toStdString(); }
    std::string keyOf(const Sprite& sprite) const { return TextureManager::instance().keyOf(sprite.texture.object); }

    QTemporaryDir folder;
    std::string savedLoading, savedScene;
};

// A 2-D texture record naming the path, its length field given apart so that it can lie.
std::string textureRecord(const std::string& path, int32_t lengthField)
{
    // The size field counts the real path, whatever lengthField says. A false length thus
    // contradicts a record that is otherwise well formed.
    return ByteWriter()
        .u32(TEXTURE_2D_RECORD_TAG)
        .u32(TEXTURE_RECORD_HEADER_BYTES + uint32_t(path.size()))
        .i32(lengthField)
        .raw(path)
        .bytes();
}

// The body of a sprite (or decal) record as the current scene version lays it out: the presence
// byte from 20241217, the clip ranges and a decal's limits from 20250120.
std::string spriteBody(const std::optional<std::string>& texture, bool decal)
{
    ByteWriter body;
    // Older layouts have no means of saying that there is no texture: their body starts with the
    // texture record itself.
    if (sceneFileVersion >= Sprite::TEXTURE_PRESENCE_VERSION)
        body.u8(texture ? 1 : 0);
    if (texture)
        body.raw(*texture);
    if (sceneFileVersion >= Sprite::CLIP_RANGES_VERSION) {
        body.f32(STORED_CLIP_MIN.x).f32(STORED_CLIP_MIN.y).f32(STORED_CLIP_MAX.x).f32(STORED_CLIP_MAX.y);
        if (decal)
            body.f32(STORED_LIMITS.x).f32(STORED_LIMITS.y);
    }
    return body.bytes();
}

// Reads one record and hands the element to the caller, null if the reader gave none. The cast is
// unchecked, so the record must be a sprite's or a decal's. The position check requires the reader
// to stop exactly at the record's end, neither short of it nor beyond.
std::unique_ptr<Sprite> readSprite(const std::string& record)
{
    RecordFile file(record);
    Element* element = readElement(file.input());
    EXPECT_EQ(file.input().position(), int64_t(record.size()));
    return std::unique_ptr<Sprite>(static_cast<Sprite*>(element));
}

TEST_F(SpriteRecordTest, RecordsOfTheThreeLayoutsReadBackAndSaveInTheCurrentOne)
{
    struct Case {
        int32_t version;
        bool decal;
        bool storedRanges; // the clip ranges (and limits) are in the file
    };
    // Each layout change is tested at its first version, and the oldest layout at the version just
    // before the presence byte came in, once for a sprite and once for a decal.
    const Case cases[] = {
        {Sprite::TEXTURE_PRESENCE_VERSION - 1, false, false}, {Sprite::TEXTURE_PRESENCE_VERSION, false, false},
        {Sprite::CLIP_RANGES_VERSION, false, true},           {Sprite::TEXTURE_PRESENCE_VERSION - 1, true, false},
        {Sprite::TEXTURE_PRESENCE_VERSION, true, false},      {Sprite::CLIP_RANGES_VERSION, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.version) + (c.decal ? " decal" : " sprite"));
        std::unique_ptr<Sprite> sprite;
        {
            // The inner block limits the old version to building and reading the record; the
            // write-back below runs under the current one.
            SceneVersion version(c.version);
            const std::string body = spriteBody(textureRecord("image.png", 9), c.decal);
            sprite = readSprite(framed(c.decal ? ElementTagDecal : ElementTagSprite, body));
        }
        ASSERT_TRUE(sprite);
        EXPECT_EQ(sprite->Type(), c.decal ? ElementKindDecal : ElementKindSprite);
        // The record names only "image.png", so a match with the full path shows that the name was
        // resolved against the scene's folder.
        EXPECT_EQ(keyOf(*sprite), imagePath());
        EXPECT_EQ(sprite->clipMin, c.storedRanges ? STORED_CLIP_MIN : vec2(-1.0f, -1.0f));
        EXPECT_EQ(sprite->clipMax, c.storedRanges ? STORED_CLIP_MAX : vec2(1.0f, 1.0f));
        if (c.decal)
            EXPECT_EQ(static_cast<Decal*>(sprite.get())->limitAngles, c.storedRanges ? STORED_LIMITS : vec2(PI, PI));

        // Written back in the current layout, with the same texture record.
        SceneVersion current(CURRENT_SCENE_FILE_VERSION);
        const std::string saved = savedRecord(*sprite);
        EXPECT_EQ(saved.size(), size_t(sprite->recordSize()));
        // The size field covers the whole record, its own eight bytes of tag and size included.
        // For a sprite that is 8 + 1 for the presence byte + 21 for the texture record (three
        // 4-byte fields and 9 characters) + 16 for the ranges = 46 bytes; a decal's two limits
        // make it 54. The path is expected in its short form again, not as the absolute key.
        ByteWriter expected;
        expected.u32(c.decal ? ElementTagDecal : ElementTagSprite).i32(int32_t(saved.size())).u8(1);
        expected.raw(textureRecord("image.png", 9));
        expected.f32(sprite->clipMin.x).f32(sprite->clipMin.y).f32(sprite->clipMax.x).f32(sprite->clipMax.y);
        if (c.decal) {
            const vec2 limits = static_cast<Decal*>(sprite.get())->limitAngles;
            expected.f32(limits.x).f32(limits.y);
        }
        EXPECT_EQ(saved, expected.bytes());
    }
}

TEST_F(SpriteRecordTest, WithoutTextureTheMissingImageIsShownAndPresenceZeroWrittenAgain)
{
    for (bool decal : {false, true}) {
        SCOPED_TRACE(decal ? "decal" : "sprite");
        SceneVersion version(Sprite::CLIP_RANGES_VERSION);
        const std::string record = framed(decal ? ElementTagDecal : ElementTagSprite, spriteBody(std::nullopt, decal));
        std::unique_ptr<Sprite> sprite = readSprite(record);
        ASSERT_TRUE(sprite);
        EXPECT_FALSE(sprite->texture);
        const Shared<Texture> missing = TextureManager::instance().get(std::string(), GL_REPEAT, GL_LINEAR);
        EXPECT_EQ(sprite->shownTexture(), missing.object);
        EXPECT_EQ(sprite->Type(), decal ? ElementKindDecal : ElementKindSprite);
        // The aspect is the image's size divided by its diagonal, so the vector has length 1.
        const float length = std::hypot(float(missing->width()), float(missing->height()));
        EXPECT_EQ(sprite->aspect(), vec2(float(missing->width()) / length, float(missing->height()) / length));
        // Tag and size take 8 bytes, the presence byte 1 and the four clip floats 16, together 25;
        // a decal's two limit floats add 8.
        EXPECT_EQ(sprite->recordSize(), decal ? 33 : 25);
        EXPECT_EQ(savedRecord(*sprite), record);
    }
}

// The path length is outside input: one that is negative or runs past the record discards the
// element (counted for "Deleted N incompatible elements!") and leaves the next record readable.
TEST_F(SpriteRecordTest, APathLengthThatDoesNotFitTheRecordDiscardsTheElement)
{
    SceneVersion version(Sprite::CLIP_RANGES_VERSION);
    // With 25 bytes left after the length field, 26 is the smallest length that runs past the
    // record. The largest int32 also catches a bounds check that adds the length to a position in
    // 32 bits and overflows.
    const int32_t restOfRecord = 9 + 16; // the path and the clip ranges
    for (int32_t length : {-1, restOfRecord + 1, 0x7FFFFFFF}) {
        SCOPED_TRACE(length);
        // The counter is global and adds up, so it starts from zero for each length.
        discardedElementCount = 0;
        const std::string bad = framed(ElementTagSprite, spriteBody(textureRecord("image.png", length), false));
        const std::string good = framed(ElementTagSprite, spriteBody(textureRecord("image.png", 9), false));
        // Two records back to back: the second can be read only if the refused one is skipped by
        // its framed size rather than by the false path length.
        RecordFile file(bad + good);
        EXPECT_EQ(readElement(file.input()), nullptr);
        EXPECT_EQ(discardedElementCount, 1);
        EXPECT_EQ(file.input().position(), int64_t(bad.size()));
        std::unique_ptr<Element> next(readElement(file.input()));
        ASSERT_TRUE(next);
        EXPECT_EQ(keyOf(static_cast<Sprite&>(*next)), imagePath());
    }
}

TEST_F(SpriteRecordTest, ASizeAndBoxesFollowTheImagesAspect)
{
    // For 200 x 100 the diagonal is 223.607, which gives the sides 200 / 223.607 = 0.894427 and
    // 100 / 223.607 = 0.447214. The sprite's box gets a small thickness, here a tenth of its
    // height, while the decal's box is as deep as it is high.
    Decal decal;
    ASSERT_FALSE(decal.loadTexture(folder.filePath("image.png").toStdString()));
    Sprite sprite;
    sprite.texture = decal.texture;
    const vec2 a = sprite.aspect();
    EXPECT_NEAR(a.x, 0.894427f, 1e-6f);
    EXPECT_NEAR(a.y, 0.447214f, 1e-6f);
    // The offset moves the centres of the bounding boxes but not the corners checked further down:
    // normalizationMatrix leaves it out.
    sprite.normOffset = decal.normOffset = vec3(1.0f, 2.0f, 3.0f);
    const Box spriteBox = sprite.normalizedBoundingBox();
    const Box decalBox = decal.normalizedBoundingBox();
    EXPECT_NEAR(spriteBox.size().x, 0.894427, 1e-6);
    EXPECT_NEAR(spriteBox.size().y, 0.447214, 1e-6);
    EXPECT_NEAR(spriteBox.size().z, 0.0447214, 1e-6);
    EXPECT_NEAR(decalBox.size().z, 0.447214, 1e-6);
    EXPECT_EQ(spriteBox.center(), dvec3(1.0, 2.0, 3.0));
    EXPECT_EQ(decalBox.center(), dvec3(1.0, 2.0, 3.0));

    // The unit square and the unit cube become the centred rectangle and box, scaled by k.
    const dvec3 spriteCorner = mat34TransformPoint(sprite.normalizationMatrix(2.0f), dvec3(1.0, 1.0, 1.0));
    // The corner (1, 1) lies half a side from the centre, so x is 0.5 * 0.894427 * 2 = 0.894427. z
    // is scaled by k alone, giving 2.
    EXPECT_NEAR(spriteCorner.x, 0.894427, 1e-6);
    EXPECT_NEAR(spriteCorner.y, 0.447214, 1e-6);
    EXPECT_NEAR(spriteCorner.z, 2.0, 1e-6);
    const dvec3 decalCorner = mat34TransformPoint(decal.normalizationMatrix(2.0f), dvec3(0.0, 0.0, 0.0));
    // The opposite corner of the cube: (0 - 0.5) * 0.894427 * 2 in x, and the same with the depth
    // 0.447214 in z. Unlike the sprite, the decal is centred in z as well.
    EXPECT_NEAR(decalCorner.x, -0.894427, 1e-6);
    EXPECT_NEAR(decalCorner.z, -0.447214, 1e-6);
}

TEST_F(SpriteRecordTest, AnUnreadableImageMakesTheSpriteInvalid)
{
    Sprite sprite;
    // loadTexture answers true on failure. The flag it sets is not final: the successful load
    // below clears it.
    EXPECT_TRUE(sprite.loadTexture(folder.filePath("none.png").toStdString()));
    EXPECT_TRUE(sprite.invalid);
    EXPECT_FALSE(sprite.loadTexture(folder.filePath("image.png").toStdString()));
    EXPECT_FALSE(sprite.invalid);
}

TEST_F(SpriteRecordTest, ClonesShareTheTextureAndCopyTheirRanges)
{
    Decal decal;
    decal.loadTexture(folder.filePath("image.png").toStdString());
    decal.clipMin = STORED_CLIP_MIN;
    decal.limitAngles = STORED_LIMITS;
    decal.normOffset = vec3(1.0f, 0.0f, 0.0f);
    // Taken before cloning, so that the count can show exactly one more holder of the same texture
    // object, not a second texture.
    const int before = *decal.texture.count;
    std::unique_ptr<Element> copy(decal.clone());
    auto& clone = static_cast<Decal&>(*copy);
    EXPECT_EQ(clone.Type(), ElementKindDecal);
    EXPECT_NE(clone.id, decal.id);
    EXPECT_EQ(clone.texture.object, decal.texture.object);
    EXPECT_EQ(*decal.texture.count, before + 1);
    EXPECT_EQ(clone.clipMin, STORED_CLIP_MIN);
    EXPECT_EQ(clone.limitAngles, STORED_LIMITS);
    EXPECT_EQ(clone.normOffset, decal.normOffset);
}

// The frame is the number of whole delays passed, modulo the frame count, and the depth is (frame
// + 0.5) / frames. At 0.34 s with 0.1 s per frame that is frame 3 of 10 and 3.5 / 10 = 0.35.
// Without a delay, 0.5 / 0.02 gives frame 25, which wraps to 1 of 4, so 1.5 / 4 = 0.375. A count
// of zero answers 0 instead of dividing by it.
TEST(SpriteAnimationTest, TheFrameDepthIsTheCentreOfTheCurrentFrame)
{
    struct Case {
        float time, delay;
        int frames;
        float depth;
    };
    const Case cases[] = {
        {0.34f, 0.1f, 10, 0.35f},                           // frame 3
        {0.0f, 0.1f, 10, 0.05f},  {1.04f, 0.1f, 10, 0.05f}, // frame 10 wraps round to 0
        {0.5f, 0.0f, 4, 0.375f}, // no delay: the shortest delay of animated images (0.02 s), frame 25 of 4
        {0.5f, 0.1f, 0, 0.0f},   // no frames
    };
    for (const Case& c : cases)
        EXPECT_NEAR(animationFrameDepth(c.time, c.delay, c.frames), c.depth, 1e-6f)
            << c.time << " s, " << c.delay << " s, " << c.frames << " frames";
}

TEST(SpriteClipRangesTest, AnInvertedOrNarrowRangeBecomesTheNarrowestOneWithItsLowerEndBelowItsUpper)
{
    struct Case {
        float lower, upper;
        float orderedLower, orderedUpper;
    };
    // The narrowest range is 0.001 wide. Normally the lower end stays and the upper becomes lower
    // + 0.001; from a lower end of 1.0 that would be 1.001, outside the image, so the pair becomes
    // 0.999 and 1.0.
    const Case cases[] = {
        {0.5f, 0.4f, 0.5f, 0.501f},    // the upper end follows the lower one
        {1.0f, 0.2f, 0.999f, 1.0f},    // at the top the lower end gives way
        {-0.5f, -0.6f, -0.5f, -0.499f}, // below 0 too: no floor at 0 lifts the lower end above the upper
        {-1.0f, -1.0f, -1.0f, -0.999f},
        {-0.2f, 0.3f, -0.2f, 0.3f}, // wide enough: unchanged
    };
    for (const Case& c : cases) {
        Sprite sprite;
        sprite.clipMin = vec2(c.lower, 0.0f);
        sprite.clipMax = vec2(c.upper, 1.0f);
        sprite.orderClipRanges();
        EXPECT_NEAR(sprite.clipMin.x, c.orderedLower, 1e-6f) << c.lower << " over " << c.upper;
        EXPECT_NEAR(sprite.clipMax.x, c.orderedUpper, 1e-6f) << c.lower << " over " << c.upper;
        EXPECT_LT(sprite.clipMin.x, sprite.clipMax.x) << c.lower << " over " << c.upper;
        // y is repaired alike and independently.
        sprite.clipMin = vec2(0.0f, c.lower);
        sprite.clipMax = vec2(1.0f, c.upper);
        sprite.orderClipRanges();
        EXPECT_NEAR(sprite.clipMin.y, c.orderedLower, 1e-6f) << c.lower << " over " << c.upper << " in y";
        EXPECT_NEAR(sprite.clipMax.y, c.orderedUpper, 1e-6f) << c.lower << " over " << c.upper << " in y";
        // The x range of 0 to 1 is valid, so repairing y must leave it alone.
        EXPECT_EQ(sprite.clipMax.x, 1.0f);
    }
}

TEST(DecalLimitsTest, EqualAnglesGetAFadeOfTheirOwn)
{
    Decal decal;
    // Both angles are PI by default, with cosine -1. Equal limits lower the second cosine by 0.01,
    // which keeps the fade from having zero width; here it ends at -1.01, below any real cosine.
    EXPECT_EQ(decal.limitCosines(), vec2(-1.0f, -1.01f));
    decal.limitAngles = vec2(0.5f, 0.5f);
    EXPECT_EQ(decal.limitCosines(), vec2(std::cos(0.5f), std::cos(0.5f) - 0.01f));
    // Different angles already span a fade, so their cosines pass through unchanged, with nothing
    // subtracted.
    decal.limitAngles = vec2(0.5f, 1.0f);
    EXPECT_EQ(decal.limitCosines(), vec2(std::cos(0.5f), std::cos(1.0f)));
}

TEST(SpriteProgramsTest, EachPassKindHasItsProgram)
{
    const ShaderManager& p = ShaderManager::instance();
    struct Case {
        int kind;
        bool fast;
        Shader *sprite, *animatedSprite, *snake, *decal, *animatedDecal;
    };
    // RenderFast matters for rtSIMPLE only: the rtPAINTTRANSPARENT row sets it and still expects
    // the PBR programs. An animated image has programs of its own just in the PBR passes, and
    // rtCOLOR and rtDEPTH have none at all.
    const Case cases[] = {
        {rtOPAQUE, false, p.ShaderSpriteRenderPBR, p.ShaderSpriteRenderAnimatedPBR, p.ShaderSpriteSnakeRenderPBR,
         p.ShaderDecalRenderPBR, p.ShaderDecalRenderAnimatedPBR},
        {rtTRANSPARENT, false, p.ShaderSpriteRenderPBR, p.ShaderSpriteRenderAnimatedPBR, p.ShaderSpriteSnakeRenderPBR,
         p.ShaderDecalRenderPBR, p.ShaderDecalRenderAnimatedPBR},
        {rtPAINTTRANSPARENT, true, p.ShaderSpriteRenderPBR, p.ShaderSpriteRenderAnimatedPBR,
         p.ShaderSpriteSnakeRenderPBR, p.ShaderDecalRenderPBR, p.ShaderDecalRenderAnimatedPBR},
        {rtSIMPLE, false, p.ShaderSpriteRender, p.ShaderSpriteRender, p.ShaderSpriteSnakeRender, p.ShaderDecalRender,
         p.ShaderDecalRender},
        {rtSIMPLE, true, p.ShaderSpriteRenderFast, p.ShaderSpriteRenderFast, p.ShaderSpriteSnakeRenderFast,
         p.ShaderDecalRenderFast, p.ShaderDecalRenderFast},
        {rtCOLOR, false, nullptr, nullptr, nullptr, nullptr, nullptr},
        {rtDEPTH, false, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    // An animated image: a 3-D texture, here one that failed to load.
    const Shared<Texture> frames(new Texture3D("no-such-animation.gif", true));
    Sprite sprite;
    Decal decal;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.fast ? " fast" : ""));
        // The program choice reads this global, so it is set before any shader is asked for.
        Rendering::instance().RenderFast = c.fast;
        const TRenderState pass(c.kind);
        // A null texture counts as a still image. The failed 3-D texture is still an object of
        // that type, and this is enough to change both the element's kind and its program.
        for (const Shared<Texture>& image : {Shared<Texture>(), frames}) {
            sprite.texture = decal.texture = image;
            const bool animated = bool(image);
            EXPECT_EQ(sprite.Type(), animated ? ElementKindSpriteOther : ElementKindSprite);
            EXPECT_EQ(decal.Type(), animated ? ElementKindDecalOther : ElementKindDecal);
            EXPECT_EQ(sprite.shaderFor(pass), animated ? c.animatedSprite : c.sprite);
            EXPECT_EQ(decal.shaderFor(pass), animated ? c.animatedDecal : c.decal);
            // The table has one snake column for still and animated images, as the two differ only
            // in the PBR passes; there the animated variant is put in its place.
            Shader* snake =
                animated && c.snake == p.ShaderSpriteSnakeRenderPBR ? p.ShaderSpriteSnakeRenderAnimatedPBR : c.snake;
            // Sprites and decals share the snake programs, so one expected value serves both.
            EXPECT_EQ(sprite.passShader(pass), snake);
            EXPECT_EQ(decal.passShader(pass), snake);
        }
    }
    // The setting outlives the test and would change the programs later tests get. The loop uses
    // only EXPECT checks, so a failed comparison does not skip this line.
    Rendering::instance().RenderFast = false;
}

} // namespace
} // namespace tav::test
