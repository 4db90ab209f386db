#pragma once

// tav::SDFPrimitive: the parameter record of one SDF shape, held by every SDF tool.
//
// Contents
//   - fields with their defaults, parameter indices
//   - bounds: of the shape, its torus arc, clipping, shell and arrays   (SDFPrimitiveBounds.cpp)
//   - edits: comparison, masked copies, clip-range repair, type change  (SDFPrimitiveEdit.cpp)
//   - the evaluation form the programs draw                              (SDFPrimitiveEvaluation.cpp)
//   - stored form                                                        (SDFPrimitive.cpp)
//
// Parameter indices, used by the comparisons, the masked copies and the undo commands: 0 shape;
// 1-3 dims; 4-6 arrayStep; 7-8 jointSize; 9-11 clipMin; 12-14 clipMax; 15 shapeParam;
// 16 shellThickness; 17-18 falloff; 19 arrayRadius; 20 arrayAngle; 21 operation; 22 shellMode;
// 23 joint; 24 blend; 25-27 arrayCount; 28 circularCount; 29 clipShell; 30 arrayKind; 31-32
// profile; 33-48 the bezier floats point by point. centerOffset, priority and groupCount have none.
//
// Boxes are in the shape's local space; their corners are computed in single precision where the
// shapes are (the GPU evaluates them so) and held as doubles.
//
// Stored form (167 bytes, little-endian): dims, shapeParam, shellThickness, falloff, shape,
// operation (as its file code), shellMode, blend, arrayStep, arrayCount, clipMin, clipMax,
// clipShell, arrayRadius, circularCount, arrayKind, arrayAngle, joint, jointSize, priority,
// groupCount, profile, bezier. Files before 20230911 lack the later fields, from the back.

#include "Math/Box.h"
#include "Math/Vector.h"

#include <array>
#include <cstdint>
#include <deque>
#include <ostream>

namespace tav {

class FileInput;

struct SDFPrimitive {
    vec3 dims;
    vec3 arrayStep = vec3(2.0f, 2.0f, 2.0f);
    vec3 clipMin = vec3(-1.0f, -1.0f, -1.0f);
    vec3 clipMax = vec3(1.0f, 1.0f, 1.0f);
    vec2 profile = vec2(0.1f, 0.1f);
    vec2 jointSize = vec2(0.05f, 0.05f);
    float shapeParam = 0.0f;
    float shellThickness = 0.0f;
    vec2 falloff;
    float arrayRadius = 0.0f;
    float arrayAngle = 6.2831855f;
    uint8_t shape = 0;
    uint8_t operation = 0;
    uint8_t shellMode = 0;
    uint8_t joint = 0;
    uint8_t blend = 0;
    std::array<uint8_t, 3> arrayCount = {1, 1, 1};
    uint8_t circularCount = 1;
    uint8_t arrayKind = 1;
    uint8_t clipShell = 0;
    // Points on the curve of a Bezier shape (x, y, z, radius weight).
    std::array<vec4, 4> bezier = DEFAULT_BEZIER;
    vec3 centerOffset;
    int16_t priority = 0;
    int16_t groupCount = 0;

    // Shape codes that the operations here single out.
    static constexpr int SPHERE_SHAPE = 0;
    static constexpr int TORUS_SHAPE = 4;
    static constexpr int LEGACY_CAPSULE_SHAPE = 6;
    static constexpr int CAPSULE_SHAPE = 7;
    static constexpr int BENT_CAPSULE_SHAPE = 8;
    static constexpr int BENT_CAPSULE_OTHER_SHAPE = 9;
    static constexpr int HELIX_CIRCLE_SHAPE = 10;
    static constexpr int HELIX_SEGMENT_SHAPE = 11;
    static constexpr int HELIX_BOX_SHAPE = 12;
    static constexpr int BEZIER_SHAPE = 13;
    static constexpr int TORUS_ARC_SHAPE = 14;
    // arrayKind of the linear array; the others are circular about x (2), y (4) and z (6).
    static constexpr int LINEAR_ARRAY = 1;
    // shellMode values that grow the shape: by the whole thickness, by half of it.
    static constexpr int OUTER_SHELL = 2;
    static constexpr int SYMMETRIC_SHELL = 3;
    // The closed torus angle in degrees.
    static constexpr float FULL_TORUS_ANGLE = 360.0f;
    // Parameter indices run from 0 to LAST_PARAMETER.
    static constexpr int LAST_PARAMETER = 48;
    static constexpr int OPERATION_PARAMETER = 21;
    static constexpr std::array<vec4, 4> DEFAULT_BEZIER = {
        vec4(-0.5f, 0.0f, 0.0f, 0.05f), vec4(-0.2f, 0.0f, 0.0f, 0.15f), vec4(0.2f, 0.0f, 0.0f, 0.15f),
        vec4(0.5f, 0.0f, 0.0f, 0.05f)};

