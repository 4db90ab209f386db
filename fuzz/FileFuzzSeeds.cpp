// Writes the seed corpora of the OBJ and settings reader fuzzers: files our own writers produce,
// and the forms other programs write. Usage: file_fuzz_seeds <OBJ folder> <settings folder>.

#include "DataFolder.h"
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
    for (int i = 0; i < 8; ++i)
        mesh.addVertex(vec3(float(i / 2), float(i % 2), float(i % 3) * 0.25f));
    mesh.addFace({0, 2, 3, 1});
    mesh.addFaceWithSharpEdges({2, 4, 5, 3}, {true, false, true, false});
    mesh.addFace({4, 6, 7, 5});
    mesh.changed(1);
    return mesh;
}

const char* const OTHER_PROGRAMS =
    "# written elsewhere\r\nmtllib a.mtl\r\no A\r\nv 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nv 1 1 0\r\nvt 0 0\r\n"
    "vn 0 0 1\r\nusemtl m\r\ns 1\r\nf 1/1/1 2/1/1 3/1/1\r\nf -3//-1 -1//-1 -2//-1\r\no B\r\nv 2 2 2\r\n"
    "v 3 2 2\r\nv 2 3 2\r\nf 5/1 6/1 7/1\r\nf 5 6 7 5 6";

const char* const OLD_SETTINGS = "<Tarvisel><Version value=\"20191111\"/><FPS cap=\"1\" max=\"60\"/>"
                                 "<Camera type=\"1\"/><UIScale auto=\"0\" value=\"2\"/>"
                                 "<Paths><Shaders path=\"/s\"/><Scenes path=\"/scenes\"/></Paths>"
                                 "<RecentFiles><File0 path=\"/a.tvs\"/><File1 path=\"/b.tvs\"/></RecentFiles>"
                                 "</Tarvisel>";

bool writeText(const std::string& path, const char* text) { return bool(std::ofstream(path) << text); }

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: file_fuzz_seeds <OBJ folder> <settings folder>\n");
        return 2;
    }
    const std::string obj = argv[1];
    const std::string settings = argv[2];
    QDir().mkpath(QString::fromStdString(obj));
    QDir().mkpath(QString::fromStdString(settings));
    bool written = strip().exportObj(obj + "/strip.obj") && writeText(obj + "/others.obj", OTHER_PROGRAMS);

    settingsFilePath = settings + "/current.xml";
    scenesPath = "/home/user/scenes with spaces";
    instantMeshesPath = "/opt/Instant Meshes \"2\"/Instant Meshes";
    recentFiles = {"/a.tvs", "/b & c.obj"};
    assetFolders = {"/assets"};
    fileDialogBookmarks = "home##/home/user";
    written = saveSettings() && writeText(settings + "/old.xml", OLD_SETTINGS) && written;
    return written ? 0 : 1;
}
