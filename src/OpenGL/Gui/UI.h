#pragma once

// UI: the singleton of the toolbar widget tree. It owns every widget, found by the id it was made
// with, the five tool boxes, the recent-file entries of the file menu, the view and render options
// record that scene files carry with the start-up snapshot of it, and the frame protocol of the
// immediate-mode GUI. GUI thread only.
//
// Contents
//   - construction, buttons by id, recent files        (UI.cpp)
//   - GUI context and frames                           (UIFrame.cpp)
//   - view and render options record, toggle sync      (UIOptions.cpp)

#include "Memory/Singleton.h"
#include "OpenGL/Gui/Gui.h"

#include <qnamespace.h>

#include <array>
#include <deque>
#include <istream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

class uiToolBox;
namespace tav {
class ToolView;
}

// The GUI's navigation and editing keys by library index, as Qt keys. The library knows them by
// their virtual-key codes, at which the viewport's key handler marks presses.
inline constexpr std::array<int, 22> GUI_KEYS = {
    Qt::Key_Tab,      Qt::Key_Left,   Qt::Key_Right,  Qt::Key_Up,     Qt::Key_Down,   Qt::Key_PageUp,
    Qt::Key_PageDown, Qt::Key_Home,   Qt::Key_End,    Qt::Key_Insert, Qt::Key_Delete, Qt::Key_Backspace,
    Qt::Key_Space,    Qt::Key_Return, Qt::Key_Escape, Qt::Key_Enter,  Qt::Key_A,      Qt::Key_C,
    Qt::Key_V,        Qt::Key_X,      Qt::Key_Y,      Qt::Key_Z};

// Set while the pointer is over a tool box canvas in this GUI frame; kept for the next frame.
extern bool canvasHovered;
extern bool canvasHoveredLastFrame;

class UI : public uiBase, public tav::Singleton<UI> {
    friend class tav::Singleton<UI>;

public:
    // Releases the tree at exit.
    ~UI() override;

    // The first widget made with this id, or null.
    uiButton* button(const std::string& id) const;
    // Every widget made with this id (two "Glow" and two "Bloom" buttons exist).
    std::vector<uiButton*> buttons(const std::string& id) const;

    // Button i of recentFileButtons is hidden unless there is a recent file i; else it shows it and
    // holds its path as its name.
    void updateRecentFiles();

    // ---- GUI context and frames (UIFrame.cpp) ---------------------------------------------------
    // Creates the GUI context with its key map and the OpenGL 3 back end, with the classic colours.
    static void initImGui();
    // Opens a GUI frame: the canvas flag is cleared.
    static void newFrame();
    // Renders the frame into the bound framebuffer and keeps the canvas flag for the next frame.
    static void endFrame();
    // Releases the back end's OpenGL objects and destroys the context.
    static void shutdownImGui();

    // ---- view and render options record (UIOptions.cpp) ---------------------------------------
    // Appends the options record, in its current form, at the stream's write position: the display
    // switches, effect strengths and colours of tav::Rendering and the light and projection
    // settings of the main view, 218 bytes. Null: nothing is written.
    void writeOptions(std::ostream* out) const;
    // Reads one record from the start of the stream into the settings (the error state is cleared
    // first, so a stream reads again). From a scene file older than 20211202 the colours are four
    // 16-bit channels. A record that ends early leaves the settings it does not hold as they were,
    // except the view mode, which then becomes 0. Null: nothing is read.
    void readOptions(std::istream* in, bool fromSceneFile);
    // Takes the start-up snapshot of the options.
    void storeDefaultOptions();
    // Restores the start-up options and resynchronises the toggles.
    void resetOptions();
    // Sets the toggles' checked flags from the settings without running a handler, then clicks the
    // render-style button of the current style (which queues its handler).
    void syncCheckStates();

    // The size of the GUI area in pixels.
    int width = 0;
    int height = 0;

    std::deque<uiTextButton*> recentFileButtons;
    uiToolBox* toolBoxTool = nullptr;
    uiToolBox* toolBoxItem = nullptr;
    uiToolBox* toolBoxAxis = nullptr;
    uiToolBox* toolBoxSection = nullptr;
    uiToolBox* toolBoxAlpha = nullptr;
    // The five boxes in creation order: Tool, Item, Axis, Section, Alpha.
    std::vector<uiToolBox*> toolBoxes;

private:
    UI();

    template <class Button, class... Arguments>
    Button* make(Arguments&&... arguments);
    void buildFileMenuEntries();
    void buildAssembleTools();
    void buildSculptBrushes();
    void buildBrushOptions();
    void buildSimulationButtons();
    void buildViewButtons();
    void buildTabs();
    void buildToolBoxes();

    // Every widget in construction order; the UI owns them and the tool boxes for the run.
    std::vector<std::unique_ptr<uiButton>> widgets;
    std::stringstream defaultOptions;
};
