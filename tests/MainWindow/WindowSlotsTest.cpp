// The main window's shader-layer, import and title slots through their real modal dialogs: which
// file a layer is saved to and in what form, the group folders the dialogs remember, moving and
// duplicating layers within a group, deleting a layer another samples, sounds and textures taken
// once each, and the title.

#include "MainWindow/SceneLoadFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Passes/TextureManager.h"
#include "Scene/Base/Settings.h"
#include "Scene/Base/Sound.h"
#include "Scene/File/Records/SceneFilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <cstdlib>
#include <vector>

namespace tav::test {
namespace {

// Each test fills a group of the shared Rendering instance through groupOf, or writes files
// through subfolder, then calls a slot of the window directly, with the dialog's answer queued
// beforehand in a ModalAnswers that lives just as long as that call. What the slot did is read
// back from the live group, the files on disk, the remembered folder strings or the shared
// managers. These outlive a single test, so tests set the state they depend on before they use it.
// The shader-layer slots take the layer's place in its group first and the group's number second.
class WindowSlotsTest : public SceneLoadTest {
protected:
    void TearDown() override
    {
        // The groups belong to a process-wide instance, so layers left here would turn up in the
        // next test.
        for (int g = 0; g < Rendering::GROUPS; ++g)
            Rendering::instance().shaderLayerGroup(g).clear();
        SceneLoadTest::TearDown();
    }

