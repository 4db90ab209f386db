/*
 * Converts primitives into the numbers the ray-marching programs read, and works out on the CPU
 * how a group combines and how much space it fills. The pack functions fill the slots of the
 * parallel arrays, from which writeSDFData gathers one slot into a block record. For a group with
 * brackets, buildSDFOperationProgram lists the combinations as pairs and programSDFGroupBox
 * replays them on a stack of boxes; foldSDFGroupBox handles the plain order, and both apply
 * combineBox. Nothing is kept between calls, and callers supply all buffers in sufficient size.
 */
#include "Scene/Tools/SDFTool/SDFGroupLayout.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

namespace tav {

namespace {

// These are values of SDFPrimitive::operation, not combine codes: operation 5 starts at code 12
// and operation 7 at code 18.
constexpr uint8_t BOX_INTERSECT = 5;
constexpr uint8_t BOX_INFLATE = 7;
constexpr double HALF_TURN = 3.14159265358979323846;

// Boxes that do not meet give a min above the max: 0 to 1 with 2 to 3 becomes min 2, max 1.
Box boxIntersection(const Box& a, const Box& b)
{
    return Box(dvec3(std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y), std::max(a.min.z, b.min.z)),
               dvec3(std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y), std::min(a.max.z, b.max.z)));
}

bool boxesOverlap(const Box& a, const Box& b)
{
    // The comparisons are strict, so boxes that only share a face, such as 0 to 1 and 1 to 2, do
    // not overlap.
    for (int k = 0; k < 3; ++k)
        if (!(a.max[k] > b.min[k] && b.max[k] > a.min[k]))
            return false;
    return true;
}

double smallestBoxExtent(const Box& box)
{
    const dvec3 e = box.size();
    return std::min(e.x, std::min(e.y, e.z));
}

// The box `into` after combining `box` by the operation of the primitive `owner`: unions for the
// additive operations, grown by what the blend and the joint add, the intersection for Intersect
// (of the boxes grown by the seam for a joint, whose shape replaces both), and Inflate swells what
// it touches; Sub, Paint and the others leave it.
void combineBox(Box& into, const Box& box, const SDFBoxEntry& owner)
{
    if (owner.operation <= 3) {
        into.extend(box);
        into.grow(double(owner.bulge) + double(owner.seam));
    } else if (owner.operation == BOX_INTERSECT) {
        Box reached = box;
        into.grow(owner.seam);
        reached.grow(owner.seam);
        into = boxIntersection(into, reached);
    } else if (owner.operation == BOX_INFLATE) {
        // The overlap is tested before growing. With a falloff of 1 and a smallest extent of 2,
        // the growth is 3 * 0.1 * 2 = 0.6.
        if (boxesOverlap(box, into))
            into.grow(3.0 * (owner.falloff / 10.0f) * smallestBoxExtent(box));
    }
}

void putFloats(uint8_t* at, const float* values, size_t count) { std::memcpy(at, values, count * sizeof(float)); }

} // namespace

int effectiveArrayKind(const SDFPrimitive& P) { return P.hasLinearArray() || P.hasCircularArray() ? P.arrayKind : 0; }

int sdfCombineCode(const SDFPrimitive& P)
{
    // Operations 0 and 1 both give code 0. Operation 5 with blend 2 gives 3 * 4 + 2 = 14, or 12
    // when the falloff is sharp. A blend must stay below 3, or its code would run into the next
    // operation's.
    const int operation = std::max(int(P.operation) - 1, 0);
    return 3 * operation + (P.falloff.x > SDF_SHARP_FALLOFF ? P.blend : 0);
}

float sdfBlendBulge(int combineCode, float blendRadius)
{
    // Only the blended codes of operations 0 and 1 bulge. A radius of 0.4 gives 0.1 for code 1 and
    // 0.2 for code 2.
    constexpr int FILLET_UNION = 1, CHAMFER_UNION = 2;
    if (combineCode == FILLET_UNION)
        return 0.25f * blendRadius;
    return combineCode == CHAMFER_UNION ? 0.5f * blendRadius : 0.0f;
}

