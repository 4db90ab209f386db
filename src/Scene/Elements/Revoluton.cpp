/*
 * Gives each profile point a frame built from its direction and distance from the z axis, for the
 * section to be placed in. Profile edits take a detour: prepareEditCurve lays the profile out as a
 * temporary meridian through the picked section point, the stroke works on that meridian, and
 * strokeProfile carries the result back. The forward and the inverse map both read pickSection, so
 * it must stay the same from the building of the meridian to the end of the stroke. Loading also
 * converts the profiles of old files.
 */
#include "Scene/Elements/Revoluton.h"

#include "OpenGL/Input/Gesture.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Curve/CurveCommands.h"
#include "Scene/Elements/Curve/CurveStroke.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneLoadFlags.h"
#include "Scene/History/SceneHistory.h"

#include <cmath>
#include <utility>

namespace tav {

namespace {

constexpr float POLE_TOLERANCE = 1e-4f;
constexpr int32_t SWAPPED_PROFILES_UP_TO = 20161026;

mat34 uniformScale(double s) { return diagonalTransform(s, dvec3()); }

// The newest entry of the history, inside open groups.
Command* newestCommand()
{
    // Goes down through the last command of each open group; a closed group counts as one command.
    // An open group without commands is itself the answer, and an empty history gives null.
    Command* command = History::instance().last();
    while (command && command->isSuper() && !command->isClosed()) {
        auto* group = static_cast<SuperCommand*>(command);
        if (group->commands.empty())
            break;
        command = group->commands.back().get();
    }
    return command;
}

} // namespace

Revoluton::Revoluton() : Revoluton(Shared<Curve>(), Shared<Curve>(), uniformScale(2.0)) {}

Revoluton::Revoluton(const Shared<Curve>& profile, const Shared<Curve>& ring, const mat34& ringTransform)
    : AxisSection(profile, ring, ringTransform, 0)
{
    // Virtual calls made while the base constructor runs do not reach this class, so the fit with
    // the centring on z is made here.
    updateBoundingSphere(0);
    touch();
    deleteVertexArrays();
    createBuffers();
}

int Revoluton::Type() const { return ElementKindRevoluton; }

Element* Revoluton::clone()
{
    // The copy constructor shares both curves with the original; the setters then put clones in
    // their place. The normalisation is copied last, so it ends up as the original's whatever the
    // setters did to it.
    Revoluton* copy = new Revoluton(*this);
    copy->setAxisCurve(axis ? Shared<Element>(axis->clone()) : Shared<Element>());
    copy->setSectionCurve(section ? Shared<Element>(section->clone()) : Shared<Element>());
    copy->copyNormalization(*this);
    return copy;
}

AxisSection* Revoluton::copyWithOwnCurve(bool ofSection)
{
    Revoluton* copy = new Revoluton(*this);
    if (ofSection)
        copy->setSectionCurve(section ? Shared<Element>(section->clone()) : Shared<Element>());
    else
        copy->setAxisCurve(axis ? Shared<Element>(axis->clone()) : Shared<Element>());
    copy->copyNormalization(*this);
    return copy;
}

uint32_t Revoluton::chunkTag() const { return ElementTagRevoluton; }

// The rows are the images of the section's axes: a section point (c, d, e) lands on (xc + yd, xd -
// yc, z + re), the same point that meridianPoint computes.
mat34 Revoluton::revolutionFrame(const vec3& p)
{
    const double x = double(p.x), y = double(p.y);
    const double r = std::sqrt(x * x + y * y);
    mat34 m;
    const double linear[9] = {x, -y, 0.0, y, x, 0.0, 0.0, 0.0, r};
    for (int k = 0; k < 9; ++k)
        m.m[k] = linear[k];
    m.setTranslation(dvec3(0.0, 0.0, double(p.z)));
    return m;
}

mat34 Revoluton::axisFrame(int i, bool& collapsed) const
{
    if (!axis) {
        collapsed = false;
        return mat34();
    }
    const vec3 p = axis->currentPosition(i);
    // The test is on x and y separately, not on the distance: (0.00009, 0.00009) is a pole
    // although it lies about 0.00013 from the axis.
    collapsed = std::fabs(p.x) < POLE_TOLERANCE && std::fabs(p.y) < POLE_TOLERANCE;
    return revolutionFrame(p);
}

bool Revoluton::needsAxisFrames() const { return false; }

void Revoluton::updateBoundingSphere(int mode)
{
    AxisSection::updateBoundingSphere(mode);
    normOffset.x = 0.0f;
    normOffset.y = 0.0f;
}

// Example: p = (3, 4, 1) at the section point (0, 1, 0.5) has r = 5 and gives (4, 3, 3.5).
vec3 Revoluton::meridianPoint(const vec3& p, const vec3& sectionAt)
{
    const float c = sectionAt.x, d = sectionAt.y, e = sectionAt.z;
    const float r = std::sqrt(p.x * p.x + p.y * p.y);
    return vec3(p.x * c + p.y * d, p.x * d - p.y * c, p.z + r * e);
}

void Revoluton::unrevolvePoint(vec3& point, const vec3& sectionAt)
{
    const float c = sectionAt.x, d = sectionAt.y, e = sectionAt.z;
    // Applying the x-y part of the map twice multiplies by c * c + d * d, so the inverse is the
    // same formula divided by that. Zero or NaN leaves the point alone.
    const float norm = c * c + d * d;
    if (!(norm > 0.0f))
        return;
    const float k = 1.0f / norm;
    const float x = (point.x * c + point.y * d) * k;
    const float y = (point.x * d - point.y * c) * k;
    // The height comes last because it needs the recovered radius. (4, 3, 3.5) at (0, 1, 0.5)
    // gives x = 3, y = 4, then z = 3.5 - 5 * 0.5 = 1.
    point = vec3(x, y, point.z - std::sqrt(x * x + y * y) * e);
}

Curve* Revoluton::meridian() const { return editCurveIsTemporary() ? static_cast<Curve*>(editCurve) : nullptr; }

void Revoluton::prepareEditCurve()
{
    if (!axis)
        return;
    // A section point on the section's own axis has no direction to lay the profile along.
    if (!(pickSection.x * pickSection.x + pickSection.y * pickSection.y > 0.0f)) {
        dropEditCurve();
        return;
    }
    Curve* curve = meridian();
    // An existing meridian is kept and only its geometry is refreshed; a new one starts with the
    // surface's normalisation.
    if (!curve) {
        dropEditCurve();
        curve = new Curve();
        curve->normOffset = normOffset;
        curve->normScale = normScale;
        editCurve = curve;
    }
    curve->assignGeometry(*axis, true);
    for (CurvePoint& point : curve->points)
        point.position = meridianPoint(point.position, pickSection);
}

void Revoluton::stroke(const std::deque<Sculptor*>& strokes)
{
    if (editSection)
        strokeSection(strokes);
    else
        strokeProfile(strokes);
    finishStrokeStep(strokes);
}

void Revoluton::strokeProfile(const std::deque<Sculptor*>& strokes)
{
    Curve* curve = meridian();
    if (!curve || !axis || strokes.empty() || !strokes.front())
        return;
    Curve& profile = *axis;
    // Paint strokes hand the profile to paintCurveStroke, so no positions are mapped back for
    // them.
    const bool paints = ActStruct::instance().isAction32Or40To48(strokes.front()->action);
    if (paints) {
        paintCurveStroke(*curve, strokes, profile);
    } else {
        curve->stroke(strokes);
        // The whole geometry is copied back, not just the positions, and then each point is taken
        // from the surface to the profile.
        profile.assignGeometry(*curve, true);
        for (CurvePoint& point : profile.points)
            unrevolvePoint(point.position, pickSection);
    }
    // The meridian lives until the end of the stroke; the steps before it leave the history alone.
    if (!strokes.front()->isEnd())
        return;
    const History& history = History::instance();
    if (!paints && history.enabled && history.recording) {
        // Only the command this stroke left on the meridian is turned over to the profile.
        Command* newest = newestCommand();
        // The kind is checked before the cast, and the element after it, since the newest command
        // may belong to another edit.
        if (newest && newest->kind == CommandSculptPositions<Curve>::Kind) {
            auto* command = static_cast<CommandSculptPositions<Curve>*>(newest);
            if (command->changedElement() == curve) {
                // The command must stop naming the meridian before that is dropped below. Its
                // stored positions are in meridian space, so they need the same inverse map as the
                // points.
                command->retarget(&profile);
                for (auto& entry : command->entries)
                    unrevolvePoint(entry.value, pickSection);
            }
        }
    }
    dropEditCurve();
}

void Revoluton::updateSubElements(const std::vector<Shared<Element>>& elements)
{
    // Read before the base call, which resolves the sub-elements and may change the index.
    const bool profileWasIndex = axisIndex >= 0;
    AxisSection::updateSubElements(elements);
    const int32_t version = sceneFileVersion;
    // Version 0 converts every profile; versions 1 to 20161026 convert only one that was
    // referenced by index. From 20161027 on nothing is exchanged.
    if (!axis || !(version == 0 || (version <= SWAPPED_PROFILES_UP_TO && profileWasIndex)))
        return;
    // A profile shared by several surfaces is entered once. A second exchange would undo the
    // first: (1, 2, 3) becomes (1, 3, 2) and then (1, 2, 3) again.
    if (!convertedProfileCurves.insert(axis.object).second)
        return;
    Curve& profile = *axis;
    for (CurvePoint& point : profile.points)
        std::swap(point.position.y, point.position.z);
    std::swap(profile.normOffset.y, profile.normOffset.z);
}

// Revolutions of files up to 20161026, and of 20180605 exactly, were drawn at half the scale.
mat34 Revoluton::impliedSectionTransform() const
{
    const int32_t version = sceneFileVersion;
    return uniformScale(version <= 20161026 || version == 20180605 ? 1.0 : 2.0);
}

} // namespace tav
