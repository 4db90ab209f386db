// The shader-layer editor's text work: the main function and playground adaptations as golden
// texts, the compile header of each status, message lines of the full source shifted onto the
// user's code, and the size unit switch between percent of the view and pixels.

#include "OpenGL/Editors/ShaderLayerEditorText.h"

#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Editors/ErrorMarkers.h"
#include "Support/GLTest.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace tav {
namespace {

const std::string PLAYGROUND_RULE = "// " + std::string(76, '-');

// The expected result around the given code: the channel names mapped to the layer's textures, the
// marked section, and a main that hands oColor and the pixel position to mainImage. The code goes
// in untouched, so a caller passes it with its iMouse replacements already made.
std::string wrappedPlaygroundCode(const std::string& code)
{
    return "#define iChannel0 iTex0\n#define iChannel1 iTex1\n#define iChannel2 iTex2\n#define iChannel3 iTex3\n\n"
           "// SHADERTOY CODE STARTS HERE\n" +
           PLAYGROUND_RULE + "\n\n" + code + "\n\n" + PLAYGROUND_RULE +
           "\n// SHADERTOY CODE ENDS HERE\n\nvoid main()\n{\n\tmainImage(oColor,gl_FragCoord.xy);\n}\n";
}

TEST(ShaderLayerEditorTextTest, AddMainAppendsAnEmptyMainFunction)
{
    // Empty code gets no leading newline; code without a final newline gets one, so that main
    // starts on a line of its own.
    EXPECT_EQ(codeWithMain("").toStdString(), "void main()\n{\n\t\n}\n");
    EXPECT_EQ(codeWithMain("float f;").toStdString(), "float f;\nvoid main()\n{\n\t\n}\n");
}

TEST(ShaderLayerEditorTextTest, PlaygroundCodeIsWrappedAndEveryMouseBecomesTheFirstOfItsList)
{
    const std::string code = "void mainImage(out vec4 c, in vec2 p) { c = vec4(iMouse.xy, IMOUSE, imouse); }";
    // The match is case sensitive: only iMouse gains the index, while IMOUSE and imouse stay as
    // they are.
    const std::string once = "void mainImage(out vec4 c, in vec2 p) { c = vec4(iMouse[0].xy, IMOUSE, imouse); }";
    const QString adapted = adaptedFromShadertoy(QString::fromStdString(code));
    EXPECT_EQ(adapted.toStdString(), wrappedPlaygroundCode(once));

    // Adapting is not idempotent: a second pass wraps the wrapped text again and indexes iMouse[0]
    // once more, giving iMouse[0][0]. The wrapper itself holds no iMouse, so the replacement over
    // the whole text changes just the user's code.
    const std::string twice = adaptedFromShadertoy(adapted).toStdString();
    const std::string onceMore = std::regex_replace(wrappedPlaygroundCode(once), std::regex("iMouse"), "iMouse[0]");
    EXPECT_EQ(twice, wrappedPlaygroundCode(onceMore));
    EXPECT_NE(twice.find("iMouse[0][0].xy"), std::string::npos);
}

TEST(ShaderLayerEditorTextTest, TheCompileHeaderFollowsTheStatus)
{
    // Two messages, so the failed case shows that the label takes the first line alone.
    const std::string log = "0(7) : error C1008: undefined variable \"x\"\n0(9) : error C0000: syntax error\n";
    struct Case {
        int status;
        std::string label;
        bool coloured;
        ImU32 colour;
    };
    const Case cases[] = {
        {-1, "Compile result", false, 0},
        {0, "0(7) : error C1008: undefined variable \"x\"", true, COMPILE_FAILED_COLOUR},
        {1, "Compile OK", true, COMPILE_SUCCEEDED_COLOUR},
    };
    for (const Case& c : cases) {
        const CompileHeader header = compileHeader(c.status, log);
        EXPECT_EQ(header.label, c.label) << c.status;
        EXPECT_EQ(header.coloured, c.coloured) << c.status;
        // The -1 row's colour is a filler, compared with nothing because that header is not
        // coloured.
        if (c.coloured)
            EXPECT_EQ(header.colour, c.colour) << c.status;
    }
}

class ShaderLayerEditorLayerTest : public test::GLTest {};

TEST_F(ShaderLayerEditorLayerTest, TheSizeUnitSwitchConvertsWithTheViewSize)
{
    struct Case {
        const char* name;
        bool percent;
        float width, height;
        int viewWidth, viewHeight;
        float newWidth, newHeight;
    };
    // 50 percent of 1920 by 1080 is 960 by 540, and 960 / 1920 * 100 leads back to 50. A view of
    // size 0 has nothing to divide by, so the numbers stay, yet the unit still flips.
    const Case cases[] = {
        {"percent to pixels", true, 50, 50, 1920, 1080, 960, 540},
        {"pixels to percent", false, 960, 540, 1920, 1080, 50, 50},
        {"an empty view keeps the numbers", false, 960, 540, 0, 0, 960, 540},
    };
    for (const Case& c : cases) {
        ShaderLayer layer{QString()};
        layer.relativeSize = c.percent;
        layer.width = c.width;
        layer.height = c.height;
        switchSizeUnit(layer, c.viewWidth, c.viewHeight);
        EXPECT_EQ(layer.relativeSize, !c.percent) << c.name;
        EXPECT_FLOAT_EQ(layer.width, c.newWidth) << c.name;
        EXPECT_FLOAT_EQ(layer.height, c.newHeight) << c.name;
    }
}

// A compiler message numbers its line in the full fragment text the "Full Code" tab shows; less
// the header's lines it is the line of the code the user wrote, as the "##SourceCode" editor
// numbers it.
TEST_F(ShaderLayerEditorLayerTest, AMessageLineLessTheHeaderLinesIsTheLineOfTheUsersCode)
{
    ShaderLayer layer{QString("uniform float io;\n")};
    layer.ownOutput = true;
    layer.code = "void main()\n{\n\toColor = vec4(undeclaredValue);\n}\n";
    QString full;
    layer.fullSource(full, false, true);
    const QStringList lines = full.split('\n');
    // indexOf counts from 0 and compilers from 1. A line that is not found gives -1 + 1 = 0, which
    // the assertion below rejects.
    const int fullLine = int(lines.indexOf("\toColor = vec4(undeclaredValue);")) + 1;
    ASSERT_GT(fullLine, layer.headerLineCount) << full.toStdString();

    const std::string log = "0(" + std::to_string(fullLine) + ") : error C1008: undefined variable\n";
    EXPECT_EQ(errorMarkersFromLog(log, layer.headerLineCount),
              (TextEditor::ErrorMarkers{{3, " error C1008: undefined variable"}}));
    // The header's label keeps the compiler's own number; the shift applies to the markers alone.
    EXPECT_EQ(compileHeader(0, log).label, "0(" + std::to_string(fullLine) + ") : error C1008: undefined variable");
}

} // namespace
} // namespace tav
