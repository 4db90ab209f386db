#include "Scene/Tools/BiTool/BiToolSimple.h"

#include "Assert.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/Tools/BiTool/BiToolTargets.h"
#include "Scene/ToolTree/ToolRecord.h"

namespace tav {

namespace {

constexpr int32_t PRIMARY_MARK_FROM = 20240709;

} // namespace

BiToolSimple::BiToolSimple() : Tool(Shared<Element>(), mat34(), mat34(), Material()) {}

BiToolSimple::BiToolSimple(const Shared<Element>& element, const mat34& endPivot, const Material& endMaterial)
    : Tool(element, mat34(), endPivot, endMaterial)
{
}

BiToolSimple::~BiToolSimple()
{
    if (target && target->target == this)
        target->target = nullptr;
}

BiToolSimple::BiToolSimple(FileInput& in, int32_t payloadSize) : BiToolSimple() { read(in, payloadSize); }

int32_t BiToolSimple::type() const { return TypeBiToolSimple; }

bool BiToolSimple::isBiTool() const { return true; }

bool BiToolSimple::isGroup() const { return false; }

void BiToolSimple::remove()
{
    BiToolSimple* partner = setTarget(nullptr);
    bool insidePartner = false;
    if (partner) {
        partner->containsTool(this, insidePartner);
        partner->Tool::remove();
    }
    // An end inside its partner's subtree went with it.
    if (!insidePartner)
        Tool::remove();
}

void BiToolSimple::copyAttributesTo(bool select, Tool& copyTarget, bool link)
{
    Tool::copyAttributesTo(select, copyTarget, link);
    if (!target || !(target->flags & FlagCopyMark))
        return;
    // The partner's copy, made first, may already have bound itself to this copy.
    Tool* partnerCopy = target->copy;
    if (!partnerCopy) {
        partnerCopy = target->cloneHierarchy();
        // Made here on demand: outside the subtree being copied it joins the partner's parent;
        // the copy the caller asked for is the caller's to place.
        Tool* partnerParent = target->Parent;
        if (partnerParent && !(partnerParent->flags & FlagCopyMark))
            partnerCopy->setParentWithHistory(partnerParent, mat34());
    }
    auto& end = static_cast<BiToolSimple&>(copyTarget);
    if (end.target != partnerCopy)
        end.setTarget(partnerCopy);
}

Tool* BiToolSimple::clone(bool select, const mat34&, const mat34& newPivot)
{
    auto* result = new BiToolSimple(elementHandle, newPivot, material);
    copyAttributesTo(select, *result, true);
    result->primary = primary;
    return result;
}

void BiToolSimple::setCopyMark(bool mark)
{
    if (bool(flags & FlagCopyMark) == mark)
        return;
    copy = nullptr;
    flags = uint16_t(mark ? (flags | FlagCopyMark) : (flags & ~FlagCopyMark));
    for (Tool* child : children)
        child->setCopyMark(mark);
    if (target)
        target->setCopyMark(mark);
}

bool BiToolSimple::isCopyMarked() const
{
    return (flags & FlagCopyMark) && target && (target->flags & FlagCopyMark);
}

void BiToolSimple::setSelectedFlag(bool selected)
{
    if (isSelected() == selected)
        return;
    Tool::setSelectedFlag(selected);
    if (target)
        target->setSelectedFlag(selected);
}

BiToolSimple* BiToolSimple::setTarget(Tool* T)
{
    TAV_ASSERT(!T || T->isBiTool());
    BiToolSimple* previous = target;
    setBiToolTargets(this, T);
    return previous;
}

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
