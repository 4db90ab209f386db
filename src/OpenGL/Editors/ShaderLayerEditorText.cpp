/*
 * Holds the text and size calculations behind the shader-layer editor's buttons. The code
 * functions return a new string and leave storing it to the caller, while switchSizeUnit changes
 * the layer directly.
 */
#include "OpenGL/Editors/ShaderLayerEditorText.h"

#include "OpenGL/Passes/ShaderLayer.h"

namespace tav {

namespace {

// Must stay above the two texts below, which are joined from it during static initialisation, in
// order of definition.
const QString PLAYGROUND_RULE = QStringLiteral("// ") + QString(76, QChar('-'));

const QString PLAYGROUND_PROLOGUE = QStringLiteral("#define iChannel0 iTex0\n"
                                                   "#define iChannel1 iTex1\n"
                                                   "#define iChannel2 iTex2\n"
                                                   "#define iChannel3 iTex3\n"
                                                   "\n"
                                                   "// SHADERTOY CODE STARTS HERE\n") +
                                    PLAYGROUND_RULE + "\n\n";

const QString PLAYGROUND_EPILOGUE = QStringLiteral("\n\n") + PLAYGROUND_RULE +
                                    "\n// SHADERTOY CODE ENDS HERE\n\n"
                                    "void main()\n{\n\tmainImage(oColor,gl_FragCoord.xy);\n}\n";

// With a view side of 1920, 50 percent becomes 960 pixels, and 960 pixels become 50 percent again.
float convertedSize(float value, int viewSide, bool toPercent)
{
    if (viewSide <= 0)
        return value;
    return toPercent ? value * 100.0f / float(viewSide) : value * float(viewSide) / 100.0f;
}

} // namespace

QString codeWithMain(const QString& code)
{
    return code + (code.isEmpty() ? QString() : QStringLiteral("\n")) + QStringLiteral("void main()\n{\n\t\n}\n");
}

QString adaptedFromShadertoy(const QString& code)
{
    QString adapted = code;
    // For example, "iMouse.xy" becomes "iMouse[0].xy".
    adapted.replace(QStringLiteral("iMouse"), QStringLiteral("iMouse[0]"), Qt::CaseSensitive);
    return PLAYGROUND_PROLOGUE + adapted + PLAYGROUND_EPILOGUE;
}

CompileHeader compileHeader(int status, const std::string& log)
{
    if (status == 1)
        return CompileHeader{"Compile OK", true, COMPILE_SUCCEEDED_COLOUR};
    // A log without a line break is used whole, because find then returns npos.
    if (status == 0)
        return CompileHeader{log.substr(0, log.find('\n')), true, COMPILE_FAILED_COLOUR};
    return CompileHeader{"Compile result", false, 0};
}

void switchSizeUnit(ShaderLayer& layer, int viewWidth, int viewHeight)
{
    // Flipped first, since the new value tells convertedSize which way to convert.
    layer.relativeSize = !layer.relativeSize;
    layer.width = convertedSize(layer.width, viewWidth, layer.relativeSize);
    layer.height = convertedSize(layer.height, viewHeight, layer.relativeSize);
}

} // namespace tav
