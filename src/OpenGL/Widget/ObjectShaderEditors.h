#pragma once

// The side windows "Object Shader" and "SDF Map Shader" that edit the object window's target.

class GLWidget;

namespace tav {

void drawObjectShaderEditors(GLWidget& widget);

} // namespace tav