void packSDFArray(const SDFPrimitive& P, float* step, int32_t* n)
{
    // Steps and radius are stored relative to the half extents of the shape: a step of 2 on a half
    // extent of 0.5 becomes a spacing of 1.
    const dvec3 h = P.typeBounds().size() * 0.5;
    // Kinds 2 and 3 select y, 4 and 5 select z, and 0 and 1 select x, as do 6 and 7.
    const int axis = (P.arrayKind / 2) % 3;
    const float radius = float(P.arrayRadius * h[axis]);
    if (P.hasLinearArray()) {
        const float values[4] = {float(P.arrayStep.x * h.x), float(P.arrayStep.y * h.y), float(P.arrayStep.z * h.z),
                                 radius};
        std::memcpy(step, values, sizeof values);
    } else if (P.hasCircularArray()) {
        // The angle is divided among the gaps between copies: 5 copies over pi radians are pi / 4
        // apart, and the start angle is 1.5 pi. The division needs more than one copy, which the
        // branch condition ensures.
        const float values[4] = {P.arrayAngle / float(P.circularCount - 1), float(P.arrayAngle / 2 + HALF_TURN), 0.0f,
                                 radius};
        std::memcpy(step, values, sizeof values);
    } else {
        std::fill(step, step + 4, 0.0f);
    }
    if (P.hasLinearArray() || P.hasCircularArray()) {
        // The last count is the number of circular steps, one less than the copies.
        n[0] = P.arrayCount[0], n[1] = P.arrayCount[1], n[2] = P.arrayCount[2], n[3] = P.circularCount - 1;
    } else {
        n[0] = n[1] = n[2] = n[3] = 1;
    }
}

void packSDFBezier(const SDFPrimitive& P, float* out)
{
    const std::array<vec4, 4> controls = P.bezierPoints();
    for (size_t i = 0; i < 4; ++i) {
        const float values[4] = {controls[i].x, controls[i].y, controls[i].z, controls[i].w * (P.dims.x / 2)};
        std::memcpy(out + 4 * i, values, sizeof values);
    }
}

void packSDFIds(const SDFPrimitive& P, int32_t index, uint16_t toolFlags, int32_t* out)
{
    // The mask keeps the index within 30 bits, clear of the two pick marks above it.
    uint32_t x = uint32_t(index + 1) & 0x3FFFFFFFu;
    if (toolFlags & 0x2)
        x |= 0x80000000u;
    else if (toolFlags & 0x10)
        x |= 0x40000000u;
    const bool clipped = !(P.clipMin == vec3(-1.0f, -1.0f, -1.0f) && P.clipMax == vec3(1.0f, 1.0f, 1.0f));
    const uint32_t y = uint32_t(P.shape) | (clipped ? 1u << 16 : 0u) | (P.clipShell ? 1u << 17 : 0u);
    // sdfGroupDistanceBound takes these bytes apart again, so a change of this layout must be made
    // there too.
    const uint32_t z = uint32_t(sdfCombineCode(P) & 0xFF) | uint32_t(P.shellMode) << 8 | uint32_t(P.joint) << 16
        | uint32_t(effectiveArrayKind(P) & 0xFF) << 24;
    uint32_t w = 0;
    // The float's bits are copied, not its value converted: a size of 0.5 would become 0 as an
    // integer.
    std::memcpy(&w, &P.jointSize.y, sizeof w);
    const uint32_t words[4] = {x, y, z, w};
    std::memcpy(out, words, sizeof words);
}

// Counts 0, 1, -1 give the pairs (2, 2) and (2, 1): primitive 2 first combines into 1 by its own
// operation, then that group combines into 0 by the operation of its opener, 1.
int buildSDFOperationProgram(const int16_t* groupCounts, int n, int32_t* pairs, int32_t* stack)
{
    int pairCount = 0;
    int depth = 0;
    const auto append = [&](int at, int owner) {
        pairs[2 * pairCount] = at;
        pairs[2 * pairCount + 1] = owner;
        ++pairCount;
    };
    // A closed group combines into what lies below it with the combine code of its opener; the
    // -1 marks stand for groups that have nothing below them or share their opener's outer group.
    const auto close = [&](int at) {
        const int32_t opener = stack[--depth];
        if (opener > 0)
            append(at, opener);
    };
    for (int k = 0; k < n; ++k) {
        const int c = groupCounts[k];
        if (c >= 1) {
            // The opener lies beneath its extra marks. With a count of 2 the first close therefore
            // emits nothing, and the second, outer one emits the pair.
            stack[depth++] = k == 0 ? -1 : k;
            for (int i = 1; i < c; ++i)
                stack[depth++] = -1;
            continue;
        }
        // A primitive joins the innermost open group before it closes any, so its own pair comes
        // first.
        if (k != 0)
            append(k, k);
        // Closers beyond the open groups are ignored.
        for (int i = 0; i < -c && depth > 0; ++i)
            close(k);
    }
    // Openers without a closer: their groups end with the last primitive.
    while (depth > 0)
        close(n - 1);
    return pairCount;
}

