#pragma once

// tav::Gear: a gear built from six values (type 12), its undo command, and the placement of a gear
// that meshes with another. Its record: the base body (a gear's mesh is never stored), then the
// tooth count and the five sizes. The mesh follows the six values: construction, every change of
// them and loading end with buildMesh. A sculpt stroke turns a gear into a plain mesh object.

#include "Math/Vector.h"
#include "Scene/History/ValueCommand.h"
#include "Scene/ToolTree/Tool.h"

#include <string>

namespace tav {

class Gear : public Tool {
public:
    // Turns about its z axis; buildMesh fixes the tooth count and the multiplier.
    Gear(int32_t teeth, float innerRadius, float middleRadius, float outerRadius, float height, float angle,
         const mat34& toolTransform, const mat34& toolPivot, const Material& toolMaterial);
    // Built from its record: the tool defaults with the gear mark, then the record read in the
    // default layout.
    explicit Gear(FileInput& in);
    // Stops being the meshing reference.
    ~Gear() override;

    int32_t type() const override;
    bool isPrimitive() const override;
    // A new gear of these six values with the given placement and this gear's material, then
    // copyAttributesTo with linking on.
    Tool* clone(bool select, const mat34& transform, const mat34& pivot) override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    // A stored tooth count outside MIN_TEETH..MAX_TEETH (a damaged file) is clamped, with a
    // warning: the mesh is built from it as the file loads.
    void read(FileInput& in, int32_t payloadSize) override;
    // The base links, then the mesh from the stored values.
    void resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements) override;
    // The stroke sculpts the gear's mesh inside the history group "Sculpt Primitive", opened by the
    // stroke's first sample; its closing sample puts a plain object carrying the sculpted mesh in
    // the gear's place and closes the group.
    void applyStroke(const std::deque<Sculptor*>& strokes) override;

    static constexpr int32_t MIN_TEETH = 2;
    // The most the parameter panel, the bracket keys and the meshing placement give a gear.
    static constexpr int32_t MAX_TEETH = 1000;
    // Far above the panel's 10 for the radii and the thickness, and for the bevel's degrees.
    static constexpr float LARGEST_SIZE = 10000.0f;

    // Brings the gear in line with its values: at least two teeth, a size that is no finite
    // number its default and one beyond LARGEST_SIZE (a value written by other means) the nearest
    // limit, with a warning each; linked gears turn by the inverse tooth count (keeping the
    // multiplier's sign); the element becomes a new gear mesh of the six values.
    virtual void buildMesh();
    // Mirrors the three radii about 1 as one history step, and rebuilds the mesh.
    void flipProfile();
    // The profile of a gear of newTeeth teeth meshing with the reference: its teeth as large as the
    // reference's, so (the gear being drawn newTeeth / reference.teeth times as large) the radii's
    // distances from 1 and the thickness shrink by the inverse ratio; the bevel angle as given.
    // Rebuilds the mesh and answers true only when a value changed.
    bool takeMeshingProfile(const Gear& reference, int32_t newTeeth, float bevelAngle);

    // The gear that new gears are placed to mesh with while Ctrl is held (Ctrl+Tab on a gear
    // chooses it); null when none is chosen or the chosen one is gone.
    inline static Gear* meshingReference = nullptr;

    int32_t teeth = 2;
    float innerRadius = 0.0f;  // Ri
    float middleRadius = 0.0f; // Rm
    float outerRadius = 0.0f;  // Re
    float height = 0.0f;       // H
    float angle = 0.0f;        // A

private:
    // The stroke in progress opened "Sculpt Primitive".
    bool sculptGroupOpen = false;
};

// A new gear placed to mesh with a first one: the contact point on the first gear's rim nearest to
// the wanted centre, the new centre r2 away from it towards the wanted centre, the tooth count
// keeping the tooth size (at least 3), its size 2 r2, its axis (tilted when the wanted centre lies
// off the first gear's plane) and its bevel angle in degrees.
struct MeshingGear {
    dvec3 contact;
    dvec3 centre;
    int32_t teeth = 3;
    double size = 0.0;
    dvec3 axis;
    double angle = 0.0;
};
// The first gear: centre, axis (a unit vector), radius, teeth and bevel angle; then the wanted
// centre of the new gear.
MeshingGear computeMeshingGear(const dvec3& centre, const dvec3& axis, double radius, int32_t teeth, double angle,
                               const dvec3& wantedCentre);
// The turn (radians) about the new gear's z axis, applied before its frame, that sets its teeth
// into the first gear's gaps at the contact point, and the first gear's teeth into its gaps. Both
// frames are where the gear meshes are drawn (a gear's teeth are centred at three quarters of each
// pitch from its x axis); the gears turn against each other at the contact, whichever way either
// frame is handed.
double meshingTurn(const mat34& firstFrame, int32_t firstTeeth, const mat34& newFrame, int32_t newTeeth,
                   const dvec3& contact);

// The six gear values from before an edit; merges with the next one for the same gear, so a drag
// over several frames is one step. Each exchange rebuilds the gear.
class CommandGearSave : public ValueCommand {
public:
    static constexpr int32_t Kind = 41;

    explicit CommandGearSave(Gear* gear);
    void swapValues() override;
    bool sameTarget(Command* other) override;
    std::string name() const override;

    Gear* gear;
    int32_t teeth;
    float innerRadius, middleRadius, outerRadius, height, angle;
};

} // namespace tav
