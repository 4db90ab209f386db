#pragma once

// The brush deformers: plain functions over an element's working vertex positions, run once per
// stroke step by ElementVBO::brushStroke (BrushStroke.cpp), which builds their per-copy inputs.
//
// Contents
//   sculpt transforms - Move, Rotate, Scale, ScaleDirection, Skew, Bend, Taper, Swirl: the whole
//                       element, from the first copy; they change the positions directly
//   local brushes     - Chisel, Crease, stamps, Add/Sub, Drag, DragVolume, Pinch, Twist: every copy's
//                       displacement is summed in the accumulator first, so all copies see the same
//                       positions, then the sums are added
//   weights           - brushWeights, gradientWeights: one weight per vertex, positions unchanged
//
// Nothing here allocates: the arrays are the caller's (the stroke's scratch pads).

#include "Math/Matrix3.h"
#include "Math/Vector.h"

#include <cstddef>
#include <vector>

namespace tav {

class Texture;

// The arrays of one step, `count` vertices each.
struct DeformTarget {
    size_t count = 0;
    vec3* positions = nullptr;     // the working positions, changed in place
    vec3* displacements = nullptr; // accumulator of the local brushes, zeroed by each of them
    float* weights = nullptr;      // accumulator of the weight routines; may share displacements' memory
};

// The brush inputs of one step, one entry per copy (the picked point and its symmetric copies). What
// `vectors` and `directions` hold depends on the brush (the routines say); the arrays keep their
// memory between steps.
struct BrushCopies {
    std::vector<vec3> centres;
    std::vector<vec3> vectors;
    std::vector<vec3> directions;
    std::vector<bool> mirrored; // the copy is a mirror image
    std::vector<mat3> frames;

    size_t count() const { return centres.size(); }
    // `copies` entries; centres, vectors and directions zero, frames the identity, none mirrored.
    void reset(size_t copies);
};

// smooth(t) = (3 - 2t) t² with t clamped to 0 … 1.
float smoothUnit(float t);
// The falloff term smooth((|d|/r - 1) / (falloff - 1)) at distanceRatio = |d|/r: 1 within the
// fraction `falloff` of the radius, easing to 0 at the radius; 0 everywhere once falloff is 1 or more.
float falloffWeight(float distanceRatio, float falloff);

// ---- sculpt transforms (C the element centre) --------------------------------------------------

// Adds axis ⊙ (vectors[0] - centres[0]) to every position.
void deformMove(const DeformTarget& target, const BrushCopies& copies, const vec3& axis);
// Turns every position about C by the angles angle·axis about x, y and z (right-handed).
void deformRotate(const DeformTarget& target, const vec3& C, const vec3& axis, float angle);
// p - C grows by the factor 1 + s.
void deformScale(const DeformTarget& target, const vec3& C, float s);
// Scales along v's direction by how far the first copy's current point (vectors[0]) lies out from C
// compared with its start (centres[0]); nothing when the start has no extent along v.
void deformScaleDirection(const DeformTarget& target, const vec3& C, const BrushCopies& copies, const vec3& v);
// Shears along the pair's first axis by the lever of the second, so that the start (centres[0])
// follows the current point (vectors[0]); nothing for a lever below 1e-5 or a pair outside 0 … 5.
void deformSkew(const DeformTarget& target, const vec3& C, const BrushCopies& copies, int pair);
// Bends the pair's first (length) axis towards its second around a centre that places the start
// (centres[0]) at the arc length; nothing when |x| < 1e-5 or the start lies on the plane through C.
void deformBend(const DeformTarget& target, const vec3& C, const BrushCopies& copies, int pair, float x);
// Scales along the pair's second axis by -tan(x) times the position along its first.
void deformTaper(const DeformTarget& target, const vec3& C, int pair, float x);
// Turns about axis (pair mod 3) through C by x times the position along that axis.
void deformSwirl(const DeformTarget& target, const vec3& C, int pair, float x);

// ---- local brushes -----------------------------------------------------------------------------

// A box-shaped cut (sign -1) or raise (+1) along each copy's normal (directions), oriented by its
// movement (vectors), up to `elevation` of the radius.
void deformChisel(const DeformTarget& target, const BrushCopies& copies, float r, float strength, float elevation,
                  float sign);
// A groove (sign -1) or ridge (+1) along each copy's movement (vectors), on its normal (directions).
void deformCrease(const DeformTarget& target, const BrushCopies& copies, float r, float falloff, float strength,
                  float sign);
// The alpha image pressed along each copy's normal (directions), its size and turn given by the
// copy's vector, mirrored for mirrored copies; a raise when `add`, else a dent. Centred stamps keep
// the normal exact, the others the vector. False (nothing moved) without an alpha image.
bool deformStamp(const DeformTarget& target, const BrushCopies& copies, const Texture* alpha, float strength, bool add,
                 bool centred);
// Raises (outward) or lowers the surface around each copy's centre along its normal (directions) up
// to `level` of the radius.
void deformAddSub(const DeformTarget& target, const BrushCopies& copies, float r, float falloff, float strength,
                  float level, bool outward);
// Moves the vertices around each centre by the copy's movement (vectors), fully within
// falloff·r and easing to nothing at r.
void deformDrag(const DeformTarget& target, const BrushCopies& copies, float r, float falloff);
// Drags a volume-keeping bulge of length L along each copy's frame axis 2.
void deformDragVolume(const DeformTarget& target, const BrushCopies& copies, float L, float r);
// Pulls the vertices within r towards each centre (s > 0) or pushes them away (s < 0).
void deformPinch(const DeformTarget& target, const BrushCopies& copies, float s, float r);
// Turns the vertices within r about each copy's unit axis (directions) by the angle of the cosine and
// sine, fully at the centre and easing to nothing at r.
void deformTwist(const DeformTarget& target, const BrushCopies& copies, float r, float cosine, float sine);

// ---- weights -----------------------------------------------------------------------------------

// weight = min(1, amount · r · the falloff terms summed over the copies whose radius holds the vertex).
void brushWeights(const DeformTarget& target, const BrushCopies& copies, float r, float falloff, float amount);
// A ramp per copy from its start (centres, weight 1 behind it) to its end (vectors, 0 beyond),
// summed and scaled to min(1, amount · sum). A copy shorter than 1e-5 ends the routine, leaving the
// earlier copies' sums unscaled.
void gradientWeights(const DeformTarget& target, const BrushCopies& copies, float amount);

} // namespace tav
