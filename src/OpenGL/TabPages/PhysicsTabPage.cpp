/*
 * Draws the simulation's buttons and lets drag fields edit the physics object in place, without a
 * separate step to apply a change. The fields for ground and gravity are drawn only while their
 * sections are open. Each drag field is followed at once by recordControlRect with the same label,
 * an order to keep when adding one. The page's header colours are pushed before the first control
 * and popped after the last.
 */
#include "OpenGL/TabPages/PhysicsTabPage.h"

#include "OpenGL/Gui/ControlRects.h"
#include "OpenGL/Toolbar/UI.h"
#include "OpenGL/Gui/DragFields.h"
#include "OpenGL/TabPages/TabPageParts.h"
#include "Scene/ScenePhysics.h"

#include <imgui.h>

#include <array>

namespace tav {

namespace {

constexpr float SPEED_DEFAULT = 1.0f;
constexpr float GROUND_DEFAULT = -10.0f;
constexpr float GROUND_LIMIT = 1000.0f;
constexpr float GRAVITY_LIMIT = 100.0f;

// One component of gravity as data: the member pointer lets a single loop edit x, y and z in the
// vector itself, each with its own default.
struct GravityField {
    const char* label;
    float vec3::*component;
    float defaultValue;
};
constexpr std::array<GravityField, 3> GRAVITY_FIELDS = {{
    {"X", &vec3::x, 0.0f},
    {"Y", &vec3::y, -10.0f},
    {"Z", &vec3::z, 0.0f},
}};

// Open the first time the page shows it; the user's choice is kept after that.
bool sectionOpenAtFirst(const char* label)
{
    // The request goes to the next header drawn, so it has to stay directly before it.
    ImGui::SetNextItemOpen(true, ImGuiCond_Once);
    const bool open = ImGui::CollapsingHeader(label);
    recordControlRect(label);
    return open;
}

} // namespace

void drawPhysicsTabPage()
{
    UI& ui = UI::instance();
    ScenePhysics& physics = ScenePhysics::instance();
    pushPageHeaderColours();
    drawInPlace({ui.SimulateText, ui.ResetSimulationText, ui.ResetVelocitiesText});
    ImGui::Separator();
    drawInPlace({ui.RemoveCollisions, ui.ResetCollisions, ui.SetStartTransforms});
    ImGui::Separator();
    // The limits come from the physics object, unlike those of the ground and gravity fields,
    // which are constants here.
    dragFloat("Speed", physics.speed, SPEED_DEFAULT, dragSpeed(0.001f, 0.01f, 0.0001f), physics.minimumSpeed,
              physics.maximumSpeed, "%.3f");
    recordControlRect("Speed");
    if (sectionOpenAtFirst("Ground")) {
        dragFloat("##PhysicsGroundLevel", physics.groundHeight, GROUND_DEFAULT, dragSpeed(0.1f, 1.0f, 0.01f),
                  -GROUND_LIMIT, GROUND_LIMIT, "%.3f");
        recordControlRect("##PhysicsGroundLevel");
        ImGui::SameLine();
        drawInPlace(ui.Ground);
    }
    if (sectionOpenAtFirst("Gravity"))
        for (const GravityField& field : GRAVITY_FIELDS) {
            dragFloat(field.label, physics.gravity.*field.component, field.defaultValue,
                      dragSpeed(0.01f, 0.1f, 0.001f), -GRAVITY_LIMIT, GRAVITY_LIMIT, "%.3f");
            recordControlRect(field.label);
        }
    popHeaderColours();
}

} // namespace tav
