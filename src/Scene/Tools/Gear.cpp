/*
 * Builds a gear from six values, keeps its mesh in step with them, and works out how a second gear
 * can mesh with a first. An edit changes the values and then calls buildMesh, which repairs them,
 * replaces the element and sets the rotation multiplier. Loading splits this in two: read fills in
 * the values, and resolveLinks builds the mesh once the links are done. Undo swaps saved values
 * with the gear's and rebuilds the same way. computeMeshingGear and meshingTurn are pure
 * arithmetic on their arguments: the first gives place, tooth count and tilt, the second the turn
 * that brings teeth to gaps.
 */
#include "Scene/Tools/Gear.h"

#include "Communicate.h"
#include "OpenGL/Input/Gesture.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/ReadValueRepair.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/Scene.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tav {

Gear::Gear(int32_t teeth, float innerRadius, float middleRadius, float outerRadius, float height, float angle,
           const mat34& toolTransform, const mat34& toolPivot, const Material& toolMaterial)
    : Tool(Shared<Element>(), toolTransform, toolPivot, toolMaterial), teeth(teeth), innerRadius(innerRadius),
      middleRadius(middleRadius), outerRadius(outerRadius), height(height), angle(angle)
{
    rotationConstraint = vec3(0.0f, 0.0f, 1.0f);
    flags |= FlagGearMark;
    buildMesh();
}

// No mesh is built here: resolveLinks does that later, from the values read.
Gear::Gear(FileInput& in) : Tool(Shared<Element>(), mat34(), mat34(), Material())
{
    readDefaultVersion(in);
    // Set after the record is read, so the mark is there whatever flags the read leaves.
    flags |= FlagGearMark;
}

Gear::~Gear()
{
    // Clears the shared pointer before it would dangle; the end of another gear leaves the choice
    // alone.
    if (meshingReference == this)
        meshingReference = nullptr;
}

int32_t Gear::type() const { return TypeGear; }

bool Gear::isPrimitive() const { return true; }

Tool* Gear::clone(bool select, const mat34& newTransform, const mat34& newPivot)
{
    Gear* result =
        new Gear(teeth, innerRadius, middleRadius, outerRadius, height, angle, newTransform, newPivot, material);
    copyAttributesTo(select, *result, true);
    return result;
}

// The 24 bytes are the tooth count and five floats of four bytes each; the number must change with
// writeBody.
int32_t Gear::streamSize() { return Tool::streamSize() + 24; }

void Gear::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    Tool::writeBody(out, elements);
    writeInt32(out, teeth);
    // The order is the record's layout and must match the extraction in read.
    for (float value : {innerRadius, middleRadius, outerRadius, height, angle})
        writeFloat(out, value);
}

void Gear::read(FileInput& in, int32_t payloadSize)
{
    Tool::read(in, payloadSize);
    in >> teeth >> innerRadius >> middleRadius >> outerRadius >> height >> angle;
    // Only the tooth count is limited here, for example 5000 becomes 1000. Bad sizes wait for the
    // repair in buildMesh.
    if (teeth < MIN_TEETH || teeth > MAX_TEETH) {
        const int32_t clamped = std::clamp(teeth, MIN_TEETH, MAX_TEETH);
        Communicate::instance().log(QString("Gear with %1 teeth - set to %2.").arg(teeth).arg(clamped),
                                    Communicate::Warning);
        teeth = clamped;
    }
}

void Gear::resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements)
{
    Tool::resolveLinks(tools, elements);
    // Comes after the base links, so the generated mesh is the element the gear ends up with.
    buildMesh();
}

void Gear::applyStroke(const std::deque<Sculptor*>& strokes)
{
    if (strokes.empty())
        return;
    History& history = History::instance();
    const Gesture& gesture = *strokes.front();
    // The flag pairs opening with closing: a second begin opens no second group, and an end
    // without a begin neither replaces the gear nor closes a group.
    if (gesture.isBegin() && !sculptGroupOpen) {
        history.openGroup("Sculpt Primitive");
        sculptGroupOpen = true;
    }
    Tool::applyStroke(strokes);
    if (gesture.isEnd() && sculptGroupOpen) {
        // Reset while the gear is still in place; after replaceObject no member is touched, and
        // the group is closed through the local reference.
        sculptGroupOpen = false;
        // The history owns the gear from here on.
        Scene::instance().replaceObject(this, elementHandle);
        history.closeGroup();
    }
}

