#pragma once

// tav::ViewPick: what picking found under the pointer (which instance, element and component, at
// what depth and where in the world, with which normal and frame), a plain record copied whole.
// Default construction gives the record of no pick. Strokes take picks as path points.

#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "OpenGL/Input/PathPoint.h"
#include "Scene/Base/Material.h"

#include <array>
#include <cstdint>

namespace tav {

class Tool;

struct ViewPick {
    // 1 free drag, 2 object hit, 3 axis-plane drag, 4 normal-plane drag, 5 rotation, 6 background,
    // 7 controller pose, 10 blocked.
    int32_t kind = 0;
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

    // The pick as one sample of a stroke, into `out`, which it answers: the point tag, the screen
    // pixel, the paint material and channel mask of the pick; the rest of the point keeps its
    // defaults.
    PathPoint& toPathPoint(PathPoint& out) const
    {
        out = PathPoint();
        out.tag = controlType;
        out.pixel = vec2(float(screenX), float(screenY));
        out.material = material.words;
        out.channelMask = paintChannels;
        return out;
    }
};

// A packed item id as its low byte and the rest: {id & 0xFF, id >> 8}.
inline std::array<int32_t, 2> splitPackedId(int32_t id) { return {id & 0xFF, id >> 8}; }

} // namespace tav
