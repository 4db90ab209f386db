// The include, texture and sound choosers on a headless GUI: what they list, what a chosen row does
// with a target and without one, and what a texture slot is labelled by.

#include "OpenGL/Editors/ResourceChoosers.h"

#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Passes/TextureManager.h"
#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelFixture.h"
#include "Scene/Base/Sound.h"

#include <imgui_internal.h>

#include <gtest/gtest.h>

#include <cstring>

namespace tav::test {
namespace {

Shared<Texture> smallTexture()
{
    return Shared<Texture>(new Texture2D(4, 2, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_CLAMP_TO_EDGE, GL_LINEAR));
}

// Puts one include, one sound and one texture, plus a generated sound and texture whose names
// begin with '?', into the shared managers, and takes them out again afterwards. The managers and
// the include request outlive a test, so anything left behind would show up in the next one.
class ResourceChoosersTest : public PanelTest {
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        gIncludeRequest = IncludeRequest();
        ShaderIncludeManager::instance().texts[INCLUDE] = "float f();\n";
        SoundManager::instance().soundTable.insert(SOUND);
        SoundManager::instance().soundTable.insert("?generated");
        TextureManager::instance().replace(TEXTURE, smallTexture());
        TextureManager::instance().replace("?generated-texture", smallTexture());
    }
    void TearDown() override
    {
        // Undoes this fixture's entries before the base fixture is torn down, the reverse of the
        // order in SetUp.
        ShaderIncludeManager::instance().texts.erase(INCLUDE);
        SoundManager::instance().soundTable.erase(SOUND);
        SoundManager::instance().soundTable.erase("?generated");
        TextureManager::instance().replace(TEXTURE, Shared<Texture>());
        TextureManager::instance().replace("?generated-texture", Shared<Texture>());
        gIncludeRequest = IncludeRequest();
        PanelTest::TearDown();
    }

    // Opens the chooser in one frame and clicks the first row of its list (the child `listId`)
    // that shows `fileName`, over the next frames.
    void chooseRow(const char* popup, const char* listId, const std::string& path,
                   const std::function<void()>& chooser)
    {
        // Parks the pointer outside the window, so that no row is hovered while the popup opens.
        pointer = ImVec2(-1, -1);
        // OpenPopup is called once, in the same frame and scope as the chooser; the later frames
        // draw the chooser alone and rely on the popup staying open.
        frame([&] {
            ImGui::OpenPopup(popup);
            chooser();
        });
        frame(chooser);
        ImGuiWindow* list = nullptr;
        // ImGui builds a child window's name from its parent's name and its own id, so the id is
        // searched for as a part. Windows of earlier popups stay in the list, and Active leaves
        // those out.
        for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
            if (window->Active && std::strstr(window->Name, listId))
                list = window;
        ASSERT_NE(list, nullptr) << listId;
        // The row's index comes from the listing function, so this works only while the chooser
        // draws its rows in that same order.
        const std::vector<std::string> rows = rowPaths(listId);
        const auto at = std::find(rows.begin(), rows.end(), path);
        ASSERT_NE(at, rows.end()) << path;
        const float rowHeight = ImGui::GetTextLineHeightWithSpacing();
        // Aims at the middle of the row: with a row height of 17, index 2 lies 2 * 17 + 8.5 = 42.5
        // below the start of the content. The list isn't scrolled, so the row has to be within its
        // visible part.
        pointer = ImVec2(list->DC.CursorStartPos.x + 5,
                         list->DC.CursorStartPos.y + rowHeight * float(at - rows.begin()) + rowHeight / 2);
        // One frame each to hover, press and release, as ImGui registers a click over several
        // frames; the last one lets the popup's closing take effect.
        frame(chooser);
        down = true;
        frame(chooser);
        down = false;
        frame(chooser);
        frame(chooser);
    }
    // The order of the returned paths is the order of the rows. An id that names neither includes
    // nor sounds is taken as the texture list.
    static std::vector<std::string> rowPaths(const char* listId)
    {
        if (std::strstr(listId, "include"))
            return listedIncludeFiles();
        if (std::strstr(listId, "sound"))
            return listedSounds();
        std::vector<std::string> paths;
        for (const auto& entry : listedTextures())
            paths.push_back(entry.first);
        return paths;
    }