namespace {

// The values of the gear tool in the palette.
constexpr float DEFAULT_INNER_RADIUS = 0.8f, DEFAULT_MIDDLE_RADIUS = 0.95f, DEFAULT_OUTER_RADIUS = 1.05f,
                DEFAULT_HEIGHT = 0.2f, DEFAULT_ANGLE = 0.0f;

} // namespace

void Gear::buildMesh()
{
    const struct {
        const char* name;
        // A reference to the gear's member, so a repair changes the gear itself and not a copy.
        float& value;
        float fallback;
    } sizes[] = {{"Ri", innerRadius, DEFAULT_INNER_RADIUS},
                 {"Rm", middleRadius, DEFAULT_MIDDLE_RADIUS},
                 {"Re", outerRadius, DEFAULT_OUTER_RADIUS},
                 {"H", height, DEFAULT_HEIGHT},
                 {"A", angle, DEFAULT_ANGLE}};
    for (const auto& size : sizes) {
        const QString repaired = repairReadValue(size.name, size.value, size.fallback, -LARGEST_SIZE, LARGEST_SIZE);
        if (!repaired.isEmpty())
            Communicate::instance().log("Gear: " + repaired, Communicate::Warning);
    }
    // Must come before the mesh and the division below, which need a positive count. The upper
    // limit is not applied here.
    teeth = std::max(teeth, MIN_TEETH);
    setSharedElement(Shared<Element>(makeGearMesh(teeth, innerRadius, middleRadius, outerRadius, height, angle)));
    // 20 teeth give 0.05, or -0.05 if the multiplier was negative before; zero counts as positive.
    rotationMultiplier = (rotationMultiplier < 0.0f ? -1.0f : 1.0f) / float(teeth);
}

// Copies the values as they are now, so the command has to be created before the edit.
CommandGearSave::CommandGearSave(Gear* gear)
    : ValueCommand(Kind, true), gear(gear), teeth(gear->teeth), innerRadius(gear->innerRadius),
      middleRadius(gear->middleRadius), outerRadius(gear->outerRadius), height(gear->height), angle(gear->angle)
{
}

// Gear and command trade values, so the same call serves undo and redo.
void CommandGearSave::swapValues()
{
    std::swap(gear->teeth, teeth);
    std::swap(gear->innerRadius, innerRadius);
    std::swap(gear->middleRadius, middleRadius);
    std::swap(gear->outerRadius, outerRadius);
    std::swap(gear->height, height);
    std::swap(gear->angle, angle);
    gear->buildMesh();
}

// The cast is unchecked: the other command must be a CommandGearSave too.
bool CommandGearSave::sameTarget(Command* other) { return static_cast<const CommandGearSave*>(other)->gear == gear; }

std::string CommandGearSave::name() const { return "Gear Parameters"; }

void Gear::flipProfile()
{
    // Pushed before the radii change, since the command stores the current ones. Radii 0.8, 0.95
    // and 1.05 then become 1.2, 1.05 and 0.95; a second flip brings them back.
    History::instance().pushCommand(new CommandGearSave(this));
    innerRadius = 2.0f - innerRadius;
    middleRadius = 2.0f - middleRadius;
    outerRadius = 2.0f - outerRadius;
    buildMesh();
}

bool Gear::takeMeshingProfile(const Gear& reference, int32_t newTeeth, float bevelAngle)
{
    // From 20 to 40 teeth the ratio is 0.5: an inner radius of 0.8 becomes 0.9 and a height of 0.2
    // becomes 0.1. The lower bound also rules out a division by zero.
    const float ratio = float(reference.teeth) / float(std::max(newTeeth, MIN_TEETH));
    const auto scaled = [ratio](float radius) { return 1.0f - (1.0f - radius) * ratio; };
    const float wanted[] = {scaled(reference.innerRadius), scaled(reference.middleRadius),
                            scaled(reference.outerRadius), reference.height * ratio, bevelAngle};
    float* const values[] = {&innerRadius, &middleRadius, &outerRadius, &height, &angle};
    bool changed = teeth != newTeeth;
    teeth = newTeeth;
    for (size_t i = 0; i < std::size(wanted); ++i) {
        // The comparison is exact, so repeating a call with the same profile rebuilds nothing. No
        // history step is recorded here.
        changed = changed || *values[i] != wanted[i];
        *values[i] = wanted[i];
    }
    if (changed)
        buildMesh();
    return changed;
}

