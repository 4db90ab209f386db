// Scenes holding a textured sprite and decal: saved and loaded back with their images, clip ranges
// and limits, saved again unchanged, and a sprite whose stored path length lies dropped on loading.

#include "OpenGL/Passes/TextureManager.h"
#include "Scene/Elements/Decal.h"
#include "Scene/Elements/Sprite.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/File/SceneWriter.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"
#include "Support/ByteWriter.h"

#include <QFileInfo>
#include <QImage>

namespace tav::test {
namespace {

// Puts a real image next to the scene file and points the global scene paths there, so that
// texture paths can be stored and found again relative to the scene.
class SpriteSceneFileTest : public SceneFileTest {
protected:
    void SetUp() override
    {
        SceneFileTest::SetUp();
        QImage image(200, 100, QImage::Format_RGBA8888);
        image.fill(Qt::green);
        ASSERT_TRUE(image.save(QString::fromStdString(path("image.png"))));
        // The old paths are kept because they are globals: TearDown has to put them back, or later
        // tests in the same process would see this test's folder.
        savedScenePath = gSceneFilePath;
        savedLoadingPath = gLoadingScenePath;
        gSceneFilePath = gLoadingScenePath = path("scene.tvs");
    }
    void TearDown() override
    {
        gSceneFilePath = savedScenePath;
        gLoadingScenePath = savedLoadingPath;
        SceneFileTest::TearDown();
    }

    // The canonical path has links resolved, as the key comparison below needs. Qt returns an
    // empty path for a file that does not exist, so this works only once SetUp has written the
    // image.
    std::string imageKey() const
    {
        return QFileInfo(QString::fromStdString(path("image.png"))).canonicalFilePath().toStdString();
    }

    // A sprite and a decal with the image and ranges of their own, each on a tool under the root.
    std::unique_ptr<Scene> spriteScene() const
    {
        auto scene = newScene();
        auto* sprite = new Sprite();
        EXPECT_FALSE(sprite->loadTexture(imageKey()));
        sprite->clipMin = vec2(0.0f, -0.5f);
        sprite->clipMax = vec2(0.5f, 1.0f);
        auto* decal = new Decal();
        // The decal takes over the sprite's texture object, so the scene starts out with one image
        // for both.
        decal->texture = sprite->texture;
        decal->limitAngles = vec2(0.25f, 0.75f);
        scene->root->addChild(distinctTool(1, Shared<Element>(sprite)));
        scene->root->addChild(distinctTool(2, Shared<Element>(decal)));
        return scene;
    }

    std::string savedScenePath, savedLoadingPath;
};

TEST_F(SpriteSceneFileTest, ASpriteAndADecalSurviveSavingAndLoading)
{
    auto scene = spriteScene();
    ASSERT_TRUE(writeSceneFile(*scene, path("scene.tvs")));
    LoadedScene loaded = loadFile(path("scene.tvs"));
    ASSERT_EQ(loaded.result, LoadResult::Loaded);
    const auto& tools = loaded.scene->root->children;
    ASSERT_EQ(tools.size(), 2u);
    // Presence and kind are asserted before the static casts, which would otherwise go through a
    // null or a wrong type.
    ASSERT_TRUE(tools[0]->element() && tools[1]->element());
    ASSERT_EQ(tools[0]->element()->Type(), ElementKindSprite);
    ASSERT_EQ(tools[1]->element()->Type(), ElementKindDecal);
    const auto& sprite = static_cast<const Sprite&>(*tools[0]->element());
    const auto& decal = static_cast<const Decal&>(*tools[1]->element());
    EXPECT_EQ(TextureManager::instance().keyOf(sprite.texture.object), imageKey());
    // Each element stores its own path, but loading both must lead to the same texture object.
    EXPECT_EQ(decal.texture.object, sprite.texture.object) << "one cached image";
    EXPECT_EQ(sprite.clipMin, vec2(0.0f, -0.5f));
    EXPECT_EQ(sprite.clipMax, vec2(0.5f, 1.0f));
    EXPECT_EQ(decal.limitAngles, vec2(0.25f, 0.75f));
    // Saving the loaded scene must give the same bytes, which also covers stored fields that are
    // not compared one by one above.
    EXPECT_EQ(saveBytes(*loaded.scene), readFileBytes(path("scene.tvs"))) << "saved again unchanged";
}

TEST_F(SpriteSceneFileTest, ASpriteWhosePathLengthDoesNotFitIsDeletedOnLoading)
{
    auto scene = spriteScene();
    ASSERT_TRUE(writeSceneFile(*scene, path("scene.tvs")));
    Bytes file = readFileBytes(path("scene.tvs"));
    // Finds the first place where the bytes of the sprite tag occur, taken as the start of the
    // sprite's record.
    const size_t sprite = file.find(ByteWriter().u32(ElementTagSprite).bytes());
    ASSERT_NE(sprite, Bytes::npos);
    // Tag and size, presence byte, texture tag and size: then the path length.
    const size_t lengthField = sprite + 8 + 1 + 8;
    // Confirms that the offset, 17 bytes past the tag, really is the length field before it gets
    // overwritten. The value 9 also shows that the bare file name is stored, not the full path.
    ASSERT_EQ(int32At(file, lengthField), int32_t(std::string("image.png").size()));
    // One length is negative, the other far larger than the 9 characters stored.
    for (int32_t length : {-1, 1000}) {
        SCOPED_TRACE(length);
        // Only this field differs from the valid file, and the second round overwrites the value
        // of the first.
        putInt32(file, lengthField, length);
        writeFileBytes(path("broken.tvs"), file);
        LogCapture log;
        LoadedScene loaded = loadFile(path("broken.tvs"));
        // A bad element does not fail the load. The tool that carried the sprite stays in the
        // tree, without an element.
        EXPECT_EQ(loaded.result, LoadResult::Loaded);
        EXPECT_TRUE(log.contains("Deleted 1 incompatible elements!"));
        ASSERT_EQ(loaded.scene->root->children.size(), 2u);
        EXPECT_FALSE(loaded.scene->root->children[0]->element());
        ASSERT_TRUE(loaded.scene->root->children[1]->element());
        // The decal comes after the sprite in the tree and must be intact, so dropping one element
        // may not upset the reading or the numbering of the next.
        EXPECT_EQ(loaded.scene->root->children[1]->element()->Type(), ElementKindDecal);
    }
}

} // namespace
} // namespace tav::test