    // A box in a coordinate plane (u, v) of the shape: the plane of a circular array.
    struct PlaneBox {
        double minU, minV, maxU, maxV;
    };

    // ---- bounds (SDFPrimitiveBounds.cpp) --------------------------------------------------------
    // The box of the shape by its type and dimensions, moved by centerOffset; empty for a type
    // without one.
    Box typeBounds() const;
    // typeBounds, except that an open torus (angle below 360 degrees) gets the box of its arc.
    Box localBounds() const;
    // localBounds when arcExact, else typeBounds; grown by the shell when withShell.
    Box bounds(bool withShell, bool arcExact) const;
    // The box the ray marcher needs: the arc, the clipping (of the shape or of its shell), the
    // shell and the array copies. When the clipping empties an axis, the clipped box is returned
    // at once.
    Box shellBounds() const;
    // The box intersected with the clip ranges, measured as fractions of the reference's extent.
    Box clipBounds(const Box& box, const Box& reference) const;
    // The box grown by the array copies, spaced by the reference's extent.
    Box expandBoundsForArray(const Box& box, const Box& reference) const;
    // The plane box of every copy of a circular array of the box a, spaced by the reference b.
    PlaneBox circularArrayBounds(PlaneBox a, const PlaneBox& b) const;
    // localBounds grown by the shell, then by the array copies.
    Box arrayBounds() const;
    bool hasLinearArray() const;
    bool hasCircularArray() const;
    // Per axis the offset, in steps, of the array's centre from its first copy; zero without an
    // active array.
    vec3 arrayCenterOffset() const;
    // The Bezier control points (x, y, z, radius) of the curve through the four stored points.
    std::array<vec4, 4> bezierPoints() const;

    // ---- edits (SDFPrimitiveEdit.cpp) -----------------------------------------------------------
    // The indices of every parameter that differs from other's, ascending. Floats differ unless
    // equal under == (a NaN always differs).
    std::deque<int> differences(const SDFPrimitive& other) const;
    // The first of them; -1 when no parameter differs.
    int firstDifference(const SDFPrimitive& other) const;
    // Copies the parameters of the given indices from source; indices outside 0..48 copy nothing.
    void copyMasked(const std::deque<uint8_t>& mask, const SDFPrimitive& source);
    // Repairs inverted clip ranges: a range not wider than 0.001 becomes one of width 0.001 that
    // ends at most at 1.
    void orderClipRanges();
    // Changes the shape type, adjusting the dimensions the old and new types read differently;
    // nothing when t is the current type.
    void setType(int t);

    // ---- evaluation form (SDFPrimitiveEvaluation.cpp) -------------------------------------------
    // Rewrites the record, in place, into the form the programs evaluate: an open torus becomes
    // the arc shape 14 (angle in radians), a capsule a sphere when one end holds the other (its
    // centre in centerOffset), the one-radius capsule 6 when straight (a sphere without length), or
    // a bent capsule 8 or 9 with its bend in the first bezier point. Answers the record.
    SDFPrimitive& evaluationForm();

    void write(std::ostream& out) const;
    // Reads the fields the version of the file being read stores, then brings older forms up to
    // date: operation file codes, closed tori, legacy capsules, Bezier points of other shapes.
    // A value that is no finite number becomes its field's default, with a warning.
    void read(FileInput& in);

private:
    void updateOlderForm();
    void repairNonFiniteValues();
    // The box grown by the shell of shellMode 2 or 3.
    void growByShell(Box& box) const;
    Box torusArcBounds() const;
};

// The control points (P0, C1, C2, P3) of the cubic Bezier curve that passes through the four
// points at their chord-length parameters; the inner points keep the radii (w) of P1 and P2.
// Points whose chords sum to zero have no control points.
std::array<dvec4, 4> bezierControlPointsFromCurvePoints(const std::array<dvec4, 4>& points);

} // namespace tav