MeshingGear computeMeshingGear(const dvec3& C, const dvec3& a, double r1, int32_t N1, double A1, const dvec3& P)
{
    MeshingGear result;
    const dvec3 delta = P - C;
    const dvec3 unitAxis = normalizedVec3d(a);
    // The direction from C to P with its part along the axis removed, so Q lies on the rim in the
    // first gear's plane.
    const dvec3 rho = normalizedVec3d(delta - unitAxis * dot(delta, unitAxis));
    const dvec3 Q = C + rho * r1;
    const double K = length(Q - P);
    result.contact = Q;
    // With r1 = 1, N1 = 20 and P in the plane 2.52 from C, K is 1.52 and 30.4 rounds to 30 teeth.
    // Taking r2 from the rounded count gives 1.5, so both gears have the same radius per tooth.
    result.teeth = int32_t(std::clamp(std::round(double(N1) * K / r1), 3.0, double(Gear::MAX_TEETH)));
    const double r2 = double(result.teeth) * r1 / double(N1);
    // Scales the step from Q towards P to length r2. With P on the rim the bound avoids dividing
    // by zero, and the centre stays at Q.
    const double f = r2 / std::max(K, 1e-5);
    result.centre = Q - (Q - P) * f;
    result.size = 2.0 * r2;
    const dvec3 tangent = cross(unitAxis, Q - C);
    const dvec3 w = cross(tangent, (Q - P) * f);
    // The new axis is perpendicular to the rim's tangent and to the line between the centres. For
    // P in the plane outside the rim it equals a; when w vanishes, a is the fallback.
    result.axis = dot(w, w) < 1e-10 ? a : normalizedVec3d(w);
    const double sigma = dot(result.axis, delta) < 0.0 ? -1.0 : 1.0;
    // With C at the origin, a along z, r1 = 1 and P = (2, 0, 1), the axis tilts 45 degrees and
    // leans away from delta, giving -45 - A1. In the plane the result is -A1. The clamp keeps
    // rounding from pushing acos out of its domain.
    result.angle = sigma * std::acos(std::clamp(dot(result.axis, a), -1.0, 1.0)) * 57.29577951308232 - A1;
    return result;
}

namespace {

constexpr double FULL_TURN = 6.283185307179586;
// A gear mesh's teeth are centred at this fraction of each pitch from its x axis.
constexpr double TOOTH_CENTRE = 0.75;

// The angle of the direction about the frame's z axis, from its x axis towards its y axis.
double angleInFrame(const mat34& frame, const dvec3& direction)
{
    // The axes are normalized so that a frame with unequal x and y scales does not skew the angle;
    // the direction itself may have any length.
    return std::atan2(dot(direction, normalizedVec3d(frame.axis(1))), dot(direction, normalizedVec3d(frame.axis(0))));
}

// The axis about which angles measured in the frame grow (z, or -z in a mirrored frame).
dvec3 angleAxis(const mat34& frame) { return normalizedVec3d(cross(frame.axis(0), frame.axis(1))); }

} // namespace

double meshingTurn(const mat34& firstFrame, int32_t firstTeeth, const mat34& newFrame, int32_t newTeeth,
                   const dvec3& contact)
{
    const dvec3 fromFirst = contact - firstFrame.translation();
    const dvec3 fromNew = contact - newFrame.translation();
    // Turning the first gear about its angle axis moves its rim at the contact; the new
    // gear's rim follows when the new gear turns about its own angle axis the other way (sense 1)
    // or the same way (sense -1). The contact's offsets g from a tooth centre, in pitches, then
    // keep g1 + sense g2 constant as the pair turns, and a tooth faces a gap when that is one half.
    const dvec3 rimMotion = cross(angleAxis(firstFrame), fromFirst);
    // For two gears side by side with parallel axes the rims' motions are opposed, so follow is
    // negative and sense is 1.
    const double follow = dot(rimMotion, cross(angleAxis(newFrame), fromNew));
    const double sense = follow < 0.0 ? 1.0 : -1.0;
    const double pitches = angleInFrame(firstFrame, fromFirst) * double(firstTeeth) / FULL_TURN;
    const double firstOffset = pitches - std::floor(pitches) - TOOTH_CENTRE;
    const double newOffset = sense * (0.5 - firstOffset);
    // Example with unturned frames and the contact on the first gear's x axis: firstOffset is
    // -0.75 and newOffset 1.25. A new gear of 30 teeth sees the contact at 180 degrees and turns
    // by 180 - 12 * 2 = 156 degrees.
    return angleInFrame(newFrame, fromNew) - FULL_TURN * (newOffset + TOOTH_CENTRE) / double(newTeeth);
}

} // namespace tav
