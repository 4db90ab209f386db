/*
 * Checks the work on shader text that comes before compiling: stripping comments, sharing programs
 * of equal text, building stages, expanding includes while tracking line numbers, and keeping the
 * user's numbered includes in order. The include tests put invented files straight into the text
 * cache of the ShaderIncludeManager singleton, so expanding them needs no disk. That cache and the
 * program catalogue outlive each test, so the tests take out what they put in. The last test reads
 * the shader resources themselves.
 */
#include "OpenGL/Shaders/ShaderText.h"

#include "OpenGL/Shaders/ShaderCode.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Shaders/ShaderStages.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tav {
namespace {

TEST(ShaderTextTest, StripCommentsKeepsOneTrimmedStatementLinePerLine)
{
    struct Case {
        const char* text;
        const char* stripped;
    };
    const Case cases[] = {
        {"a;\r\n  b  =\t 1; // one\r\nc; /* open", "a;\nb = 1;\nc;\n"},
        {"x; // has /* inside\ny;\n", "x;\ny;\n"},
        {"p /* a\n b */ q;\n\n\nr;", "p q;\nr;\n"},
        {"a /// b\n", "a\n"},
        {"u /* x */ v // w\n", "u v\n"},
        {"// only a comment", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(stripComments(c.text), c.stripped) << c.text;

    std::vector<int> lines;
    // Lines count from 0: "first" is on 1, "second" on 4, where the block comment ends, and
    // "third" on 5.
    stripComments("// header\nfirst;\n\n/* two\nlines */ second;\nthird;", &lines);
    EXPECT_EQ(lines, (std::vector<int>{1, 4, 5})) << "a line starts where its first character is";
}

TEST(ShaderTextTest, ProgramsAreSharedByNormalisedTextAndDefines)
{
    ShaderManager& manager = ShaderManager::instance();
    const std::string text = "#define VERTEX_SHADER\nvoid main() { gl_Position = vec4(0.0); }\n";
    Shared<Shader> a = manager.buildProgram(text, "", "");
    // Differs from the first text only in a comment and blank lines, which are gone before the
    // lookup, so the same object comes back.
    Shared<Shader> b = manager.buildProgram("\n\n// the same\n" + text + "\n   \n", "", "");
    Shared<Shader> c = manager.buildProgram(text, "RENDER_FAST", "");
    EXPECT_EQ(a.object, b.object);
    EXPECT_NE(a.object, c.object);
    EXPECT_EQ(c->vertDefs, "RENDER_FAST");
    EXPECT_EQ(a->text, stripComments(text));
    EXPECT_FALSE(a->compiled) << "built without GL work";
    // An empty text or an unreadable file gives an empty handle and no program.
    EXPECT_FALSE(manager.buildProgram("", "", ""));
    EXPECT_FALSE(manager.programFromFile(":/shaders/Nowhere.glsl", "", ""));
    // b shares the object of a, so removing a and c clears out all that this test added to the
    // catalogue.
    for (const Shared<Shader>& mine : {a, c}) {
        auto& programs = manager.Programs;
        for (auto it = programs.begin(); it != programs.end();)
            it = it->second.object == mine.object ? programs.erase(it) : std::next(it);
    }
}

TEST(ShaderTextTest, StagesGetDefinesAndAVersionLine)
{
    const ShaderStages stages = buildShaderStages(
        "#define VERTEX_SHADER\nvoid main() {}\n#define FRAGMENT_SHADER\n#version 400 core\nx\n", "A  B", "F");
    EXPECT_EQ(stages.vertex, "#version 400 core\n#define A\n#define B\nvoid main() {}\n");
    EXPECT_EQ(stages.fragment, "#define F\n#version 400 core\nx\n");
}

// Fills the cache with A and B, which include each other to form a cycle, and with two plain files
// of different lengths, so that a wrong shift of line numbers shows. TearDown erases exactly these
// keys, because the manager is shared with other tests.
class IncludeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        manager.includes.clear();
        manager.texts[":/test/A.h"] = "int a;\n#include \":/test/B.h\"\n";
        manager.texts[":/test/B.h"] = "int b;\n#include \":/test/A.h\"\n";
        manager.texts[":/test/Three.h"] = "1\n2\n3\n";
        manager.texts[":/test/Two.h"] = "x\ny\n";
    }
    void TearDown() override
    {
        manager.includes.clear();
        for (const char* key : {":/test/A.h", ":/test/B.h", ":/test/Three.h", ":/test/Two.h"})
            manager.texts.erase(key);
    }

    ShaderIncludeManager& manager = ShaderIncludeManager::instance();
};

TEST_F(IncludeTest, EachIncludeIsInsertedOnceBetweenMarkers)
{
    // The second include of A and the one that cannot be found both disappear; buildShaderStages,
    // in contrast, keeps a directive whose file does not open. The null pointer means that no line
    // numbers need to be followed.
    const QString expanded =
        expandIncludes("#include \":/test/A.h\"\nmain\n#include \":/test/A.h\"\n#include \":/nowhere.h\"\n", nullptr);
    EXPECT_FALSE(expanded.contains("#include"));
    EXPECT_EQ(expanded.count("int a;"), 1);
    EXPECT_EQ(expanded.count("int b;"), 1) << "included by A, whose own include of A is dropped";
    EXPECT_TRUE(expanded.contains("// BEGIN_INCLUDE \":/test/A.h\"\n"));
    EXPECT_TRUE(expanded.contains("// END_INCLUDE \":/test/B.h\"\n"));
    EXPECT_FALSE(expanded.contains("nowhere"));
}

TEST_F(IncludeTest, LineMapsFollowTheirLines)
{
    LineMaps maps{{1}};
    const QString three = expandIncludes("#include \":/test/Three.h\"\nafter\n", &maps);
    // 10 newlines replace the directive (+9); the blank-line pass drops the leading and one doubled line.
    EXPECT_EQ(maps[0][0], 8);
    // value() gives an empty string for an index out of range, so a wrong map fails the comparison
    // instead of crashing.
    EXPECT_EQ(three.split('\n').value(8), "after");

    LineMaps later{{2, 4}};
    const QString text = expandIncludes(
        "#include \":/test/Three.h\"\n#include \":/nowhere.h\"\nmiddle\n#include \":/test/Two.h\"\nlast\n", &later);
    const QStringList lines = text.split('\n');
    EXPECT_EQ(lines.value(later[0][0]), "middle");
    EXPECT_EQ(lines.value(later[0][1]), "last");
}

TEST_F(IncludeTest, RemoveBlankLinesShrinksRuns)
{
    LineMaps maps{{0, 4}};
    EXPECT_EQ(removeBlankLines("\n  \na\n\n \t\n\nb", &maps), "a\n\nb\n");
    EXPECT_EQ(maps[0][1], 2);
}

TEST_F(IncludeTest, DirectivesAndFirstLines)
{
    // Empty names are skipped, and a list without names gives no text at all. With true, the text
    // of the file is inserted in place of its directive.
    EXPECT_EQ(includeDirectives({}, false), "");
    EXPECT_EQ(includeDirectives({"", ":/test/Three.h"}, false), "\n#include \":/test/Three.h\"\n\n");
    EXPECT_TRUE(includeDirectives({":/test/Three.h"}, true).contains("1\n2\n3\n"));
    EXPECT_EQ(firstLines("a\nb\nc", 2), "\na\nb");
    // Zero asks for no lines, while -1 asks for all of them.
    EXPECT_EQ(firstLines("a\nb", 0), "");
    EXPECT_EQ(firstLines("a\nb", -1), "\na\nb");
}

TEST_F(IncludeTest, UserIncludesByIndex)
{
    EXPECT_EQ(ShaderIncludeManager::indexOf(ShaderIncludeManager::userIncludeKey(12)), 12);
    EXPECT_EQ(ShaderIncludeManager::indexOf("Common "), -1);
    EXPECT_EQ(ShaderIncludeManager::indexOf("Common x"), 0);
    EXPECT_EQ(ShaderIncludeManager::includeNameFromKey("?Common 3"), "Common 3");
    // Three entries make index 2 valid, while 12 lies past the end and must give an empty text.
    manager.includes.resize(3);
    manager.includes[2].text = "user";
    EXPECT_EQ(manager.getText("?Common 2"), "user");
    EXPECT_EQ(manager.getText("?Common 12"), "");
    // Included text lands inside a stage, where GLSL no longer allows a version line.
    EXPECT_EQ(manager.getText(":/shaders/Include/RenderFlags.h").find("#version"), std::string::npos);
}

TEST_F(IncludeTest, RemovingAUserIncludeRenumbersTheLaterOnes)
{
    manager.includes.resize(3);
    ShaderCode first, second, third;
    ShaderCode* codes[] = {&first, &second, &third};
    // Code i uses user include i, and all three use one file that must stay untouched. The flags
    // are cleared so that the ones set afterwards come from remove().
    for (int i = 0; i < 3; ++i) {
        codes[i]->includes = {":/test/Three.h", ShaderIncludeManager::userIncludeKey(i)};
        codes[i]->vertexIncludes = {ShaderIncludeManager::userIncludeKey(i)};
        manager.includes[size_t(i)].users.insert(codes[i]);
        codes[i]->recompileRequested = false;
    }
    ShaderManager::instance().ShaderLayersDirty = false;

    // Include 0 keeps its number, so its user needs no recompile. The user of 1 loses the key from
    // both lists, and "?Common 2" becomes "?Common 1" in the third, which counts as a change too.
    manager.remove(1);
    ASSERT_EQ(manager.includes.size(), 2u);
    EXPECT_EQ(first.includes, (std::deque<std::string>{":/test/Three.h", "?Common 0"}));
    EXPECT_FALSE(first.recompileRequested);
    EXPECT_EQ(second.includes, std::deque<std::string>{":/test/Three.h"});
    EXPECT_TRUE(second.vertexIncludes.empty());
    EXPECT_TRUE(second.recompileRequested);
    EXPECT_EQ(third.includes, (std::deque<std::string>{":/test/Three.h", "?Common 1"}));
    EXPECT_EQ(third.vertexIncludes, std::deque<std::string>{"?Common 1"});
    EXPECT_TRUE(third.recompileRequested);
    EXPECT_TRUE(ShaderManager::instance().ShaderLayersDirty);

    // The entries point to the three local codes, so the list is emptied while these still exist.
    manager.includes.clear();
    EXPECT_EQ(first.includes.size(), 2u) << "dropping the list has no side effects";
}

// What a file of shader code names is read ahead without the cache, nested includes and cycles
// among them too; only files are read, and what the cache holds already is kept.
TEST_F(IncludeTest, NamedIncludeFilesAreReadAheadAndTakenIntoTheCacheWithoutReplacingIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The file is closed when the lambda returns, so its content is on disk before anyone reads
    // it. EXPECT_TRUE is used because ASSERT_TRUE cannot return from a function that yields a
    // value.
    const auto file = [&](const char* name, const std::string& text) {
        const std::string path = folder.filePath(name).toStdString();
        QFile written(QString::fromStdString(path));
        EXPECT_TRUE(written.open(QIODevice::WriteOnly));
        written.write(text.data(), qint64(text.size()));
        return path;
    };
    // A and B name each other, so the path of B is needed before either file is written.
    const std::string b = folder.filePath("B.h").toStdString();
    const std::string a = file("A.h", "int a;\r\n#include \"" + b + "\"\n");
    file("B.h", "int b;\n#include \"" + a + "\"\n");
    const std::string missing = folder.filePath("missing.h").toStdString();
    // Of the four names only A can be read as a file; the others are a user include, a missing
    // file and a folder. B is reached through A.
    const std::string code = "#include \"" + a + "\"\n#include \"?Common 0\"\n#include \"" + missing + "\"\n#include \""
        + folder.path().toStdString() + "\"\nvoid main() {}\n";

    IncludeTexts read = readNamedIncludeFiles({code});
    // The carriage return of A is gone: the texts are held with plain newlines.
    EXPECT_EQ(read, (IncludeTexts{{a, "int a;\n#include \"" + b + "\"\n"}, {b, "int b;\n#include \"" + a + "\"\n"}}));

    // B gets a cached text that differs from the file, so replacing it would show.
    manager.texts[b] = "cached";
    manager.addTexts(std::move(read));
    EXPECT_EQ(manager.getText(a), "int a;\n#include \"" + b + "\"\n");
    EXPECT_EQ(manager.getText(b), "cached");
    // TearDown knows only its own fixed keys, so these paths are erased here.
    manager.texts.erase(a);
    manager.texts.erase(b);
}

// Every program file is our own text: no version line (the stages get theirs), a final newline.
TEST(ShaderResourcesTest, FilesHaveNoVersionLineAndEndInANewline)
{
    int files = 0;
    for (QDirIterator it(":/shaders", QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = file.readAll();
        ++files;
        EXPECT_FALSE(text.contains("#version")) << file.fileName().toStdString();
        EXPECT_TRUE(text.endsWith('\n')) << file.fileName().toStdString();
    }
    // Without this check the test would pass when the resources are not found and the loop never
    // runs.
    EXPECT_GT(files, 0);
}

} // namespace
} // namespace tav
