// "Parameters##rigidbody": a rigid body's start placement, static or dynamic, mass, sizes by
// shape, surface values and whether it pushes simulated cloth. Every change goes through the
// body's setters, which record it.

#include "KeyboardState.h"
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/Gui/GuiState.h"
#include "OpenGL/ObjectWindow/LinkedEdits.h"
#include "OpenGL/ObjectWindow/ObjectPanels/ObjectPanels.h"
#include "OpenGL/ObjectWindow/ObjectPanels/PanelItems.h"
#include "OpenGL/ObjectWindow/ObjectPanels/RigidBodyEdits.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <imgui.h>

namespace tav {

namespace {

// Linked tools may be of other kinds; the cast passes over those, so edit sees only rigid bodies.
// The wrapper holds edit by reference and is therefore valid only during this call.
template <class Edit>
void editLinkedBodies(RigidBody& body, const char* group, bool mergeable, Edit&& edit)
{
    editLinked(gModifyLinkedRigidBodies, &body, true, group, mergeable, [&](Tool& tool) {
        if (auto* linked = dynamic_cast<RigidBody*>(&tool))
            edit(*linked);
    });
}

void drawStaticOrDynamic(RigidBody& body)
{
    if (body.isStatic) {
        if (panelItem(" Set Start Transform"))
            body.saveStartTransform();
        ImGui::Separator();
        if (panelItem(" Make Dynamic"))
            editLinkedBodies(body, "RB Dynamic", false, [](RigidBody& b) { b.setDynamic(true); });
        // A static body ends here: resetting velocities and setting the mass are offered for
        // dynamic bodies only.
        return;
    }
    if (panelItem(" Reset Velocities"))
        editLinkedBodies(body, "", false, [](RigidBody& b) { b.resetVelocities(); });
    if (panelItem(" Set Start Transform"))
        editLinkedBodies(body, "RB Set Start", false, [](RigidBody& b) { b.saveStartTransform(); });
    ImGui::Separator();
    if (panelItem(" Make Static"))
        editLinkedBodies(body, "RB Static", false, [](RigidBody& b) { b.setDynamic(false); });
    // The field works on a copy, so body.mass changes only through setMass, for this body and its
    // linked ones alike.
    float mass = body.mass;
    const bool edited = dragFloat("Mass", mass, 0.5f, 0.01f, 0.0001f, 10000.0f, "%.4f");
    // Notes the item drawn last, so it has to follow the field directly; that is why the field's
    // answer is kept in edited and used afterwards.
    noteObjectWindowItem("Mass");
    // A drag reports one edit after another, so these are passed as mergeable, unlike the
    // single-click items above.
    if (edited)
        editLinkedBodies(body, "RB Mass", true, [mass](RigidBody& b) { b.setMass(mass); });
}

// One size field; with Ctrl held its edit moves the coupled size.
void drawSizeField(const char* label, RigidBody& body, const BodySizes& stored, BodySizes& sizes, int component)
{
    if (!dragFloat(label, sizes[size_t(component)], 0.5f, 0.01f, 0.0001f, 10.0f, "%.4f"))
        return;
    // stored still holds the sizes from before this edit, which is what fixes the sum to keep. For
    // a capsule with R 0.5 and H 1.0, dragging R to 0.6 with Ctrl held sets H to 0.9.
    if (keyboardState.held(KeyControl))
        sizes = coupledBodySizes(body.shape, stored, sizes, component);
}

void drawSizes(RigidBody& body)
{
    // Indices 0 to 2 are the dimensions and 3 is the radius; the fields, the mask and
    // applyBodySizes all rely on this order.
    const BodySizes stored = {body.dimensions.x, body.dimensions.y, body.dimensions.z, body.radius};
    BodySizes sizes = stored;
    switch (body.shape) {
    case ShapeBox:
        drawSizeField("X", body, stored, sizes, 0);
        drawSizeField("Y", body, stored, sizes, 1);
        drawSizeField("Z", body, stored, sizes, 2);
        break;
    // A sphere's R is dimensions.x, not body.radius, which is the separate field r below.
    case ShapeSphere: drawSizeField("R", body, stored, sizes, 0); break;
    case ShapeCapsule:
    case ShapeCylinder:
    case ShapeCone:
        drawSizeField("R", body, stored, sizes, 0);
        drawSizeField("H", body, stored, sizes, 1);
        break;
    case ShapeTwoSpheres:
        drawSizeField("R0", body, stored, sizes, 0);
        // R1 lies in z although it is drawn second, because H has to stay in y, the component
        // coupled with R0 in x.
        drawSizeField("R1", body, stored, sizes, 2);
        drawSizeField("H", body, stored, sizes, 1);
        break;
    default: break;
    }
    // Drawn for every shape, and unlike the sizes above it may go down to zero.
    dragFloat("r", sizes[3], 0.01f, 0.01f, 0.0f, 10.0f, "%.4f");
    const BodySizeMask mask = bodySizeMask(stored, sizes);
    // An empty BodySizeMask is all zeros, so a frame without a change opens no history group. If
    // Ctrl moved a second size, both components are set in the mask and applied together.
    if (mask != BodySizeMask{})
        applyBodySizes(body, sizes, mask, gModifyLinkedRigidBodies);
}

void drawSurfaceValues(RigidBody& body)
{
    static const char* const labels[] = {"Restitution", "Friction", "Roll Friction", "Linear Damping",
                                         "Angular Damping"};
    static const float defaults[] = {0.0f, 0.0f, 0.0f, 0.1f, 0.1f};
    // The index links five places that must keep the same order: these labels and defaults,
    // materialValue, the setter switch and the group names in RigidBodyEdits.cpp.
    for (int property = 0; property < 5; ++property) {
        float value = body.materialValue(property);
        if (dragFloat(labels[property], value, defaults[property], 0.01f, 0.0f, 1.0f, "%.4f"))
            applyBodySurfaceValue(body, property, value, gModifyLinkedRigidBodies);
    }
}

} // namespace

void drawRigidBodyPanel(ObjectPanel& panel)
{
    if (!sectionHeader(panel, "Parameters##rigidbody"))
        return;
    // For a tool that is not a rigid body the open section stays empty, but sectionEnd still
    // closes it.
    if (auto* body = dynamic_cast<RigidBody*>(&panel.tool)) {
        if (body->isSelected())
            ImGui::Checkbox("Modify Linked Objects", &gModifyLinkedRigidBodies);
        if (panelItem(" Reset Transform"))
            editLinkedBodies(*body, "", false, [](RigidBody& b) { b.restoreStartTransform(); });
        drawStaticOrDynamic(*body);
        // The checkbox flips a copy, so the change passes through setBodyAffectsCloth, which
        // updates the collider set along with the flag.
        bool affectsCloth = body->affectsCloth;
        const bool toggled = ImGui::Checkbox("Affects Cloth", &affectsCloth);
        // Has to come right after the checkbox, before anything else is drawn, or another item's
        // place would be noted under this label.
        noteObjectWindowItem("Affects Cloth");
        if (toggled)
            setBodyAffectsCloth(*body, affectsCloth);
        ImGui::Separator();
        drawSizes(*body);
        ImGui::Separator();
        drawSurfaceValues(*body);
    }
    sectionEnd(panel);
}

} // namespace tav
