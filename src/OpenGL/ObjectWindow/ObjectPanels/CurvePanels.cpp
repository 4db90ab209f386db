// A curve's twist, " Explode" of an array-like tool, the detail and twist of a tool item's axis
// curve, and the rotation multiplier of any object.

#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/ObjectWindow/ObjectMenuActions.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelItems.h"
#include "Scene/Elements/Curve/UCurve.h"
#include "Scene/ToolTree/Tool.h"

namespace tav {

namespace {

void drawTwist(Curve& curve)
{
    // The field writes the twist in place, so the curve has to be told through touch() that it
    // changed.
    if (dragFloat("Twist", curve.twist, 0.0f, 0.01f, -10000.0f, 10000.0f, "%.3f"))
        curve.touch();
}

} // namespace

void drawCurvePanel(ObjectPanel& panel)
{
    if (!sectionHeader(panel, "Parameters##curve"))
        return;
    if (auto* curve = dynamic_cast<Curve*>(panel.tool.element()))
        drawTwist(*curve);
    sectionEnd(panel);
}

void drawExplodeItem(ObjectPanel&)
{
    // Queued rather than run here, because exploding can remove the very tool whose panel is being
    // drawn.
    if (closingItem(" Explode"))
        queueAction(objectMenuExplode);
}

void drawToolItemPanel(ObjectPanel& panel)
{
    if (!sectionHeader(panel, "Parameters##toolitem"))
        return;
    auto* axis = dynamic_cast<Curve*>(panel.tool.element());
    // The cast of a null axis gives null, so an element that is no curve shows neither field. A
    // UCurve shows both, since it is also a Curve.
    if (auto* derived = dynamic_cast<UCurve*>(axis)) {
        // Edited as a copy, so that a new value reaches the curve only through setDetail.
        float detail = derived->detail;
        const bool edited = dragFloat("Detail", detail, 1.0f, 0.01f, 0.0001f, 100.0f, "%.4f");
        noteObjectWindowItem("Detail");
        if (edited)
            derived->setDetail(detail);
    }
    if (axis)
        drawTwist(*axis);
    sectionEnd(panel);
}

void drawTransformPanel(ObjectPanel& panel)
{
    if (!sectionHeader(panel, "Transform"))
        return;
    float multiplier = panel.tool.rotationMultiplier;
    dragFloat("Rotation Multiplier", multiplier, 1.0f, 0.01f, -100.0f, 100.0f, "%.3f");
    // Written back every frame, edited or not, and without a history command.
    panel.tool.rotationMultiplier = multiplier;
    sectionEnd(panel);
}

} // namespace tav
