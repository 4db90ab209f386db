// Writes the seed corpora of the OBJ, settings and shader-code XML reader fuzzers: files our own
// writers produce, and the forms other programs and older versions write.
// Usage: file_fuzz_seeds <OBJ folder> <settings folder> <shader-code folder>.

#include "DataFolder.h"
#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Passes/ShaderLayer.h"
#include "OpenGL/Passes/TextureManager.h"
#include "Scene/Base/Settings.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "SettingsFile.h"

#include <QDir>
#include <QString>

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using tav::Mesh;

// Three quads of a strip, the middle edge sharp, so that the writer gives normals.
Mesh strip()
{
    Mesh mesh(0);
    // Odd and even indices form the two long sides of the strip: vertex 5 lies at (2, 1, 0.5). The
    // varying z keeps the quads from being flat.
    for (int i = 0; i < 8; ++i)
        mesh.addVertex(vec3(float(i / 2), float(i % 2), float(i % 3) * 0.25f));
    mesh.addFace({0, 2, 3, 1});
    mesh.addFaceWithSharpEdges({2, 4, 5, 3}, {true, false, true, false});
    mesh.addFace({4, 6, 7, 5});
    mesh.changed(1);
    return mesh;
}

// Mixes CRLF line ends, the index forms v/vt/vn, v//vn, v/vt and v, and indices counted back from
// the latest vertex: with four read, -3, -1 and -2 mean vertices 2, 4 and 3. Numbering runs on
// into object B, whose vertices are 5 to 7. The last face repeats 5 and 6, and no line break ends
// the text.
const char* const OTHER_PROGRAMS =
    "# written elsewhere\r\nmtllib a.mtl\r\no A\r\nv 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nv 1 1 0\r\nvt 0 0\r\n"
    "vn 0 0 1\r\nusemtl m\r\ns 1\r\nf 1/1/1 2/1/1 3/1/1\r\nf -3//-1 -1//-1 -2//-1\r\no B\r\nv 2 2 2\r\n"
    "v 3 2 2\r\nv 2 3 2\r\nf 5/1 6/1 7/1\r\nf 5 6 7 5 6";

const char* const OLD_SETTINGS = "<Tarvisel><Version value=\"20191111\"/><FPS cap=\"1\" max=\"60\"/>"
                                 "<Camera type=\"1\"/><UIScale auto=\"0\" value=\"2\"/>"
                                 "<Paths><Shaders path=\"/s\"/><Scenes path=\"/scenes\"/></Paths>"
                                 "<RecentFiles><File0 path=\"/a.tvs\"/><File1 path=\"/b.tvs\"/></RecentFiles>"
                                 "</Tarvisel>";

// The line break in the shader text is written as a character reference because an XML parser
// turns a raw one inside an attribute into a space.
const char* const OLD_SHADER_LAYER = "<?xml version=\"1.0\"?>\n<Tarvisel_Shader_Layer>\n"
                                     "    <Version value=\"20200511\"/>\n    <Depth write=\"1\"/>\n"
                                     "    <Stencil test=\"2\"/>\n    <Mipmaps use=\"0\"/>\n"
                                     "    <Fragment_Shader text=\"oColor = texture(iTex0, uv);&#10;\"/>\n"
                                     "    <iTex0 path=\"\"/>\n    <iTex1 path=\"../tex/wood.png\"/>\n"
                                     "</Tarvisel_Shader_Layer>\n";

// A failed open makes the insertion fail too, so both give false. The temporary stream closes the
// file before the function returns.
bool writeText(const std::string& path, const char* text) { return bool(std::ofstream(path) << text); }

// A layer and an object shader with settings, code and a channel of a resource image each.
bool writeShaderCodeSeeds(const std::string& folder)
{
    const Shared<tav::Texture> missing = tav::TextureManager::instance().get(std::string(), GL_REPEAT, GL_LINEAR);
    tav::ShaderLayer layer{QString()};
    // The quotes and the < need escaping in XML. The line is not valid GLSL; it serves as text to
    // store.
    layer.code = "oColor = texture(iTex3, gl_FragCoord.xy) * \"2\" < 1 ? vec4(1) : vec4(0);\n";
    layer.depthWrite = layer.mipmaps = true;
    layer.stencilMode = 4;
    layer.setChannel(3, missing);
    tav::ObjectShader shader;
    shader.sections = {"vec3 wave(vec3 p) { return p; }\n", "lPosition = wave(iPosition);\n", "", "",
                       "oColor = texture(iTex1, vec2(0.5));\n"};
    // The same texture fills channel 3 of the layer and channel 1 here, the channels the two code
    // strings sample as iTex3 and iTex1.
    shader.channels[1] = missing;
    return layer.saveXML(folder + "/layer.xml") && shader.saveXML(folder + "/object.xml")
        && writeText(folder + "/old-layer.xml", OLD_SHADER_LAYER);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: file_fuzz_seeds <OBJ folder> <settings folder> <shader-code folder>\n");
        return 2;
    }
    const std::string obj = argv[1];
    const std::string settings = argv[2];
    const std::string shaderCode = argv[3];
    for (const std::string& folder : {obj, settings, shaderCode})
        QDir().mkpath(QString::fromStdString(folder));
    bool written = strip().exportObj(obj + "/strip.obj") && writeText(obj + "/others.obj", OTHER_PROGRAMS);

    // saveSettings() takes no arguments: the path and values reach it through these globals, so
    // they must be set before the call. The spaces, quotes and ampersand among the values give the
    // writer characters to escape.
    settingsFilePath = settings + "/current.xml";
    scenesPath = "/home/user/scenes with spaces";
    instantMeshesPath = "/opt/Instant Meshes \"2\"/Instant Meshes";
    recentFiles = {"/a.tvs", "/b & c.obj"};
    assetFolders = {"/assets"};
    fileDialogBookmarks = "home##/home/user";
    // `written` stands last so that an earlier failure does not short-circuit the call: these
    // seeds are still attempted, and the failure still reaches the exit code.
    written = saveSettings() && writeText(settings + "/old.xml", OLD_SETTINGS) && written;
    written = writeShaderCodeSeeds(shaderCode) && written;
    return written ? 0 : 1;
}