Box foldSDFGroupBox(const SDFBoxEntry* entries, int n)
{
    if (n <= 0)
        return Box();
    Box group = entries[0].box;
    for (int j = 1; j < n; ++j)
        combineBox(group, entries[j].box, entries[j]);
    return group;
}

Box programSDFGroupBox(const SDFBoxEntry* entries, int n, const int32_t* pairs, int pairCount, Box* stack)
{
    int depth = 0;
    int next = 0;
    Box current;
    for (int l = 0; l < n; ++l) {
        current = entries[l].box;
        // A primitive without a pair at its position opens a group, or is the first one, and is
        // pushed as a new operand.
        if (l > 0 && next < pairCount && pairs[2 * next] == l && depth > 0) {
            bool first = true;
            while (next < pairCount && pairs[2 * next] == l) {
                // The first pair joins the primitive to the top box. Each further pair drops a
                // level, so that the group just finished becomes the operand for the box below.
                if (!first) {
                    if (depth < 2)
                        break;
                    --depth;
                }
                const SDFBoxEntry& owner = entries[pairs[2 * next + 1]];
                combineBox(stack[depth - 1], current, owner);
                current = stack[depth - 1];
                ++next;
                first = false;
            }
        } else {
            // The box is constructed in place, so the stack may be raw memory. Each primitive
            // pushes at most once, hence the room for n boxes.
            new (&stack[depth++]) Box(current);
        }
    }
    return current;
}

void growSDFSpheres(float* radii, float* growth, int n)
{
    if (n <= 0)
        return;
    const float lastOwn = growth[n - 1];
    // Going backwards lets a growth reach all earlier spheres. Radii 1, 1, 1 with growths -1, 0.2,
    // 0.5 become 1, 1.5, 1.5: the first passes the growth on without using it.
    for (int k = n - 2; k >= 0; --k) {
        if (growth[k] < 0.0f) {
            growth[k] = growth[k + 1];
        } else {
            growth[k] = std::max(growth[k], growth[k + 1]);
            radii[k] += growth[k];
        }
    }
    if (lastOwn >= 0.0f)
        radii[n - 1] += lastOwn;
}

void writeSDFData(uint8_t* record, const SDFGroupArrays& a, int slot)
{
    const size_t s = size_t(slot);
    putFloats(record + 0, a.sphere + 4 * s, 4);
    std::memcpy(record + 16, a.ids + 4 * s, 16);
    const float* t = a.transform + 12 * s;
    // std140 aligns each column to 16 bytes, so the 12 packed floats of the transform spread over
    // 64 bytes, from 32 to 96.
    for (int column = 0; column < 4; ++column) {
        const float padded[4] = {t[3 * column], t[3 * column + 1], t[3 * column + 2], column == 3 ? 1.0f : 0.0f};
        putFloats(record + 32 + 16 * column, padded, 4);
    }
    putFloats(record + 96, a.dimsR + 4 * s, 4);
    putFloats(record + 112, a.dimsAux + 4 * s, 4);
    putFloats(record + 128, a.step + 4 * s, 4);
    std::memcpy(record + 144, a.n + 4 * s, 16);
    putFloats(record + 160, a.clip0 + 4 * s, 4);
    putFloats(record + 176, a.clip1 + 4 * s, 4);
    // The control points end the record: 192 + 64 = SDF_DATA_BYTES.
    putFloats(record + 192, a.bezier + 16 * s, 16);
}

} // namespace tav
