// Edits of tav::SDFPrimitive: parameter comparison and masked copies by parameter index, the
// clip-range repair and the change of shape type.

#include "Scene/Tools/SDFTool/SDFPrimitive.h"

#include "Math/ClipRange.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <type_traits>

namespace tav {

namespace {

static_assert(std::is_standard_layout_v<SDFPrimitive>, "parameters are addressed by offset");

// A run of parameters of one type, in index order.
struct ParameterRun {
    size_t offset;
    int count;
    bool isFloat;
};

// Every indexed parameter, run by run: the indices follow from the runs' order and counts.
constexpr ParameterRun PARAMETER_RUNS[] = {
    {offsetof(SDFPrimitive, shape), 1, false},         {offsetof(SDFPrimitive, dims), 3, true},
    {offsetof(SDFPrimitive, arrayStep), 3, true},      {offsetof(SDFPrimitive, jointSize), 2, true},
    {offsetof(SDFPrimitive, clipMin), 3, true},        {offsetof(SDFPrimitive, clipMax), 3, true},
    {offsetof(SDFPrimitive, shapeParam), 1, true},     {offsetof(SDFPrimitive, shellThickness), 1, true},
    {offsetof(SDFPrimitive, falloff), 2, true},        {offsetof(SDFPrimitive, arrayRadius), 1, true},
    {offsetof(SDFPrimitive, arrayAngle), 1, true},     {offsetof(SDFPrimitive, operation), 1, false},
    {offsetof(SDFPrimitive, shellMode), 1, false},     {offsetof(SDFPrimitive, joint), 1, false},
    {offsetof(SDFPrimitive, blend), 1, false},         {offsetof(SDFPrimitive, arrayCount), 3, false},
    {offsetof(SDFPrimitive, circularCount), 1, false}, {offsetof(SDFPrimitive, clipShell), 1, false},
    {offsetof(SDFPrimitive, arrayKind), 1, false},     {offsetof(SDFPrimitive, profile), 2, true},
    {offsetof(SDFPrimitive, bezier), 16, true},
};

// Where parameter `index` lives in a record, and its size.
struct ParameterPlace {
    size_t offset;
    size_t size;
    bool isFloat;
};

ParameterPlace placeOf(int index)
{
    for (const ParameterRun& run : PARAMETER_RUNS) {
        if (index < run.count) {
            const size_t size = run.isFloat ? sizeof(float) : sizeof(uint8_t);
            return {run.offset + size * size_t(index), size, run.isFloat};
        }
        index -= run.count;
    }
    return {0, 0, false};
}

const unsigned char* bytesOf(const SDFPrimitive& p) { return reinterpret_cast<const unsigned char*>(&p); }

bool parameterDiffers(const SDFPrimitive& a, const SDFPrimitive& b, int index)
{
    const ParameterPlace place = placeOf(index);
    if (!place.isFloat)
        return bytesOf(a)[place.offset] != bytesOf(b)[place.offset];
    float x, y;
    std::memcpy(&x, bytesOf(a) + place.offset, sizeof x);
    std::memcpy(&y, bytesOf(b) + place.offset, sizeof y);
    return !(x == y);
}

} // namespace

std::deque<int> SDFPrimitive::differences(const SDFPrimitive& other) const
{
    std::deque<int> indices;
    for (int index = 0; index <= LAST_PARAMETER; ++index)
        if (parameterDiffers(*this, other, index))
            indices.push_back(index);
    return indices;
}

int SDFPrimitive::firstDifference(const SDFPrimitive& other) const
{
    for (int index = 0; index <= LAST_PARAMETER; ++index)
        if (parameterDiffers(*this, other, index))
            return index;
    return -1;
}

void SDFPrimitive::copyMasked(const std::deque<uint8_t>& mask, const SDFPrimitive& source)
{
    for (uint8_t index : mask) {
        if (index > LAST_PARAMETER)
            continue;
        const ParameterPlace place = placeOf(index);
        std::memcpy(reinterpret_cast<unsigned char*>(this) + place.offset, bytesOf(source) + place.offset, place.size);
    }
}

void SDFPrimitive::orderClipRanges()
{
    for (int k = 0; k < 3; ++k)
        orderClipRange(clipMin[k], clipMax[k]);
}

void SDFPrimitive::setType(int t)
{
    if (t == shape)
        return;
    // The torus reads dims.z as its angle, the capsule dims.y as its second radius, the helices
    // dims.y as their height.
    if (shape == TORUS_SHAPE)
        dims.z = 1.0f;
    if (shape == CAPSULE_SHAPE)
        dims.y = 0.05f;
    if (t == TORUS_SHAPE)
        dims.z = FULL_TORUS_ANGLE;
    if (t == CAPSULE_SHAPE)
        dims.y = 0.0f;
    if (t == HELIX_CIRCLE_SHAPE || t == HELIX_SEGMENT_SHAPE || t == HELIX_BOX_SHAPE)
        dims.y = std::max(dims.y, 1.0f);
    shape = uint8_t(t);
}

} // namespace tav