    // A group of layers whose codes name their first places.
    static ShaderLayerGroup& groupOf(int group, int count)
    {
        // A reference to the live group, so a caller sees what the slots change without fetching
        // it again.
        ShaderLayerGroup& layers = Rendering::instance().shaderLayerGroup(group);
        layers.clear();
        for (int i = 0; i < count; ++i) {
            layers.emplace_back(new ShaderLayer(QString()));
            layers.back().object->code = QString("// layer %1\n").arg(i);
        }
        return layers;
    }
    static std::vector<QString> codes(const ShaderLayerGroup& layers)
    {
        // The strings are copied, so a list taken before a move still holds the old order
        // afterwards.
        std::vector<QString> all;
        for (const Shared<ShaderLayer>& layer : layers)
            all.push_back(layer.object->code);
        return all;
    }
    QString subfolder(const QString& name)
    {
        QDir(folder.path()).mkpath(name);
        return folder.filePath(name);
    }
    static QByteArray bytesOf(const QString& file)
    {
        QFile in(file);
        // A file that can't be opened gives no bytes, so a missing file fails the caller's
        // comparison.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
};

TEST_F(WindowSlotsTest, ALayerIsSavedAsGlslByItsSuffixInAnyCaseAndOtherwiseAsXml)
{
    ShaderLayerGroup& layers = groupOf(0, 1);
    // The escapes are characters of two, three and four bytes in UTF-8, so a save in a narrower
    // encoding would show as different bytes.
    const QString code = QString::fromUtf8("// Gr\xC3\xBC\xC3\x9F \xE2\x88\x91 \xF0\x9F\x8C\x8A\nvoid main() {}\n");
    layers[0].object->code = code;
    const QString into = subfolder("pre");
    struct Case {
        const char* chosen;
        const char* written;
        bool glsl;
    };
    // A suffix that is neither form is kept and extended, not replaced: layer.txt becomes
    // layer.txt.xml. A known suffix keeps its case as typed.
    for (const Case& c : {Case{"layer.GLSL", "layer.GLSL", true}, Case{"layer.txt", "layer.txt.xml", false},
                          Case{"plain", "plain.xml", false}, Case{"named.Xml", "named.Xml", false}}) {
        SCOPED_TRACE(c.chosen);
        {
            ModalAnswers answers;
            answers.add(ModalAnswers::file(into + "/" + c.chosen));
            window.ShaderLayerSave(0, 0);
        }
        const QByteArray bytes = bytesOf(into + "/" + c.written);
        if (c.glsl)
            EXPECT_EQ(bytes, code.toUtf8()) << "every character, as UTF-8";
        else
            EXPECT_TRUE(bytes.contains("Vandrelis_Shader_Layer"));
        EXPECT_EQ(preShadersPath, into.toStdString());
    }
    EXPECT_FALSE(QFileInfo::exists(into + "/layer.txt")) << "the name asked for is not written";

    // A folder no dialog here chooses, so both clearing it and replacing it would show.
    preShadersPath = "/kept";
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::file(QString()));
        window.ShaderLayerSave(0, 0);
    }
    EXPECT_EQ(preShadersPath, "/kept") << "a cancelled dialog changes nothing";
}

TEST_F(WindowSlotsTest, ALoadTakesTheFileIntoTheLayerAndRemembersTheFolderOfItsGroup)
{
    const QString files = subfolder("files");
    ShaderLayer source{QString()};
    source.code = "// from the file\n";
    // Set besides the code, so the check after the load shows that the layer's other fields come
    // from the XML too.
    source.stencilMode = 3;
    ASSERT_TRUE(source.saveXML((files + "/layer.xml").toStdString()));
    {
        // The block closes the file, which flushes it to disk before a slot reads it.
        QFile glsl(files + "/code.glsl");
        ASSERT_TRUE(glsl.open(QIODevice::WriteOnly));
        glsl.write(QString::fromUtf8("// \xC3\xA9t\xC3\xA9\n").toUtf8());
    }
    struct Case {
        int group;
        std::string* folder;
    };
    // Groups 2 and 3 share one remembered folder, while 0 and 1 have their own.
    for (const Case& c : {Case{3, &finalShadersPath}, Case{2, &finalShadersPath}, Case{0, &preShadersPath},
                          Case{1, &postShadersPath}}) {
        SCOPED_TRACE(c.group);
        ShaderLayerGroup& layers = groupOf(c.group, 2);
        // Emptied in each round, because groups 3 and 2 use the same string and the second would
        // otherwise pass on the first one's value.
        preShadersPath = postShadersPath = finalShadersPath = "";
        {
            ModalAnswers answers;
            answers.add(ModalAnswers::file(files + "/layer.xml"));
            window.ShaderLayerLoad(1, c.group);
        }
        waitUntilUnblocked();
        EXPECT_EQ(layers[1].object->stencilMode, 3);
        // Checked before the next load, which overwrites this layer.
        EXPECT_EQ(layers[0].object->code, "// layer 0\n") << "only the chosen layer";
        EXPECT_EQ(*c.folder, files.toStdString());
        {
            ModalAnswers answers;
            answers.add(ModalAnswers::file(files + "/code.glsl"));
            window.ShaderLayerLoad(0, c.group);
        }
        waitUntilUnblocked();
        EXPECT_EQ(layers[0].object->code, QString::fromUtf8("// \xC3\xA9t\xC3\xA9\n"));
    }
    // With no answer queued, these calls have to return without asking for a file. The last group
    // filled has places 0 and 1, so 2 and -1 both lie outside it.
    ModalAnswers none;
    window.ShaderLayerLoad(2, 1);
    window.ShaderLayerLoad(-1, 1);
    window.ShaderLayerSave(0, 7);
}

TEST_F(WindowSlotsTest, MovesStayWithinTheGroupAndDuplicatesGoNextToTheirLayer)
{
    ShaderLayerGroup& layers = groupOf(2, 4);
    const std::vector<QString> start = codes(layers);
    // In a group of four, place 0 can't go up and place 3 can't go down; 4 and -1 name no layer,
    // and the last call shows that duplicating adds nothing there either.
    window.ShaderLayerMoveUp(0, 2, false);
    window.ShaderLayerMoveDown(3, 2, false);
    window.ShaderLayerMoveUp(4, 2, false);
    window.ShaderLayerMoveDown(-1, 2, true);
    EXPECT_EQ(codes(layers), start) << "nothing moves past an end or outside the group";

    window.ShaderLayerMoveUp(2, 2, false);
    EXPECT_EQ(codes(layers), (std::vector<QString>{start[0], start[2], start[1], start[3]}));
    // The layer that went up from place 2 now stands at 1, so moving that place down restores the
    // order.
    window.ShaderLayerMoveDown(1, 2, false);
    EXPECT_EQ(codes(layers), start);

    // Addresses tell the original from its copy, which has the same code. The group's handles keep
    // both layers alive.
    const ShaderLayer* third = layers[2].object;
    const ShaderLayer* fourth = layers[3].object;
    // With the last argument true the layer stays and a copy goes in below it: 0, 1, 2, 3 becomes
    // 0, 1, 2, copy of 2, 3.
    window.ShaderLayerMoveDown(2, 2, true);
    ASSERT_EQ(layers.size(), 5u);
    EXPECT_EQ(layers[2].object, third);
    EXPECT_NE(layers[3].object, third);
    EXPECT_EQ(layers[3].object->code, third->code) << "an equal layer below";
    EXPECT_EQ(layers[4].object, fourth);

    // A plain move up from place 0 does nothing, but a duplicate still has room there.
    window.ShaderLayerMoveUp(0, 2, true);
    ASSERT_EQ(layers.size(), 6u);
    EXPECT_EQ(layers[0].object->code, start[0]) << "a copy above the first";
    EXPECT_EQ(layers[1].object->code, start[0]);
    EXPECT_NE(layers[0].object, layers[1].object);
}

// The layer goes with its last handle; neither the one that sampled it nor the one it sampled is
// left pointing at it.
TEST_F(WindowSlotsTest, DeletingALayerThatAnotherSamplesLeavesNoPointerToIt)
{
    // Both orders of deletion are run, since the link has to be undone from either end.
    for (bool sampledFirst : {true, false}) {
        SCOPED_TRACE(sampledFirst);
        ShaderLayerGroup& layers = groupOf(1, 2);
        // Plain pointers on purpose: a Shared handle held here would keep the layer alive past its
        // deletion.
        ShaderLayer* sampled = layers[0].object;
        ShaderLayer* reader = layers[1].object;
        sampled->ownOutput = true;
        reader->ownOutput = true;
        reader->setChannel(0, Shared<Texture>(sampled->output->texture.front()));
        // The channel leads from reader to sampled, and this records the way back.
        sampled->addDependent(reader);
        window.ShaderLayerDelete(sampledFirst ? 0 : 1, 1);
        ASSERT_EQ(layers.size(), 1u);
        if (sampledFirst) {
            // The survivor is put to work after the other is gone, which would bring a leftover
            // pointer into use.
            reader->detachOutputTexture();
            reader->requestRecompile();
        } else {
            sampled->detachOutputTexture();
            EXPECT_TRUE(sampled->dependents().empty());
        }
        // Whichever layer was deleted first, the survivor now stands at place 0.
        window.ShaderLayerDelete(0, 1);
        EXPECT_TRUE(layers.empty());
    }
    window.ShaderLayerDelete(0, 1);
}

TEST_F(WindowSlotsTest, ATextureChosenTwiceIsReadOnce)
{
    const QString images = subfolder("images");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(images + "/green.png"));
    TextureManager& cache = TextureManager::instance();
    // The cache is shared and may already hold textures, so growth is measured, not the total.
    const size_t before = cache.size();
    for (int i = 0; i < 2; ++i) {
        ModalAnswers answers;
        answers.add(ModalAnswers::file(images + "/green.png"));
        window.TexturesOpen();
    }
    EXPECT_EQ(cache.size(), before + 1);
    EXPECT_FALSE(cache.keyOf(cache.get((images + "/green.png").toStdString(), GL_REPEAT, GL_LINEAR).object).empty());
    EXPECT_EQ(texturesPath, images.toStdString());
}

