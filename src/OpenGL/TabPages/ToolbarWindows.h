#pragma once

// The toolbar's windows in the in-view GUI: the text window of the licence, controls and release
// history; the action window "wActions" with the sculpt and assemble columns; and the tools column
// with the hint log, the quick bar, the tab bar and the tab's page, a window "wTools" along the
// right edge on the desktop and a group inside "wActions" in the headset. GUI thread only.

#include <imgui.h>

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

namespace tav {

struct ViewCamera;

// The desktop widths of the action window at the left edge and the tools column at the right, which
// the overlays beside them stand aside for.
inline constexpr float ACTIONS_WINDOW_WIDTH = 76.0f;
inline constexpr float TOOLS_WINDOW_WIDTH = 180.0f;

// The flags of the toolbar windows and their children: the base flags, and no wheel scrolling
// while the pointer was over a tool box canvas in the previous frame, so the wheel goes to it.
ImGuiWindowFlags toolbarWindowFlags();

// The resource the text window shows, and whether it is the controls text (a narrower window).
extern std::string textWindowFile;
extern bool textWindowShowsControls;

// A checked "License", "Controls" or "ReleaseHistory" entry is unchecked again and opens the text
// window "pTextWindow" on its text; the open window is drawn at (0, 0), 600 wide (450 for the
// controls) and as high as the GUI. A close request closes it. Desktop only.
void drawTextWindow();

// "wActions" at (0, 0), 76 wide (264 in the headset) and as high as the taller column was, which
// gActionsWindowHeight then holds. The toolbar's item spacing (4, 4) is left pushed for what
// follows; in the headset the window stays open, with its style, for drawToolsColumn.
void drawActionsWindow(bool inVR);

// What the tools column shows of the viewport: its log, its camera and view lock, and the page of
// the checked tab.
struct ToolsColumnSource {
    const QString& log; // newest line first
    const QString& lastLogLine;
    int lastLogLevel; // 0 information, 1 warning, 2 error
    bool& openLogWindow; // cleared once the log window opened
    ViewCamera& camera;
    uint8_t& viewLocked;
    std::function<void()> drawTabPage;
};

// On the desktop "wTools" at (GUI width - 180, 0), 180 wide and gToolsWindowHeight high; in the
// headset a group beside the columns, which then closes "wActions".
void drawToolsColumn(bool inVR, const ToolsColumnSource& source);

} // namespace tav
