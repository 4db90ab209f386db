// The object shader's XML file: sections and channels come back beside the file wherever it is
// moved, what a file leaves out, channel paths that name no image, files that are no object shader,
// which leave it as it was, and what a killed save leaves beside the file.

#include "OpenGL/Passes/ObjectShader.h"

#include "Scene/File/Records/ReplacingFileStream.h"
#include "Scene/File/Records/ShaderFileFixtures.h"
#include "Scene/RecordFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tav::test {
namespace {

class ObjectShaderXMLTest : public ShaderFileTest {};

// A file as another version of the program may have written it, around the given elements.
std::string objectShaderFile(const std::string& elements)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Vandrelis_Object_Shader>\n"
           "    <Version value=\"20200511\"/>\n"
        + elements + "</Vandrelis_Object_Shader>\n";
}

TEST_F(ObjectShaderXMLTest, SectionsAndChannelsComeBackBesideTheFileWhereverItIsMoved)
{
    ObjectShader saved;
    saved.sections = {"vec3 wave(vec3 p)\n{\n\treturn p * 2.0;\n}\n",
                      "lPosition = iPosition; // \"a\" < b && c > 'd'\n", "", "// Größe\n", objectShaderDefaultCode[4]};
    saved.channels[1] = image("a/tex/wood.png");
    saved.channels[4] = image("a/stone.png");
    saved.channels[6] = missingTexture();
    ASSERT_TRUE(saved.saveXML(path("a/shader.xml")));

    const std::string text = read("a/shader.xml");
    size_t at = 0;
    for (const char* piece :
         {"<Vandrelis_Object_Shader>", "<Version value=\"20250326\"/>",
          "<VertexIOFunctionsCode text=", "<VertexMainLocalCode text=", "<VertexMainWorldCode text=\"\"/>",
          "<FragmentIOFunctionsCode text=", "<FragmentMainCode text=", "<iTex1 path=\"tex/wood.png\"/>",
          "<iTex4 path=\"stone.png\"/>", "<iTex6 path=\":/scenes/Textures/MissingTexture.png\"/>"}) {
        at = text.find(piece, at);
        ASSERT_NE(at, std::string::npos) << piece << " in order in\n" << text;
    }

    ASSERT_TRUE(QDir().mkpath(folder.filePath("b/tex")));
    for (const char* file : {"shader.xml", "tex/wood.png", "stone.png"})
        ASSERT_TRUE(QFile::copy(folder.filePath(QString("a/") + file), folder.filePath(QString("b/") + file)));
    ObjectShader loaded;
    loaded.instances = 3;
    loaded.enabled = true;
    loaded.includes = {"?Common 0"};
    loaded.ioVariables = {{2, 4, "id"}};
    loaded.attemptedKeys = {4};
    loaded.channels[0] = image("kept.png");
    ASSERT_TRUE(loaded.loadXML(path("b/shader.xml")));

    EXPECT_EQ(loaded.sections, saved.sections);
    const Shared<Texture> expected[ShaderCode::CHANNEL_COUNT] = {
        cached("kept.png"), cached("b/tex/wood.png"), {}, {}, cached("b/stone.png"), {}, missingTexture(), {}};
    for (int i = 0; i < ShaderCode::CHANNEL_COUNT; ++i)
        EXPECT_EQ(loaded.channels[size_t(i)].object, expected[i].object) << "channel " << i;
    EXPECT_NE(loaded.channels[1].object, saved.channels[1].object) << "the copy beside the moved file";
    EXPECT_EQ(loaded.instances, 3);
    EXPECT_TRUE(loaded.enabled);
    EXPECT_EQ(loaded.includes, std::deque<std::string>{"?Common 0"});
    EXPECT_EQ(loaded.ioVariables.size(), 1u);
    EXPECT_EQ(loaded.attemptedKeys, std::set<int>{4}) << "loading builds nothing";
}

