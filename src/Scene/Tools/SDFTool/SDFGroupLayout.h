#pragma once

// The layout in which an SDF group reaches its ray-marching programs: one slot per primitive, in
// priority order, of parallel arrays (plain uniform arrays for up to 32 primitives, else the std140
// block "SDFs" of 256-byte records), the operation program of a group with priority groups, the
// culling spheres and the group's box. SDFTool::uniforms fills it (SDFToolDraw.cpp); the pieces
// here are pure functions of their inputs.

#include "Math/Box.h"
#include "Scene/Tools/SDFTool/SDFPrimitive.h"

#include <cstddef>
#include <cstdint>

namespace tav {

// The arrays of one upload, carved one after another from scratch pad 0 for `count` slots. Each
// slot holds the primitive of that priority.
struct SDFGroupArrays {
    int count = 0;
    // Pairs (at, owner) of the operation program; n − 1 for a group of n with priority groups, 0
    // for a group evaluated as a plain fold.
    int pairCount = 0;
    float* transform = nullptr;         // 12 per slot: model space to the primitive's space (mat4x3)
    float* sphere = nullptr;            // 4: culling sphere centre, squared radius
    int32_t* ids = nullptr;             // 4: packed codes (packSDFIds)
    float* dimsR = nullptr;             // 4: half dimensions, shape parameter
    float* dimsAux = nullptr;           // 4: scale, blend radius, half shell thickness, first joint size
    float* step = nullptr;              // 4: array spacing or circular-array parameters
    int32_t* n = nullptr;               // 4: array counts
    float* clip0 = nullptr;             // 4: clip box centre, first profile value
    float* clip1 = nullptr;             // 4: clip box half size, second profile value
    float* bezier = nullptr;            // 16: the control points, one per column
    int32_t* ops = nullptr;             // 2 per pair
    float* color = nullptr;             // 4, with the material arrays only
    float* light = nullptr;             // 4
    float* roughMetalFalloff = nullptr; // 3
};

// One std140 record of the block "SDFs".
constexpr size_t SDF_DATA_BYTES = 256;
// Slots of the uniform-array programs.
constexpr int SDF_UNIFORM_ARRAY_SLOTS = 32;
// Falloffs up to this combine sharply whatever the blend.
constexpr float SDF_SHARP_FALLOFF = 1e-5f;

// The array kind in effect: arrayKind when its array has more than one copy, else 0.
int effectiveArrayKind(const SDFPrimitive& P);
// The four words of "SDF_ids" for the evaluation form P of a primitive at instance `index` whose
// tool has the flags `toolFlags`: x the index + 1 with the pick marks (bit 31 picked, else bit 30
// for the active mark), y the shape and the clip bits, z the combine code, shell mode, joint and
// array kind, w the bits of the second joint size.
void packSDFIds(const SDFPrimitive& P, int32_t index, uint16_t toolFlags, int32_t* out);
// 3 × (operation − 1, at least 0) + the blend when the first falloff is above SDF_SHARP_FALLOFF.
int sdfCombineCode(const SDFPrimitive& P);
// The four floats of "SDF_step" and the four ints of "SDF_n" for the evaluation form P: the
// steps of a linear array (and its limiting radius) or the angle step, start angle and radius of a
// circular one, with the copy counts; zero steps and single copies without an array.
void packSDFArray(const SDFPrimitive& P, float* step, int32_t* n);
// The sixteen floats of "SDF_bezier" for the evaluation form P: its control points, the radii
// scaled by dims.x / 2.
void packSDFBezier(const SDFPrimitive& P, float* out);

// The operation program of n primitives with the given effective group counts, as pairs (at,
// owner) into `pairs` (room for n − 1 pairs); `stack` has room for the sum of the positive counts
// plus one. Groups still open at the last primitive close there, so there are n − 1 pairs for
// n ≥ 1. Answers the number of pairs.
int buildSDFOperationProgram(const int16_t* groupCounts, int n, int32_t* pairs, int32_t* stack);

// A primitive's box in model space with what the group box needs of its tool.
struct SDFBoxEntry {
    Box box;
    uint8_t operation = 0;
    float falloff = 0.0f; // the first falloff value
    // How far, in model space, its combine can carry the surface beyond the boxes it joins: a
    // fillet lowers the union by up to a quarter of the blend radius where the two values meet, a
    // chamfer by up to half of it.
    float bulge = 0.0f;
    // Its joint's reach (the joint size) when it has one: the seam shape lies that near both
    // surfaces.
    float seam = 0.0f;
};
// What a primitive's combine code (sdfCombineCode) can add beyond the union of the boxes, for the
// blend radius in model space.
float sdfBlendBulge(int combineCode, float blendRadius);
// The group box of a plain fold: entry 0's box, then each further entry by its operation.
Box foldSDFGroupBox(const SDFBoxEntry* entries, int n);
// The group box through the operation program; `stack` has room for n boxes.
Box programSDFGroupBox(const SDFBoxEntry* entries, int n, const int32_t* pairs, int pairCount, Box* stack);

// Sphere growth from the back: a negative growth takes the next one's, a non-negative one the
// larger of its own and the next one's and grows its radius by it; the last grows by its own when
// it has one. `growth` is overwritten.
void growSDFSpheres(float* radii, float* growth, int n);

// Slot `slot` of the arrays as one std140 record (sphere, ids, the four transform columns padded
// with 0, 0, 0, 1, dims_r, dims_aux, step, n, clip0, clip1, bezier) at `record`.
void writeSDFData(uint8_t* record, const SDFGroupArrays& arrays, int slot);

} // namespace tav
