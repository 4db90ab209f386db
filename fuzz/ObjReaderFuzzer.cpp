// libFuzzer target over the OBJ readers: any bytes, read as an OBJ file into new meshes and into
// one mesh, must give finished meshes (or unusable ones the importer drops), never crash, hang or
// leak, and leave no element behind.

#include "Scene/Base/Element.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Obj/ObjReader.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

using namespace tav;

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "OBJ reader fuzzer: %s\n", what);
        std::abort();
    }
}

void checkUsable(const Mesh& mesh)
{
    if (!mesh.invalid && !mesh.isEmpty())
        require(mesh.check().empty(), mesh.check().c_str());
}

std::string inputPath()
{
    return QDir::tempPath().toStdString() + "/vandrelis-obj-fuzz-" + std::to_string(QCoreApplication::applicationPid())
        + ".obj";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = inputPath();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    {
        Box box;
        for (const auto& mesh : readObjMeshes(path, box, false))
            checkUsable(*mesh);
        Mesh mesh(0);
        require(mesh.readObj(path, true), "an existing file did not open");
        checkUsable(mesh);
    }
    require(Element::COUNT == 0, "an element outlived its reader");
    std::remove(path.c_str());
    return 0;
}
