#pragma once

// The side windows "Object Shader" and "SDF Map Shader" that edit the object window's target.

class GLWidget;

namespace tav {

class Tool;

// The windows on the object window's target, with their close boxes on the widget's open flags.
void drawObjectShaderEditors(GLWidget& widget);

// One window on `target`, its close box on `open`; a compile asked for elsewhere
// (`compileRequested`) is taken by it. Without a target (or, for the map's, without an SDF map)
// the window closes.
void drawObjectShaderWindow(Tool* target, bool& open, bool& compileRequested);
void drawSdfMapShaderWindow(Tool* target, bool& open, bool& compileRequested);

} // namespace tav