// A section without its element is cleared, one whose element has no text is empty; channels the
// file does not name keep their textures.
TEST_F(ObjectShaderXMLTest, MissingSectionsAreClearedAndUnnamedChannelsKept)
{
    const std::string firstFour = "<VertexIOFunctionsCode text=\"a\"/><VertexMainLocalCode text=\"b &amp; c\"/>"
                                  "<VertexMainWorldCode text=\"c\"/><FragmentIOFunctionsCode text=\"d\"/>";
    const struct {
        const char* name;
        std::string elements;
        std::vector<std::string> sections;
    } cases[] = {
        {"no FragmentMainCode", firstFour, {"a", "b & c", "c", "d", ""}},
        {"a section without text", firstFour + "<FragmentMainCode/>", {"a", "b & c", "c", "d", ""}},
        {"no sections at all", "", {"", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write("shader.xml", objectShaderFile(c.elements));
        ObjectShader shader;
        shader.sections = {"0", "1", "2", "3", "4"};
        shader.channels[2] = image("kept.png");
        ASSERT_TRUE(shader.loadXML(path("shader.xml")));
        EXPECT_EQ(shader.sections, c.sections);
        EXPECT_EQ(shader.channels[2].object, cached("kept.png").object);
    }
}

// An empty path is how older files stored a channel sampling a shader layer's output: it names no
// file, and the channel keeps what it samples.
TEST_F(ObjectShaderXMLTest, AChannelPathThatNamesNoImageGivesTheMissingTextureAndAnEmptyOneNothing)
{
    write("notes.png", "no image");
    write("shader.xml", objectShaderFile("<iTex2 path=\"gone.png\"/><iTex3 path=\"\"/><iTex5 path=\"notes.png\"/>"));
    ObjectShader shader;
    shader.channels[3] = image("kept.png");
    const LogLines log;
    ASSERT_TRUE(shader.loadXML(path("shader.xml")));
    for (int i : {2, 5})
        EXPECT_EQ(shader.channels[size_t(i)].object, missingTexture().object) << "channel " << i;
    EXPECT_EQ(shader.channels[3].object, cached("kept.png").object);
    EXPECT_EQ(log.texts().size(), 2u) << "a warning for each path that names no image";
}

// A device or a pipe is refused at once: neither read without end nor waited on.
TEST_F(ObjectShaderXMLTest, AFileThatIsNoObjectShaderLeavesItAsItWas)
{
    ASSERT_TRUE(QDir().mkpath(folder.filePath("folder.xml")));
    ASSERT_EQ(::mkfifo(path("pipe.xml").c_str(), 0600), 0);
    const struct {
        const char* name; // in the test's folder unless absolute
        const char* text; // null: not written
    } cases[] = {
        {"missing.xml", nullptr},
        {"folder.xml", nullptr},
        {"pipe.xml", nullptr},
        {"/dev/zero", nullptr},
        {"empty.xml", ""},
        {"broken.xml", "<Vandrelis_Object_Shader><FragmentMainCode text=\"x\"/"},
        {"layer.xml",
         "<Vandrelis_Shader_Layer><FragmentMainCode text=\"x\"/><iTex0 path=\"\"/></Vandrelis_Shader_Layer>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text)
            write(c.name, c.text);
        ObjectShader shader;
        shader.sections = {"0", "1", "2", "3", "4"};
        shader.channels[0] = image("kept.png");
        const LogLines log;
        EXPECT_FALSE(shader.loadXML(c.name[0] == '/' ? std::string(c.name) : path(c.name)));
        EXPECT_EQ(shader.sections, (std::vector<std::string>{"0", "1", "2", "3", "4"}));
        EXPECT_EQ(shader.channels[0].object, cached("kept.png").object);
        EXPECT_EQ(shader.channels[1].object, nullptr);
        ASSERT_EQ(log.texts().size(), 1u);
        EXPECT_NE(log.texts().front().find(c.name), std::string::npos) << log.texts().front();
    }
}

TEST_F(ObjectShaderXMLTest, ASaveThatCannotBeWrittenSaysSo)
{
    const LogLines log;
    EXPECT_FALSE(ObjectShader().saveXML(path("gone/shader.xml")));
    EXPECT_FALSE(QFileInfo::exists(folder.filePath("gone/shader.xml")));
    EXPECT_EQ(log.count("Cannot save " + path("gone/shader.xml")), 1);
}

// A save killed while it writes leaves its temporary file beside the target; the next save to the
// same path removes it, but neither a temporary another save still writes (it is locked) nor a
// file of the user's that merely looks alike.
TEST_F(ObjectShaderXMLTest, TheNextSaveRemovesWhatAKilledSaveLeftBeside)
{
    ObjectShader shader;
    ASSERT_TRUE(shader.saveXML(path("shader.xml")));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReplacingFileStream killed(path("shader.xml"));
        killed.stream() << "<Vandrelis_Object_Shader>";
        killed.stream().flush();
        ::raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const QStringList left = QDir(folder.path()).entryList({"shader.xml.vandrelis-saving-*"}, QDir::Files);
    ASSERT_EQ(left.size(), 1) << "the killed save's temporary";

    write("shader.xml.backup", "mine");
    write("shader.xml.vandrelis-saving-Busy12", "another save");
    const int busy = ::open(path("shader.xml.vandrelis-saving-Busy12").c_str(), O_RDONLY);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);
    ASSERT_TRUE(shader.saveXML(path("shader.xml")));
    ::close(busy);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files),
              (QStringList{"shader.xml", "shader.xml.backup", "shader.xml.vandrelis-saving-Busy12"}));
    EXPECT_TRUE(ObjectShader().loadXML(path("shader.xml")));
}

} // namespace
} // namespace tav::test
