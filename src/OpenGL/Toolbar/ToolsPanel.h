#pragma once

// tav::ToolsPanel: the tool palette, the popup a tool box opens beside itself, from which every kind
// of object is made. From top to bottom it shows the custom tools ("Tools"), the six categories of
// built-in entries and the asset library ("Assets"). An entry's button runs its function while the
// popup is drawn: it asks the view of the tool box whose palette is open for a simple tool or a
// creation mode, and closes the popup at the next frame. GUI thread only.
//
// Contents
//   - the panel: construction, the popup, re-running the last entry, the preview passes,
//     unregistering a custom tool                                               (ToolsPanel.cpp)
//   - the 99 entries and their functions                                        (PaletteEntries.cpp)

#include "Math/Matrix3.h"
#include "Memory/Singleton.h"
#include "OpenGL/Toolbar/ToolLists.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace tav {

class ToolView;

// What an entry asks of the tool box's view.
enum class PaletteRequest { SimpleTool, ToolCreation };

// One entry of the palette, in popup order.
struct PaletteEntry {
    const char* category;
    // The entry's name; a "tc" prefix is dropped from the button's id.
    const char* name;
    // The icon's resource path.
    std::string icon;
    // Offered in palettes of level 0 up to this.
    int32_t level;
    // invokeCurrentEntry may re-run it (the drawn creation modes).
    bool rerun;
    PaletteRequest request;
    // The type code of ReceiveSimpleTool or the mode of ReceiveToolCreation.
    int code;
    // The preview transform of a simple tool.
    mat34 transform;
};

// The categories in popup order, and every entry.
extern const std::array<const char*, 6> PALETTE_CATEGORIES;
const std::vector<PaletteEntry>& paletteEntries();

// The view of the tool box whose palette is open: of the tool boxes in order, the first one of whose
// first ten buttons is checked; it becomes currentToolView, and with uncheck that button is
// unchecked without notification. Null, with nothing changed, when no box has a checked button.
ToolView* activeToolView(bool uncheck);

// The request of an entry sent to the open palette's view, the popup asked to close.
void runPaletteEntry(const PaletteEntry& entry);

class ToolsPanel : public QObject, public Singleton<ToolsPanel> {
    friend class Singleton<ToolsPanel>;

public:
    // The popup's width: the content beside one scroll bar on each side.
    static constexpr float POPUP_CONTENT_WIDTH = 321.0f;

    ~ToolsPanel() override;

    // Draws the popup `id` while it is open, for a tool box of palette level `level`, beside the
    // window drawn last (the tool box's), as wide as two scroll bars and 321 pixels and as high as
    // the display. A raised close request closes it instead. Answers whether it was drawn.
    bool drawPalettePopup(const std::string& id, int32_t level);
    // Re-runs the entry chosen last when it is one of the re-runnable ones (after the curve-drawing
    // mode changed), the Tool box's palette button checked again so that the request reaches it.
    void invokeCurrentEntry();
    // The preview pass of every custom tool, once the palette has been shown.
    void drawToolViewOverlays();
    // The history group "Unregister Tool": the view leaves the custom tools (and is destroyed) and
    // its tool is deleted.
    void unregisterToolView(ToolView* view);
    // Destroys the custom tools' views with their tools, unrecorded: at exit.
    void clearCustomTools();

    // The entries the popup's re-run may repeat.
    std::set<uiToolButton*> reinvocableEntries;
    // The entry pressed while the popup was drawn last; it survives the popup's closing.
    uiToolButton* currentEntry = nullptr;
    // Set by the first drawn popup, never cleared.
    bool paletteShown = false;
    uiToolsList customTools{"Tools"};
    uiToolsList assets{"Assets"};
    std::vector<uiButtonsList*> categories;

private:
    ToolsPanel();
    void drawSections(int32_t level);

    // The entries' buttons, owned with their lists; the entry each button runs.
    std::vector<std::unique_ptr<uiToolButton>> entryButtons;
    std::vector<std::unique_ptr<uiButtonsList>> categoryLists;
};

} // namespace tav
