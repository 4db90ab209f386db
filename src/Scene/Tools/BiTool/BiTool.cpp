#include "Scene/Tools/BiTool/BiTool.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

namespace tav {

BiTool::BiTool(FileInput& in, int32_t payloadSize) { read(in, payloadSize); }

int32_t BiTool::type() const { return TypeBiTool; }

int32_t BiTool::streamSize() { return BiToolSimple::streamSize() + 5; }

void BiTool::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    BiToolSimple::writeBody(out, elements);
    writeUInt8(out, kind);
    writeFloat(out, value);
}

void BiTool::read(FileInput& in, int32_t payloadSize)
{
    if (sceneFileVersion < 20160915)
        return;
    BiToolSimple::read(in, payloadSize);
    in >> kind >> value;
}

} // namespace tav
