#pragma once

// The current action state: the action code the toolbar selected, the code in force
// right now (the view overrides it during a gesture), the previous code and the last codes of two
// families, with the predicates over the fixed code sets. GUI thread only, no locks.

#include "Memory/Singleton.h"

#include <cstdint>

namespace tav {

// The action codes that code outside the action tables tests by name.
enum ActionCode : int32_t {
    ActionSmoothMaterial = 32,
    ActionPaint = 40,
    ActionGradient = 41,
    ActionFill = 42,
    ActionPaintErase = 43,
    ActionGradientErase = 44,
    ActionFillErase = 45,
    ActionPaintEraseAll = 46,
    ActionGradientEraseAll = 47,
    ActionFillEraseAll = 48,
};

class ActStruct : public Singleton<ActStruct> {
    friend class Singleton<ActStruct>;

public:
    // Selects a code: it becomes `selected` and `current`. Remembers the code it replaces (unless
    // that was 100) in `previous` and, outside 87 … 200, in `lastNonTool`; a code of the tool set in
    // `lastTool` (and, unless it is 95, in `lastToolNot95`). Emits Communicate::unpick when the
    // selection leaves 100, and Communicate::clear_selection when it enters the 108 family from
    // outside it.
    void setAction(int32_t code);
    // `current` ← `selected`; `selectionLevel` ← 0.
    void restoreSelectedAction();
    // From an object action (87 … 200) back to `lastNonTool`, otherwise to `toggleTarget`.
    void toggleToolAction();

    // Group of `current`: 0 for 82 (idle), 1 for 84 (navigation), 2 for 87 … 200 (assemble),
    // 3 for 0 … 80 (sculpt). Any other code is an internal error (assertion "0").
    int32_t actionGroup() const;
    // Group of `selected`: 2 for 87 … 200, 3 for 0 … 80; any other code is an internal error.
    int32_t selectedActionGroup() const;

    // Predicates of `current`.
    bool isAction182To196() const;
    bool isAction87Family() const;
    bool isAction91Family() const;
    bool isAction92Family() const;
    // Predicates of a code; -1 tests `current`.
    bool isActionColumn0(int32_t code = -1) const;
    bool isActionColumn1(int32_t code = -1) const;
    bool isActionColumn2(int32_t code = -1) const;
    bool isAction32Or40To48(int32_t code = -1) const;
    bool isDeformerAction(int32_t code = -1) const;
    bool isStampAction(int32_t code = -1) const;
    // Predicates of a code (no -1 form).
    static bool isToolAction(int32_t code);
    static bool isAction108Family(int32_t code);

    // Whether the current action works on a picked object: 87, 89, 93, 169, 170, 182 … 186, and 95
    // for the creation modes 26, 28, 32 … 35, 37, 38, 42 … 45.
    bool needsPickedObject() const;

    // Fields in declaration order.
    int32_t current = 0;          // the code in force now; the view writes it directly
    int32_t selected = 87;        // the code chosen through setAction
    int32_t lastTool = 87;        // the last selected code of the tool set
    int32_t lastToolNot95 = 87;   // the same, other than 95
    int32_t alternateAddMode = 0; // alternate adding of objects: 0 by mesh booleans, 1 by voxels
    int32_t previous = 87;        // `selected` before the last setAction (never 100)
    int32_t frameAction = 87;     // `selected` at the end of the last rendered frame (the view)
    int32_t toggleTarget = 87;    // where toggleToolAction goes from outside the object range
    int32_t lastNonTool = 24;     // the last selected code outside 87 … 200
    int32_t selectionLevel = 0;   // what a pick selects: 0 element, 1 patch, 3 component

private:
    ActStruct();
};

// The name of an action code ("Insert", "PlaceEndsCSGAdd", …), or null for a code without a name.
// The view's hint line shows it split into words.
const char* actionName(int32_t code);

} // namespace tav
