#include "Scene/Tools/BiTool/BiToolSimple.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

namespace tav {

namespace {

constexpr int32_t PRIMARY_MARK_FROM = 20240709;

} // namespace

BiToolSimple::BiToolSimple() : Tool(Shared<Element>(), mat34(), mat34(), Material()) {}

BiToolSimple::~BiToolSimple()
{
    if (target && target->target == this)
        target->target = nullptr;
}

BiToolSimple::BiToolSimple(FileInput& in, int32_t payloadSize) : BiToolSimple() { read(in, payloadSize); }

int32_t BiToolSimple::type() const { return TypeBiToolSimple; }

bool BiToolSimple::isBiTool() const { return true; }

bool BiToolSimple::isGroup() const { return false; }

int32_t BiToolSimple::streamSize() { return Tool::streamSize() + 5; }

void BiToolSimple::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    Tool::writeBody(out, elements);
    writeInt32(out, -1);
    writeBool(out, primary);
}

void BiToolSimple::read(FileInput& in, int32_t payloadSize)
{
    Tool::read(in, payloadSize);
    in >> targetIndex;
    if (sceneFileVersion >= PRIMARY_MARK_FROM)
        in >> primary;
}

} // namespace tav
