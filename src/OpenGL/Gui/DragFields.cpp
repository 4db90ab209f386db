/*
 * Wraps ImGui's drags with a range clamp, a right-click reset and a speed chosen by held keys. The
 * float fields all end in clampedFloats; those with a default go through floatsWithDefault, which
 * draws first and then tests the drawn item for the click. The fields use `speed` as given, so
 * dragSpeed matters only where its result is passed in.
 */
#include "OpenGL/Gui/DragFields.h"

#include "KeyboardState.h"

namespace tav {

namespace {

// A right click on the field just drawn writes the default into its components.
bool resetByRightClick(float* value, const float* defaultValue, int components)
{
    // DragScalarN draws its components as one group, so a right click over any one of them resets
    // them all.
    if (!ImGui::IsItemHovered() || !ImGui::IsMouseClicked(ImGuiMouseButton_Right))
        return false;
    for (int i = 0; i < components; ++i)
        value[i] = defaultValue[i];
    return true;
}

// The library drags ten times faster while Shift is down; the fields' speeds follow the held keys
// by dragSpeed alone, so Shift is hidden from it for the drag.
template <class Drag>
bool withoutLibraryShift(Drag drag)
{
    ImGuiIO& io = ImGui::GetIO();
    const bool shift = io.KeyShift;
    const ImGuiKeyModFlags mods = io.KeyMods;
    // KeyMods repeats the Shift state, so both are cleared together, and both are restored for the
    // widgets drawn afterwards. With a slow speed of 0.1, the library's factor of ten would bring
    // it back to 1.
    io.KeyShift = false;
    io.KeyMods &= ~ImGuiKeyModFlags_Shift;
    const bool edited = drag();
    io.KeyShift = shift;
    io.KeyMods = mods;
    return edited;
}

bool clampedFloats(const char* label, float* value, int components, float speed, float min, float max,
                   const char* format, ImGuiSliderFlags flags)
{
    return withoutLibraryShift([&] {
        return ImGui::DragScalarN(label, ImGuiDataType_Float, value, components, speed, &min, &max, format,
                                  flags | ImGuiSliderFlags_AlwaysClamp);
    });
}

bool floatsWithDefault(const char* label, float* value, const float* defaultValue, int components, float speed,
                       float min, float max, const char* format, ImGuiSliderFlags flags)
{
    const bool dragged = clampedFloats(label, value, components, speed, min, max, format, flags);
    // The reset stands left of the ||, so it is tested even when the drag has already edited the
    // value. The default is written after the clamp, so it must itself lie within [min, max].
    return resetByRightClick(value, defaultValue, components) || dragged;
}

} // namespace

bool dragFloat(const char* label, float& value, float defaultValue, float speed, float min, float max,
               const char* format, ImGuiSliderFlags flags)
{
    return floatsWithDefault(label, &value, &defaultValue, 1, speed, min, max, format, flags);
}

bool dragFloat2(const char* label, float value[2], const float defaultValue[2], float speed, float min, float max,
                const char* format, ImGuiSliderFlags flags)
{
    return floatsWithDefault(label, value, defaultValue, 2, speed, min, max, format, flags);
}

bool dragFloat3(const char* label, float value[3], const float defaultValue[3], float speed, float min, float max,
                const char* format, ImGuiSliderFlags flags)
{
    return floatsWithDefault(label, value, defaultValue, 3, speed, min, max, format, flags);
}

bool dragFloat2(const char* label, float value[2], float speed, float min, float max, const char* format,
                ImGuiSliderFlags flags)
{
    return clampedFloats(label, value, 2, speed, min, max, format, flags);
}

bool dragFloat3(const char* label, float value[3], float speed, float min, float max, const char* format,
                ImGuiSliderFlags flags)
{
    return clampedFloats(label, value, 3, speed, min, max, format, flags);
}

bool dragInt(const char* label, int& value, float speed, int min, int max, const char* format,
             ImGuiSliderFlags flags)
{
    return withoutLibraryShift(
        [&] { return ImGui::DragInt(label, &value, speed, min, max, format, flags | ImGuiSliderFlags_AlwaysClamp); });
}

bool dragInt3(const char* label, int value[3], float speed, const char* format)
{
    // ImGui reads min >= max as no bounds, so 0, 0 leaves the values free. Shift is not hidden
    // here, so the library's own speed-up applies.
    return ImGui::DragInt3(label, value, speed, 0, 0, format);
}

float dragSpeed(float normal, float fast, float slow)
{
    // Ctrl is tested first and wins when both are held: with speeds 1, 10 and 0.1, Ctrl and Shift
    // together give 10.
    if (keyboardState.held(KeyControl))
        return fast;
    return keyboardState.held(KeyShift) ? slow : normal;
}

} // namespace tav