    static constexpr const char* INCLUDE = "/tmp/vandrelis-choosers/noise.h";
    static constexpr const char* SOUND = "/tmp/vandrelis-choosers/bell.wav";
    static constexpr const char* TEXTURE = "/tmp/vandrelis-choosers/wood.png";
};

TEST_F(ResourceChoosersTest, GeneratedTexturesAndSoundsAreNeverListed)
{
    for (const auto& [path, texture] : listedTextures())
        EXPECT_NE(path.front(), '?') << path;
    const std::vector<std::string> sounds = listedSounds();
    // The ordinary sound must be present as well, or an empty list would pass the check on the
    // generated one.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), SOUND), sounds.end());
    EXPECT_EQ(std::find(sounds.begin(), sounds.end(), "?generated"), sounds.end());
    EXPECT_EQ(fileNameOf(SOUND), "bell.wav");
}

TEST_F(ResourceChoosersTest, AnIncludeChosenTwiceIsAppendedTwiceAndWithoutTargetRaisesTheOpenRequest)
{
    ShaderCode code;
    // Draws with the shader code as target; the null call further down is the case without one.
    const auto chooser = [&] { drawIncludeManager(&code, &code.includes); };
    chooseRow("pIncludes", "##includes", INCLUDE, chooser);
    chooseRow("pIncludes", "##includes", INCLUDE, chooser);
    EXPECT_EQ(code.includes, (std::deque<std::string>{INCLUDE, INCLUDE}));
    // Still clear after two choices with a target, so the request found below must come from the
    // call without one.
    EXPECT_FALSE(gIncludeRequest.openFile);

    chooseRow("pIncludes", "##includes", INCLUDE, [] { drawIncludeManager(nullptr, nullptr); });
    EXPECT_TRUE(gIncludeRequest.openFile);
    EXPECT_EQ(gIncludeRequest.path, INCLUDE);
}

TEST_F(ResourceChoosersTest, ATextureGoesIntoTheTargetsSlotAndWithoutTargetNowhere)
{
    ShaderCode code;
    // Names slot 2 as the one waiting for a texture. The suffix ##2 passed below becomes part of
    // the popup's name, which is why chooseRow opens pTextures##2.
    int32_t request = 2;
    const auto chooser = [&] { drawTextureManager(&code, request, 2, "##2"); };
    chooseRow("pTextures##2", "##textures", TEXTURE, chooser);
    // Compares the GL object names: the slot must hold the manager's own texture for this path.
    EXPECT_EQ(code.channels[2].object, TextureManager::instance().get(TEXTURE, GL_REPEAT, GL_LINEAR).object);
    EXPECT_EQ(request, NO_TEXTURE_REQUEST) << "the popup closed after the choice";

    ShaderCode untouched;
    chooseRow("pTextures", "##textures", TEXTURE, [&] { drawTextureManager(nullptr, request, 0, ""); });
    for (const Shared<Texture>& channel : untouched.channels)
        EXPECT_FALSE(channel);
}

TEST_F(ResourceChoosersTest, ASoundReplacesTheSlotsSoundAndWithoutSlotNothing)
{
    // Starts with another sound, so the new file name shows a replacement and not just the filling
    // of an empty slot.
    Shared<Sound> slot(new Sound("/tmp/vandrelis-choosers/old.wav"));
    chooseRow("pSounds", "##sounds", SOUND, [&] { drawSoundManager(&slot); });
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->fileName, SOUND);
    // Without a slot there is no result to compare; the click only has to run through.
    chooseRow("pSounds", "##sounds", SOUND, [] { drawSoundManager(nullptr); });
}

TEST_F(ResourceChoosersTest, ASlotShowsTheFileNameOrTheCaptionOfTheLayerWhoseOutputItHolds)
{
    EXPECT_EQ(shaderLayerCaption(1, 0), "PostScene.Layer.0");
    EXPECT_EQ(shaderLayerCaption(3, 12), "Final.Layer.12");

    Rendering& rendering = Rendering::instance();
    Shared<ShaderLayer> layer(new ShaderLayer(QString()));
    layer->setGroup(1, true);
    // Read before the push, so it is the position the layer is about to get: in an empty group it
    // is 0 and the expected label is PostScene.Layer.0.
    const int index = int(rendering.shaderLayerGroup(1).size());
    rendering.shaderLayerGroup(1).push_back(layer);
    // The label is looked up from the texture alone, so the layer must be in its group for its
    // caption to be found.
    const Shared<Texture> output(layer->output->firstTexture());
    EXPECT_EQ(textureSlotLabel(output), shaderLayerCaption(1, index));
    EXPECT_EQ(textureSlotLabel(TextureManager::instance().get(TEXTURE, GL_REPEAT, GL_LINEAR)), "wood.png");
    EXPECT_EQ(textureSlotLabel(Shared<Texture>()), "");
    // The group belongs to a shared instance; removing the layer keeps it from appearing in later
    // tests.
    rendering.shaderLayerGroup(1).pop_back();
}

TEST_F(ResourceChoosersTest, AnIncludeEntryOpensItsFileOrItsCommonIncludeAndItsCrossRemovesIt)
{
    ShaderCode code;
    // The leading '?' marks a common include instead of a file. The request drops it, so this
    // entry is expected as path Common 0 with index 0.
    code.includes = {"?Common 0", INCLUDE};
    // Rows are one frame height plus spacing apart, so row / 2 falls in the first entry and row *
    // 1.5 in the second.
    const float row = ImGui::GetFrameHeightWithSpacing();
    const auto click = [&](ImVec2 at) {
        pointer = at;
        // Hover, press and release, one frame each.
        for (bool pressed : {false, true, false}) {
            down = pressed;
            frame([&] { drawIncludesWindow(code, code.includes); });
        }
    };
    click(ImVec2(60, row / 2));
    EXPECT_TRUE(gIncludeRequest.editCommon);
    EXPECT_EQ(gIncludeRequest.path, "Common 0");
    EXPECT_EQ(gIncludeRequest.commonIndex, 0);
    click(ImVec2(60, row * 1.5f));
    EXPECT_TRUE(gIncludeRequest.openFile);
    EXPECT_EQ(gIncludeRequest.path, INCLUDE);

    // Reset here, so that the flag checked at the end is due to the removal and not to the clicks
    // before it.
    code.recompileRequested = false;
    // The same row as the first click but at x = 5, on the cross, where x = 60 hit the entry's
    // name. Only the first entry may go.
    click(ImVec2(5, row / 2));
    EXPECT_EQ(code.includes, std::deque<std::string>{INCLUDE});
    EXPECT_TRUE(code.recompileRequested);
}

} // namespace
} // namespace tav::test
