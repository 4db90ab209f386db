// libFuzzer target over the XML readers of shader code: any bytes, read as a shader-layer file and
// as an object-shader file, must change the code object or leave it, never crash, hang or leak.

#include "OpenGL/Passes/ObjectShader.h"
#include "OpenGL/Passes/ShaderLayer.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// In a folder of its own, so that the channel paths an input names find no other files; the
// folder goes when the fuzzer ends.
QString inputFolder;
std::string inputPath;

void removeInputFolder() { QDir(inputFolder).removeRecursively(); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    inputFolder =
        QDir::tempPath() + "/vandrelis-shader-xml-fuzz-" + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(inputFolder);
    std::atexit(removeInputFolder);
    inputPath = (inputFolder + "/code.xml").toStdString();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::ofstream(inputPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    {
        tav::ShaderLayer layer{QString()};
        layer.setGroup(1, true);
        layer.setChannel(0, Shared<tav::Texture>(layer.output->texture.front()));
        layer.loadXML(inputPath);
        tav::ObjectShader shader;
        shader.loadXML(inputPath);
    }
    std::remove(inputPath.c_str());
    return 0;
}
