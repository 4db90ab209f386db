#pragma once

// UI: the singleton of the toolbar widget tree. It owns every widget, found by the id it was made
// with, the menus and the columns that hold them, the five tool boxes, the recent-file entries of
// the file menu, the view and render options record that scene files carry with the start-up
// snapshot of it, and the frame protocol of the immediate-mode GUI. GUI thread only.
//
// Contents
//   - construction, icons, buttons by id, recent files (UI.cpp)
//   - GUI context and frames                           (UIFrame.cpp)
//   - view and render options record, toggle sync      (UIOptions.cpp)

#include "Memory/Singleton.h"
#include "OpenGL/Gui/Gui.h"
#include "OpenGL/Gui/Menu.h"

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
// A tool list entry whose view is to be deleted once the frame that shows it has been rendered;
// UI::endFrame deletes it and clears this. Of several marked in one frame, the last one goes.
extern tav::ToolView* pendingToolViewDelete;

// An icon image: fitted to fit x fit (its own size for 0), clamped at its edges, never mirrored.
// Buttons share the first texture made from a path; its pixels are kept, so that a later GL context
// can upload it again after the GUI's has released it.
Shared<tav::Texture2D> loadIcon(const std::string& path, int fit, GLenum filter);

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
    // Renders the frame into the bound framebuffer, keeps the canvas flag for the next frame, then
    // deletes the pending tool list entry's view, once.
    static void endFrame();
    // Releases the back end's and the icons' OpenGL objects and destroys the context. The icons keep
    // their pixels for a later context.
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

    // The menu at the top of the sculpt column: file commands, a separator, the recent files.
    uiFixedFaceMenu* fileMenu = nullptr;
    uiSeparatorButton* fileMenuSeparator = nullptr;
    // The assemble tools that put objects into the scene.
    uiHoldMenu* insertMenu = nullptr;
    // The eight render styles; the current style's button is its face.
    uiClickMenu* renderStyleMenu = nullptr;
    // The two columns of the "wActions" window.
    uiLayout* sculptColumn = nullptr;
    uiLayout* assembleColumn = nullptr;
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
    template <class Container, class... Arguments>
    Container* makeContainer(Arguments&&... arguments);
    void buildFileMenuButtons();
    void buildAssembleTools();
    void buildSculptBrushes();
    void buildBrushOptions();
    void buildRenderStyleButtons();
    // A 36-pixel tool button whose callback queues its selector's handler, when it has one.
    void makeToolButton(const char* id, const char* iconPath, int groupMode);
    // A menu of the columns over the buttons with these ids, its first entry the face.
    uiBase* makeMenu(bool holdToOpen, const std::vector<const char*>& ids);
    void buildSimulationButtons();
    void buildViewButtons();
    void buildTabs();
    void buildToolBoxes();
    void buildColumns();
    // The GL objects of every icon the tree loaded, with the GUI context current.
    static void releaseIconGLObjects();

    // Every button in construction order; the UI owns them, the menus, separators and columns, and
    // the tool boxes for the run, and frees them at exit, when no GL context is left.
    std::vector<std::unique_ptr<uiButton>> widgets;
    std::vector<std::unique_ptr<uiBase>> containers;
    std::vector<std::unique_ptr<uiLayout>> layouts;
    std::stringstream defaultOptions;
};