// The dialog pauses the audio output only when it is open: a program that played nothing yet
// still opens the output at its first sound.
TEST_F(WindowSlotsTest, SoundFilesJoinTheTableOnceAndTheDialogLeavesAClosedOutputClosed)
{
    // SDL reads the driver's name when it opens audio, so this comes before the engine starts; the
    // dummy driver needs no sound device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SoundManager& sounds = SoundManager::instance();
    sounds.shutdown();
    sounds.soundTable.clear();
    const QString files = subfolder("sounds");
    // Empty files are enough, as the table is checked by path and nothing is played.
    for (const char* name : {"a.wav", "b.wav"})
        QFile(files + "/" + name).open(QIODevice::WriteOnly);
    // Three dialogs choose two different paths, so two entries are expected.
    for (const char* name : {"a.wav", "a.wav", "b.wav"}) {
        ModalAnswers answers;
        answers.add(ModalAnswers::file(files + "/" + name));
        window.SoundsOpen();
    }
    EXPECT_EQ(sounds.soundTable.size(), 2u);
    EXPECT_EQ(sounds.soundTable.count((files + "/a.wav").toStdString()), 1u);
    EXPECT_EQ(soundsPath, files.toStdString());
    EXPECT_FALSE(sounds.engineStarted);
    EXPECT_FALSE(sounds.engineUsable) << "not marked usable without being opened";
    // Opened only after the closed state has been checked, to set up the opposite case.
    EXPECT_TRUE(sounds.startEngine());
    {
        ModalAnswers answers;
        answers.add(ModalAnswers::file(QString()));
        window.SoundsOpen();
    }
    EXPECT_TRUE(sounds.engineStarted && sounds.engineUsable) << "an open output stays usable";
    sounds.shutdown();
    sounds.soundTable.clear();
}

TEST_F(WindowSlotsTest, TheTitleNamesTheCurrentFile)
{
    window.setCurrentFile("/scenes/a b.tvs");
    EXPECT_EQ(window.windowTitle(), "VANDRELIS - /scenes/a b.tvs");
    EXPECT_EQ(gSceneFilePath, "/scenes/a b.tvs");
    // An empty name drops the separator along with the path, and leaves the global path empty for
    // whatever runs next.
    window.setCurrentFile("");
    EXPECT_EQ(window.windowTitle(), "VANDRELIS");
    EXPECT_TRUE(gSceneFilePath.empty());
}

} // namespace
} // namespace tav::test
