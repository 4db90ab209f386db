#pragma once

// tav::BiToolSimple: one end of a pair of tools bound to each other (type 6): each end points at the
// other (`target`), one of them carries the primary mark. The binding travels with selection, copy
// marks, copies and removal. Its record: the base body, the partner's stream index (-1 for none,
// and for a partner the file does not hold) and the primary mark. A loaded end binds to the partner
// its index names when that is another loaded two-target tool.

#include "Scene/ToolTree/Tool.h"

namespace tav {

class BiToolSimple : public Tool {
public:
    // An end without partner, of default placement and material.
    BiToolSimple();
    // An end without partner sharing the element, at the identity transform.
    BiToolSimple(const Shared<Element>& element, const mat34& pivot, const Material& material);
    // The partner, when it points back here, is left without partner.
    ~BiToolSimple() override;
    // Built from its record: the tool defaults, then the record.
    BiToolSimple(FileInput& in, int32_t payloadSize);

    int32_t type() const override;
    bool isBiTool() const override;
    bool isGroup() const override;

    // Recorded: parts the pair, then removes the partner and this end. The caller opens the group.
    void remove() override;
    // The base, then, when the partner is being copied too: the copy is bound to the partner's copy,
    // so copying both ends gives a bound pair. A partner copy made here on demand joins the
    // partner's parent (recorded) when that parent is not being copied.
    void copyAttributesTo(bool select, Tool& target, bool link) override;
    // A new end sharing the element and the material at the identity transform (the transform
    // argument is not used), unbound, with this end's primary mark.
    Tool* clone(bool select, const mat34& transform, const mat34& pivot) override;
    // Marks or clears this subtree and the partner.
    void setCopyMark(bool mark) override;
    // Only when this end and its partner both carry the mark.
    bool isCopyMarked() const override;
    // This end and its partner.
    void setSelectedFlag(bool selected) override;

    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;
    // The base links, then the partner: bound when the stored index names another loaded
    // two-target tool whose own index names this one; otherwise unbound, with the loader's warning.
    // Of a bound pair without a primary mark, the end resolved first takes it.
    void resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements) override;

    // Binds this end to T (null: parts it from its partner) as one history step (setBiToolTargets);
    // answers the partner it had before.
    virtual BiToolSimple* setTarget(Tool* T);

    // The partner end; null without partner. Paired ends point at each other (setBiToolTargets).
    BiToolSimple* target = nullptr;
    // Stream index of the partner in the loaded record; -1 without partner.
    int32_t targetIndex = -1;
    bool primary = false;
};

} // namespace tav
