#include "Scene/Tools/BiTool/BiToolSimple.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/ToolTree/ToolRecord.h"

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
    // Tools being written carry the active mark: a partner without it is not in the file.
    writeInt32(out, target && (target->flags & FlagActiveMark) ? target->streamIndex : -1);
    writeBool(out, primary);
}

void BiToolSimple::read(FileInput& in, int32_t payloadSize)
{
    Tool::read(in, payloadSize);
    in >> targetIndex;
    if (sceneFileVersion >= PRIMARY_MARK_FROM)
        in >> primary;
}

void BiToolSimple::resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements)
{
    Tool::resolveLinks(tools, elements);
    if (targetIndex < 0)
        return;
    Tool* found = size_t(targetIndex) < tools.size() ? tools[size_t(targetIndex)] : nullptr;
    // Only a mutual pair binds: an end must never point at a partner that does not point back, or
    // it would outlive the binding when that partner goes.
    auto* other = found && found != this && found->isBiTool() ? static_cast<BiToolSimple*>(found) : nullptr;
    if (!other || other->targetIndex != streamIndex) {
        logLoadWarning(BROKEN_LINK_MESSAGE);
        return;
    }
    target = other;
    // Files that store no marks give the mark to the end met first.
    if (!primary && !other->primary)
        primary = true;
}

} // namespace tav
