// The generated object-shader sources: golden texts of the variants (fixtures/ObjectShaderSource,
// one file per stage; set VANDRELIS_UPDATE_GOLDEN=1 to rewrite them after a deliberate change, then
// read the difference), the line maps that lead compile errors back to the user's sections, and the
// sampler declarations of channel lists.

#include "OpenGL/Shaders/ObjectShaderSource.h"

#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Device/Texture3D.h"
#include "OpenGL/Device/TextureCube.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "Scene/Base/ElementKind.h"
#include "Scene/Base/TRenderState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tav {
namespace {

// The baseline key: a mesh drawn with MATCAP, opaque and with data type 0 unless a case says
// otherwise. Cases that vary the element kind or one of the three flags spell out the whole key
// themselves.
ShaderCodeKey meshKey(int passKind = rtOPAQUE, int dataType = 0)
{
    return ShaderCodeKey(ElementKindMesh, false, true, false, Rendering::MATCAP, passKind, dataType);
}

// Parts with the given sections; the prefixes and include lines stay empty.
ObjectShaderParts sectionParts(const std::string& vertexIO, const std::string& local, const std::string& world,
                               const std::string& fragmentIO, const std::string& fragmentMain)
{
    ObjectShaderParts parts;
    parts[PartVertexIOFunctions] = vertexIO;
    parts[PartVertexMainLocal] = local;
    parts[PartVertexMainWorld] = world;
    parts[PartFragmentIOFunctions] = fragmentIO;
    parts[PartFragmentMain] = fragmentMain;
    return parts;
}

// All sections stay empty, so the generator falls back on its default lines and the directive is
// the one thing that sets the result apart from the plain variant.
ObjectShaderParts fragmentIncludeOnly(const std::string& directive)
{
    ObjectShaderParts parts;
    parts[PartFragmentIncludeLines] = directive;
    return parts;
}

// The text with every included file's content left out between its begin and end markers, so the
// golden texts do not change with the include files.
std::string withoutIncludedText(const std::string& text)
{
    std::istringstream lines(text);
    std::string line, kept;
    bool inside = false;
    while (std::getline(lines, line)) {
        // Searching backwards from position 0 can match at the start of the line and nowhere else,
        // so this is a prefix test; a marker in the middle of a line does not count.
        const bool begin = line.rfind("// BEGIN_INCLUDE", 0) == 0, end = line.rfind("// END_INCLUDE", 0) == 0;
        // The marker lines themselves are kept, so a golden text still shows which include sits
        // where. The lines A, BEGIN, x, END, B come out as A, BEGIN, END, B. Every kept line gets
        // a newline, even a last line that had none.
        if (begin || end || !inside)
            kept += line + "\n";
        // Updated after the line has been handled: a begin marker switches the skipping on for the
        // lines that follow it, an end marker switches it off, and other lines leave the state as
        // it was.
        inside = begin || (inside && !end);
    }
    return kept;
}

// The build has to define VANDRELIS_TESTS_DIR as a string; there is no fallback for it here.
std::string fixturePath(const std::string& name)
{
    return std::string(VANDRELIS_TESTS_DIR) + "/OpenGL/Shaders/fixtures/ObjectShaderSource/" + name;
}

// Compares one generated text with its fixture, or rewrites the fixture in update mode. It returns
// void because ASSERT_TRUE leaves the function with a plain return; a missing file therefore ends
// this one comparison while the caller's loop goes on to the next stage or case.
void expectGolden(const std::string& name, const std::string& text)
{
    const std::string path = fixturePath(name);
    // The presence of the variable counts, not its value, so setting it to 0 rewrites the files
    // too. In this mode nothing is compared.
    if (std::getenv("VANDRELIS_UPDATE_GOLDEN")) {
        // The temporary stream is closed at the end of the statement, so the text is on its way to
        // disk before the return. Binary mode keeps the newlines as generated on every platform;
        // the read below uses it for the same reason.
        std::ofstream(path, std::ios::binary) << text;
        return;
    }
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden text " << path;
    std::ostringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(text, golden.str()) << "the generated text differs from " << path;
}

// The name serves as the stem of both fixture files and as the trace in a failure message, so it
// has to be unique: two cases of one name would share their golden texts.
struct GoldenCase {
    const char* name;
    ShaderCodeKey key;
    ObjectShaderParts parts;
};

// The variants and the edge cases of the generator.
std::vector<GoldenCase> goldenCases()
{
    // User code shared by several cases. Neither text ends in a newline, which lets the
    // trailing-newline case add one to the local code and show what that alone changes.
    const std::string local = "lPosition = iMatrices[LOCAL] * vec4(iPosition, 1);\nlPosition.x += 0.5;";
    const std::string fragment = "oNormal = vec4(vNormal * vColorAlpha.a, iRenderFlags.x);";
    // An empty pair of braces as the last member means no user code at all, which pins the default
    // lines of that variant. A new case needs its .vert and .frag fixtures written in update mode
    // before it can pass.
    return {
        {"plain", meshKey(), {}},
        {"include-only", meshKey(), fragmentIncludeOnly("#include \"?Common 9\"\n")},
        {"fast-without-normal", ShaderCodeKey(ElementKindMesh, false, false, true, Rendering::MATCAP, rtOPAQUE, 0), {}},
        {"simple-pass", meshKey(rtSIMPLE), {}},
        {"data-pbr", meshKey(rtOPAQUE, 1), {}},
        {"data-pbr-user-code-simple-pass", meshKey(rtSIMPLE, 1), sectionParts("", "", "", "", fragment)},
        {"sprite", ShaderCodeKey(ElementKindSprite, false, true, false, Rendering::MATCAP, rtOPAQUE, 0), {}},
        {"curve-user-code", ShaderCodeKey(ElementKindCurve, false, true, false, Rendering::MATCAP, rtOPAQUE, 0),
         sectionParts("float unused;", local, "wPosition = lPosition;", "", fragment)},
        {"trailing-newline", meshKey(), sectionParts("", local + "\n", "", "", "oNormal.w = iRenderFlags.x;\n")},
        {"empty-fragment-main", meshKey(), sectionParts("float wave(float x) { return sin(x); }", "", "", "", "")},
        {"skin-snake", ShaderCodeKey(ElementKindMesh, true, true, false, Rendering::MATCAP, rtOPAQUE, 0), {}},
    };
}

// Each case builds both stages from the same key and parts, so "plain" is checked against
// plain.vert and plain.frag. Included content is cut out first, which is why the next test looks
// at the expansion itself.
TEST(ObjectShaderSourceTest, GeneratedTextsMatchTheGoldenTexts)
{
    for (const GoldenCase& c : goldenCases()) {
        SCOPED_TRACE(c.name);
        expectGolden(std::string(c.name) + ".vert", withoutIncludedText(buildObjectShaderSource(true, c.key, c.parts)));
        expectGolden(std::string(c.name) + ".frag",
                     withoutIncludedText(buildObjectShaderSource(false, c.key, c.parts)));
    }
}

// Covers what the golden comparison strips away: the text that takes the place of an include line,
// and the directive that names a user include which does not exist.
TEST(ObjectShaderSourceTest, IncludesAreExpandedAndAUserIncludeThatIsMissingIsDropped)
{
    const ObjectShaderParts parts = fragmentIncludeOnly("#include \"?Common 9\"\n");
    const std::string vertex = buildObjectShaderSource(true, meshKey(rtOPAQUE, 1), parts);
    EXPECT_EQ(vertex.find("#include"), std::string::npos);
    const std::string materialUtils = ShaderIncludeManager::instance().getText(":/shaders/Include/MaterialUtils.h");
    // Guards the search that follows: an empty string is found in any text, so if the include had
    // not been read, the expectation on the vertex source would pass without checking anything.
    ASSERT_NE(materialUtils.find("void DecodeMaterialNormalizedUnsigned(uvec4"), std::string::npos);
    EXPECT_NE(vertex.find(materialUtils), std::string::npos) << "the material decoder the vertex main calls";
    // The fragment stage is the one that carries the unknown user include, so here the absence of
    // any directive shows that the line was dropped rather than passed on to the compiler.
    EXPECT_EQ(buildObjectShaderSource(false, meshKey(), parts).find("#include"), std::string::npos);
}

// ---- line maps ------------------------------------------------------------------------------

std::vector<std::string> splitLines(const std::string& text)
{
    // The index in the result is the zero-based line number, the same count the line maps use. A
    // final newline adds no entry: "a\nb\n" and "a\nb" both give two lines.
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// One row of the line map check: which stage must record the section, and how its lines look in
// the generated text.
struct MappedSection {
    ObjectShaderSection section;
    bool vertex;
    bool indentedSection; // main-body sections carry a tab in front of every line
};

TEST(ObjectShaderSourceTest, LineMapsCoverEachSectionsLinesAfterTheIncludesAreExpanded)
{
    // Indexed by section number further down, so the order must follow the ObjectShaderSection
    // values as well as the parameters of sectionParts. The sections have different line counts,
    // from one to three, so most mix-ups between them show up as a wrong size.
    const std::vector<std::string> texts = {
        "float vio1;\nfloat vio2;", "lPosition = vec3(1);\n// local\nlNormal = vec3(0, 0, 1);",
        "wPosition = lPosition;\nwNormal = lNormal;", "float fio1;", "oNormal = vec4(vNormal, 1);\n// fragment"};
    ObjectShaderParts parts = sectionParts(texts[0], texts[1], texts[2], texts[3], texts[4]);
    // Real includes in front of the sections: their lines must shift the map.
    parts[PartVertexIncludeLines] = "#include \":/shaders/Include/Hashes.h\"\n";
    parts[PartFragmentIncludeLines] = "#include \":/shaders/Include/RenderFlags.h\"\n";
    const MappedSection mapped[] = {
        {SectionVertexIOFunctions, true, false}, {SectionVertexMainLocal, true, true},
        {SectionVertexMainWorld, true, true},    {SectionFragmentIOFunctions, false, false},
        {SectionFragmentMain, false, true},
    };
    // Both stages are built from the same parts. A section is expected to have lines in the map of
    // its own stage and an empty range in that of the other.
    for (const bool vertex : {true, false}) {
        LineMaps map;
        const std::vector<std::string> lines =
            splitLines(buildObjectShaderSource(vertex, meshKey(rtOPAQUE, 1), parts, &map));
        // The map has a slot for every section whichever stage is built, which makes the indexing
        // by section below valid.
        ASSERT_EQ(map.size(), size_t(OBJECT_SHADER_SECTION_COUNT));
        for (const MappedSection& m : mapped) {
            SCOPED_TRACE(int(m.section));
            const std::vector<int32_t>& range = map[size_t(m.section)];
            if (m.vertex != vertex) {
                EXPECT_TRUE(range.empty()) << "a section of the other stage";
                continue;
            }
            const std::vector<std::string> want = splitLines(texts[size_t(m.section)]);
            ASSERT_EQ(range.size(), want.size());
            // The range must run without gaps and stay inside the text before a line is looked up.
            // Comparing the text at the mapped line then proves the offset: had the expanded
            // include lines not been counted, every entry would point too far up.
            for (size_t i = 0; i < want.size(); ++i) {
                ASSERT_EQ(range[i], range[0] + int32_t(i)) << "one unbroken range";
                ASSERT_LT(size_t(range[i]), lines.size());
                EXPECT_EQ(lines[size_t(range[i])], (m.indentedSection ? "\t" : "") + want[i]);
            }
        }
    }
}

TEST(ObjectShaderSourceTest, LineMapRangesOfTrailingNewlinesAndDefaultSections)
{
    // Local code ending in a newline leaves a lone tab line, which the range covers too; the empty
    // world section gets the default lines, recorded all the same, up to the line they end on.
    const ObjectShaderParts parts = sectionParts("", "lPosition = vec3(1);\nlNormal = vec3(1);\n", "", "", "");
    LineMaps map;
    const std::vector<std::string> lines = splitLines(buildObjectShaderSource(true, meshKey(), parts, &map));
    const std::vector<int32_t>& local = map[SectionVertexMainLocal];
    // Two statements and the empty rest after the last newline make three consecutive entries. The
    // start is taken from the range itself, as it moves with the generated preamble, and the
    // assertion also secures the length before local[2] is read.
    ASSERT_EQ(local, (std::vector<int32_t>{local[0], local[0] + 1, local[0] + 2}));
    EXPECT_EQ(lines[size_t(local[0])], "\tlPosition = vec3(1);");
    EXPECT_EQ(lines[size_t(local[2])], "") << "the lone tab, blanked as the map form blanks every blank line";
    const std::vector<int32_t>& world = map[SectionVertexMainWorld];
    // Two default statements plus the line they end on. The text of that third line is not
    // compared, only that the range includes it.
    ASSERT_EQ(world.size(), 3u);
    EXPECT_EQ(lines[size_t(world[0])], "\twPosition = iMatrices[WORLD] * vec4(lPosition, 1);");
    EXPECT_EQ(lines[size_t(world[1])], "\twNormal = iNormalMatrices[WORLD] * lNormal;");
    // The vertex functions are empty in this test, yet the range holds one entry instead of none.
    EXPECT_EQ(map[SectionVertexIOFunctions].size(), 1u) << "an empty section still names the line it sits on";
}

// The same user code goes to a mesh and to a curve. Both record the one line of fragment
// functions, but the curve's map has nothing for the fragment main even though the parts contain
// one.
TEST(ObjectShaderSourceTest, AMapIsOnlyFilledWhereTheUserCodeFormIsGenerated)
{
    const ObjectShaderParts code = sectionParts("float a;", "", "", "float b;", "oNormal.w = 1.0;");
    struct Case {
        const char* what;
        ShaderCodeKey key;
        size_t fragmentMainLines;
    };
    const Case cases[] = {
        {"a mesh records its fragment main", meshKey(), 1},
        {"a curve has no main sections",
         ShaderCodeKey(ElementKindCurve, false, true, false, Rendering::MATCAP, rtOPAQUE, 0), 0},
    };
    for (const Case& c : cases) {
        LineMaps map;
        // The returned text is ignored; the call is made for the map it fills.
        buildObjectShaderSource(false, c.key, code, &map);
        EXPECT_EQ(map[SectionFragmentMain].size(), c.fragmentMainLines) << c.what;
        EXPECT_EQ(map[SectionFragmentIOFunctions].size(), 1u) << c.what;
    }
}

// ---- sampler declarations -------------------------------------------------------------------

TEST(ObjectShaderSourceTest, SamplerDeclarationsFollowChannelNumbersTargetsAndStorage)
{
    // An empty handle stands for a channel with no texture.
    const Shared<Texture> none;
    const Shared<Texture> plain(new Texture2D(4, 4, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, GL_REPEAT, GL_LINEAR));
    // The integer formats decide the sampler prefix: GL_RGBA32UI leads to usampler and GL_RGBA32I
    // to isampler, while the GL_RGBA8 texture above gets the plain sampler2D.
    const Shared<Texture> unsignedInts(
        new Texture2D(4, 4, GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT, GL_CLAMP_TO_EDGE, GL_NEAREST));
    const Shared<Texture> signedCube(
        new TextureCube(4, GL_RGBA32I, GL_RGBA_INTEGER, GL_INT, GL_CLAMP_TO_EDGE, GL_NEAREST));
    // No volume data is needed, since the expected declaration follows from the kind of texture
    // alone.
    const Shared<Texture> volume(new Texture3D("no such file.gif", false));
    struct Case {
        std::vector<Shared<Texture>> channels;
        std::string declarations;
    };
    // Empty channels are skipped but keep their number, so the last case declares iTex0, iTex2 and
    // iTex3 with no iTex1. The leading newline belongs to the block as a whole: it appears once,
    // and not at all when nothing is declared.
    const Case cases[] = {
        {{}, ""},
        {{none, none}, ""},
        {{none, plain}, "\nuniform sampler2D iTex1;\n"},
        {{unsignedInts, none, signedCube, volume},
         "\nuniform usampler2D iTex0;\nuniform isamplerCube iTex2;\nuniform sampler3D iTex3;\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textureUniformDeclarations(c.channels), c.declarations);
}

} // namespace
} // namespace tav
