#pragma once

// The pieces the GUI's code windows share: the side window at an edge of the GUI with its width
// handle, the toolbar toggles drawn on a flag of their owner, the start of the code editors'
// toolbars, the compile header and the compile
// result's button colours, and the include header's tooltip.

#include "OpenGL/Editors/CodeEditorBinding.h"
#include "OpenGL/Editors/ShaderLayerEditorText.h"

#include <imgui.h>

#include <cstdint>
#include <deque>
#include <string>

class uiImageButton;

namespace tav {

class ShaderCode;

// The side windows' flags: a close box, no resize grip, the vertical scroll bar always shown.
constexpr ImGuiWindowFlags SIDE_WINDOW_FLAGS = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_AlwaysVerticalScrollbar;

// Places the next window at the left or right edge, the GUI's height high and `width` wide (first
// kept within the GUI's width), and begins it. False when it is collapsed; End is called either way
// by the caller.
bool beginSideWindow(const char* title, bool* open, WidthHandle& width, bool anchoredLeft);

// The `ResizeX` button and its drag of the window's width: at the right end of the current line
// (`atLineEnd`), or where the cursor is.
void drawWidthHandle(WidthHandle& handle, bool anchoredLeft, bool atLineEnd);

// A toggle of the toolbar on a flag it does not own: the flag is shown as the button's checked
// state, and a click flips it.
void drawFlagToggle(uiImageButton& button, bool& flag);

// The run, auto-compile and compile buttons of a code editor's toolbar.
struct CodeToolbarButtons {
    uiImageButton& run;
    uiImageButton& autoCompile;
    uiImageButton& compile;
};

// What every code editor's toolbar opens with: the width handle, a separator, and the code's run and
// auto-compile switches and compile button, `spacing` apart (negative: the style's). A compile asked
// for from the keys (`compileRequested`, then cleared) counts as a click on the button.
void drawCodeToolbarStart(WidthHandle& width, const CodeToolbarButtons& buttons, ShaderCode& code,
                          bool& compileRequested, float spacing);

// The header of the last compile under `id` (closed at first): its label and colours by the
// status; after a failure the whole log when open, its first line as a tooltip when closed.
void drawCompileHeader(const char* id, const CompileHeader& header, int status, const std::string& log);

// The button colours of a code's last compile, green after a success and red after a failure, none
// before its first. Answers how many colours to pop.
int pushCompileResultColours(int32_t compileResult);

// The include header's tooltip: one "#include "name";" line per entry (file name without folder),
// or "None".
std::string includeListTooltip(const std::deque<std::string>& includes);

} // namespace tav
