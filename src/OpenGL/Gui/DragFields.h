#pragma once

// The numeric drag fields of the panels, over the GUI library's drags: every float field has a
// default that a right click on the hovered field writes back (reported as an edit, also when the
// value already was the default), and every field but the three-component integer one keeps its
// value within [min, max], also when a value is typed in. Each answers whether the value was
// edited this frame. GUI thread only.

#include <imgui.h>

namespace tav {

bool dragFloat(const char* label, float& value, float defaultValue, float speed, float min, float max,
               const char* format = "%.3f", ImGuiSliderFlags flags = 0);
bool dragFloat2(const char* label, float value[2], const float defaultValue[2], float speed, float min, float max,
                const char* format = "%.3f", ImGuiSliderFlags flags = 0);
bool dragFloat3(const char* label, float value[3], const float defaultValue[3], float speed, float min, float max,
                const char* format = "%.3f", ImGuiSliderFlags flags = 0);
// Without a default: a right click changes nothing.
bool dragFloat2(const char* label, float value[2], float speed, float min, float max, const char* format = "%.3f",
                ImGuiSliderFlags flags = 0);
bool dragFloat3(const char* label, float value[3], float speed, float min, float max, const char* format = "%.3f",
                ImGuiSliderFlags flags = 0);
// Clamped, without a default.
bool dragInt(const char* label, int& value, float speed, int min, int max, const char* format = "%d",
             ImGuiSliderFlags flags = 0);
// Neither clamped nor reset.
bool dragInt3(const char* label, int value[3], float speed, const char* format = "%d");

// The speed of a field by the held keys: Ctrl the fast one, else Shift the slow one.
float dragSpeed(float normal, float fast, float slow);

} // namespace tav
