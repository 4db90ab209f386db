#pragma once

// tav::SDFPrimitive: the parameter record of one SDF shape, held by every SDF tool. So far its
// fields with their defaults and its stored form; the shapes' evaluation belongs to later work.
//
// Stored form (167 bytes, little-endian): dims, shapeParam, shellThickness, falloff, shape,
// operation (as its file code), shellMode, blend, arrayStep, arrayCount, clipMin, clipMax,
// clipShell, arrayRadius, circularCount, arrayKind, arrayAngle, joint, jointSize, priority,
// groupCount, profile, bezier. Files before 20230911 lack the later fields, from the back.

#include "Math/Vector.h"

#include <array>
#include <cstdint>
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

    static constexpr int BEZIER_SHAPE = 13;
    static constexpr std::array<vec4, 4> DEFAULT_BEZIER = {
        vec4(-0.5f, 0.0f, 0.0f, 0.05f), vec4(-0.2f, 0.0f, 0.0f, 0.15f), vec4(0.2f, 0.0f, 0.0f, 0.15f),
        vec4(0.5f, 0.0f, 0.0f, 0.05f)};

    void write(std::ostream& out) const;
    // Reads the fields the version of the file being read stores, then brings older forms up to
    // date: operation file codes, closed tori, legacy capsules, Bezier points of other shapes.
    void read(FileInput& in);

private:
    void updateOlderForm();
};

} // namespace tav
