#pragma once

// tav::ViewPick: what picking found under the pointer (which instance, element and component, at
// what depth and where in the world, with which normal and frame), a plain record copied whole.
// Default construction gives the record of no pick. Strokes take picks as path points.

#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "OpenGL/Input/PathPoint.h"
#include "Scene/Base/Material.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tav {

class Tool;

// What a pick record describes (ViewPick::kind); the drag kinds 1 and 3 to 5 are also the modes a
// pick is asked for.
enum PickKind : int32_t {
    PickNone = 0,
    PickFreeDrag = 1,    // moved in the screen plane at the previous depth
    PickObject = 2,      // an object under the pointer
    PickAxisPlane = 3,   // moved in a plane holding an axis
    PickNormalPlane = 4, // moved in the plane of the previous normal
    PickRotation = 5,    // turned about an axis (or slid along it)
    PickBackground = 6,  // nothing under the pointer
    PickController = 7,  // the pose of the head-mounted display's controller
    PickBlocked = 10,    // nothing may be picked: sculpt and paint actions never act on the object
};

// How sameTarget compares picks, set by every fresh pick: by position while the head-mounted
// display is active (its controller has no pixel), by pixel on the desktop.
inline bool pickTargetsByPosition = false;

struct ViewPick {
    int32_t kind = PickNone; // PickKind
    int32_t controlType = 3; // control-point type of a stroke point
    bool hit = false;
    std::array<int32_t, 4> objectItemsElement = {}; // instance id, two item values, element or handle
    std::array<int32_t, 3> componentPatchFace = {};
    int32_t subFace = 0;
    int32_t screenX = 0;
    int32_t screenY = 0;
    float depth = 0.0f;
    dvec3 normal;
    dvec3 position;
    dvec3 pixelVector;
    dvec3 viewDirection;
    dmat3 frame;
    Material material;              // the paint material when the pick was made
    int32_t paintChannels = 0xffff; // the paint-channel mask when the pick was made
    float radius = 1.0f;
    float spare = 1.0f;
    uint8_t pickFlags = 0; // travels with the record into the sculptors made from it
    int8_t mirrorSign = 1;
    int32_t handle = 0;
    Material spareMaterial;
    dvec3 offset; // for drags: this position minus the previous pick's
    std::array<mat34, 2> spareTransforms;
    mat34 grandparentTransform;
    mat34 parentTransform;
    mat34 instanceTransform;
    Tool* grandparentTool = nullptr;
    Tool* parentTool = nullptr;
    Tool* tool = nullptr;

    // Back to the record of no pick.
    void reset() { *this = ViewPick(); }

    // The pick found something to build frames on: not nothing, not kind 9, not blocked.
    bool isUsable() const { return kind != PickNone && kind != 9 && kind != PickBlocked; }

    // Both picks name the same place: positions within 0.01 while picks compare by position, else
    // the same pixel (whatever the depth).
    bool sameTarget(const ViewPick& other) const
    {
        if (pickTargetsByPosition) {
            const dvec3 d = position - other.position;
            return dot(d, d) < SAME_TARGET_SQUARED_DISTANCE;
        }
        return screenX == other.screenX && screenY == other.screenY;
    }
    // 0.01 squared.
    static constexpr double SAME_TARGET_SQUARED_DISTANCE = 1e-4;

    // The two stroke transforms as one: the first, then the second. Picking never writes them; the
    // component pick sets the first to the map from the world into the picked element's own
    // coordinates, which its brushes work in. Every other pick keeps the identity.
    mat34 strokeTransform() const { return composeTransforms(spareTransforms[0], spareTransforms[1]); }

    // The pick as one sample of a stroke, into `out`, which it answers. The stroke transform carries
    // the point, its normal (normalised again) and the brush vector whose length times half the
    // pick's radius is the point's radius; the ids come from the id targets (the face and sub-face
    // as the pick split them), the pressure from the pick's spare scale.
    PathPoint& toPathPoint(PathPoint& out) const
    {
        const mat34 T = strokeTransform();
        out = PathPoint();
        out.tag = controlType;
        out.pixel = vec2(float(screenX), float(screenY));
        out.position = vec3(transformPoint(T, position));
        out.normal = vec3(normalizedVec3d(transformDirection(T, normal)));
        out.radius = float(length(transformDirection(T, pixelVector)) * double(radius) * 0.5);
        out.material = material.words;
        out.channelMask = paintChannels;
        out.instanceId = objectItemsElement[0];
        out.componentHigh = componentPatchFace[2];
        out.componentLow = subFace;
        out.idWord0 = componentPatchFace[0];
        out.idWord1 = componentPatchFace[1];
        out.pressure = spare;
        return out;
    }
    // The direction of view as a stroke takes it: through the stroke transform, normalised.
    vec3 strokeViewDirection() const
    {
        return vec3(normalizedVec3d(transformDirection(strokeTransform(), viewDirection)));
    }
};

// Resizes a list of picks to n records, new ones the record of no pick.
inline void resizePickVector(std::vector<ViewPick>& picks, size_t n) { picks.resize(n); }

// A packed item id as its low byte and the rest: {id & 0xFF, id >> 8}.
inline std::array<int32_t, 2> splitPackedId(int32_t id) { return {id & 0xFF, id >> 8}; }

} // namespace tav
