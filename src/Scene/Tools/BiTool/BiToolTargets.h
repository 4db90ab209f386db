#pragma once

// Pairing two-target tools as one undo step: the commands that bind two ends to each other or
// part them, and the operation that builds them.

#include "Scene/History/SceneHistory.h"

#include <string>

namespace tav {

class BiToolSimple;
class Tool;

// Binds t0 and t1 to each other; undo gives both the partners they had before (none for ends that
// were unpaired), redo binds them again. A former partner of either loses its binding meanwhile. The
// primary marks are not part of it.
class CommandBiObjectSetTargets : public Command {
public:
    static constexpr int32_t Kind = 14;

    // Binds them.
    CommandBiObjectSetTargets(BiToolSimple* t0, BiToolSimple* t1);
    void undo() override;
    void redo() override;
    std::string name() const override;

    BiToolSimple* t0;
    BiToolSimple* t1;
    BiToolSimple* formerTarget0;
    BiToolSimple* formerTarget1;
};

// Parts t0 from its partner: construction parts them, undo binds them again, redo parts them.
class CommandBiObjectResetTargets : public Command {
public:
    static constexpr int32_t Kind = 15;

    // t0 must have a partner.
    explicit CommandBiObjectResetTargets(BiToolSimple* t0);
    void undo() override;
    void redo() override;
    std::string name() const override;

    BiToolSimple* t0;
    BiToolSimple* t1;
};

// With t1: binds t0 and t1 (when neither carries the primary mark t0 takes it) and pushes
// CommandBiObjectSetTargets. Without t1: parts t0 from its partner and pushes
// CommandBiObjectResetTargets; nothing when t0 has none. Both must be two-target tools; a tool is
// never its own partner (logged, nothing done).
void setBiToolTargets(Tool* t0, Tool* t1);

} // namespace tav
