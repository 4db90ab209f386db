#pragma once

// Record tags of the element records in the all-elements chunk of the scene file.

#include <cstdint>

namespace tav {

enum ElementChunkTag : uint32_t {
    ElementTagMesh = 0xE0000001u,
    ElementTagClay = 0xE000000Au,
    ElementTagCloth = 0xE000001Au,
    ElementTagSimCloth = 0xE000000Eu,
    ElementTagCurve = 0xE1000002u,
    ElementTagCurveOlder = 0xE0000002u,
    ElementTagUCurve = 0xE1000007u,
    ElementTagRevoluton = 0xE0000009u,
    ElementTagRevolutonOlder = 0xE0000004u,
    ElementTagTube = 0xE1000005u,
    ElementTagTubeOlder = 0xE0000005u,
    ElementTagSolidTube = 0xE1000006u,
    ElementTagSprite = 0xE0000003u,
    ElementTagSpriteOlder = 0xE0000006u,
    ElementTagDecal = 0xE000000Bu,
    // Kinds answered by chunkTag that the factory never reads: splines are stored as curves.
    ElementTagSpline = 0xE000000Cu,
    ElementTagUSpline = 0xE000000Du,
    // Obsolete records read back as a straight placeholder curve.
    ElementTagObsoleteCurve = 0xE1100002u,
    ElementTagObsoleteTube = 0xE1100005u,
};

} // namespace tav
