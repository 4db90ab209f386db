#pragma once

// The frame the three chooser popups share: centred, a tab bar, an "Open" button that asks the main
// window for more files, a header of "File" and "Path", and a two-column list of rows.

#include "OpenGL/Gui/UIActionQueue.h"

#include <imgui.h>

#include <cstddef>
#include <functional>
#include <string>

namespace tav {

class ChooserPopup {
public:
    // `size` is the chooser's remembered size, kept for the program's life.
    ChooserPopup(const std::string& name, ImVec2& size) : name(name), size(size) {}

    // Begins the popup and its tab bar; false, with nothing left to end, when it is not open or the
    // close-popups request closed it.
    bool begin(const char* tabBarId);
    // In the first tab: the open button, which queues `openFiles`; then the header and the list
    // child `listId` of `rows` rows, ended by endList. The popup sizes itself to its contents, so
    // the list is as tall as its rows, up to MAX_VISIBLE_ROWS, and scrolls beyond.
    void beginList(UIAction openFiles, const char* listId, size_t rows);

    static constexpr size_t MAX_VISIBLE_ROWS = 16;
    void endList();
    // A row showing the file name and, in the second column, the whole path; true when selected.
    // `afterName` runs right after the name's selectable, so that it may test its hover.
    bool row(const std::string& path, int index, const std::function<void()>& afterName = {});
    // Ends the tab bar, keeps the size and ends the popup, closed when something was chosen.
    void end(bool chosen);

private:
    std::string name;
    ImVec2& size;
};

} // namespace tav
