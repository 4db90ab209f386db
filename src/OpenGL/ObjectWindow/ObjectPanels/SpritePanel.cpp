// "Parameters##sprite": the clip rectangle of a sprite or decal and a decal's two angle limits.

#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelItems.h"
#include "Scene/Elements/Decal.h"
#include "Scene/ToolTree/Tool.h"

#include <imgui.h>

namespace tav {

namespace {

constexpr double DECAL_DEGREES_PER_RADIAN = 57.29577951308232;
constexpr double DECAL_RADIANS_PER_DEGREE = 0.017453292519943295;

// The fields edit copies that go back each frame, edited or not, and the ordering follows so that
// it sees both ends.
void drawClipRanges(Sprite& sprite)
{
    float lower[2] = {sprite.clipMin.x, sprite.clipMin.y};
    float upper[2] = {sprite.clipMax.x, sprite.clipMax.y};
    dragFloat2("Clip -", lower, 0.001f, -1.0f, 1.0f, "%.3f");
    dragFloat2("Clip +", upper, 0.001f, -1.0f, 1.0f, "%.3f");
    sprite.clipMin = vec2(lower[0], lower[1]);
    sprite.clipMax = vec2(upper[0], upper[1]);
    sprite.orderClipRanges();
}

// Angles are kept in radians and shown in degrees: a limit dragged to 90 is stored as about
// 1.5708. They are written back only on an edit, so rounding in the conversion cannot creep in
// frame after frame.
void drawLimits(Decal& decal)
{
    float degrees[2] = {float(double(decal.limitAngles.x) * DECAL_DEGREES_PER_RADIAN),
                        float(double(decal.limitAngles.y) * DECAL_DEGREES_PER_RADIAN)};
    const bool edited = dragFloat2("Limits", degrees, 0.1f, 0.0f, 180.0f, "%.3f");
    noteObjectWindowItem("Limits");
    if (edited)
        decal.limitAngles = vec2(float(double(degrees[0]) * DECAL_RADIANS_PER_DEGREE),
                                 float(double(degrees[1]) * DECAL_RADIANS_PER_DEGREE));
}

} // namespace

void drawSpritePanel(ObjectPanel& panel)
{
    if (!sectionHeader(panel, "Parameters##sprite"))
        return;
    // The colours pushed here have to be popped on this same path, whatever the element turns out
    // to be.
    pushNestedHeaderColours();
    if (auto* sprite = dynamic_cast<Sprite*>(panel.tool.element())) {
        drawClipRanges(*sprite);
        // A plain sprite gets the clip fields only.
        if (auto* decal = dynamic_cast<Decal*>(sprite))
            drawLimits(*decal);
    }
    popNestedHeaderColours();
    sectionEnd(panel);
}

} // namespace tav
