#pragma once

// The records of the curve element. Points and segments are addressed by index into the curve's
// containers; -1 means "none". The 27-bit index fields behave as the mesh's (MeshRecords.h): they
// read sign-extended and writing one keeps the five spare bits above it.

#include "Math/Half3.h"
#include "Math/Vector.h"
#include "Scene/Base/Material.h"

#include <cstdint>
#include <utility>

namespace tav {

// Points a curve may hold: the links table of connect has two indices per point in the first
// scratch pad, and records are refused beyond it.
constexpr int32_t MAX_CURVE_POINTS = 33554432;

// The flag bits a record keeps in the scene file; the rest of the byte repeats bit 4.
constexpr uint8_t CURVE_STORED_FLAG_BITS = 0x1F;

struct CurvePoint {
    vec3 position;
    int32_t segment : 27; // one segment ending here; the one of higher index when there are two
    int32_t spare : 5;
    uint8_t flags = USED;

    static constexpr uint8_t USED = 0x1;     // at least one segment ends here
    static constexpr uint8_t CORNER = 0x2;   // the curve is not smoothed through the point
    static constexpr uint8_t OPEN_END = 0x4; // a segment ends here without a neighbour
    static constexpr uint8_t VISITED = 0x10; // walk mark, clear between operations

    CurvePoint() : segment(-1), spare(0) {}
    explicit CurvePoint(const vec3& position, uint8_t flags = USED)
        : position(position), segment(-1), spare(0), flags(flags)
    {
    }

    bool hasFlag(uint8_t bit) const { return (flags & bit) != 0; }
    void setFlag(uint8_t bit, bool on) { flags = on ? uint8_t(flags | bit) : uint8_t(flags & ~bit); }
    bool used() const { return hasFlag(USED); }
    bool corner() const { return hasFlag(CORNER); }
    bool openEnd() const { return hasFlag(OPEN_END); }
};

struct CurveSegment {
    int32_t a = -1; // after orientChains a chain runs from a to b
    int32_t b = -1;
    int32_t prev = -1;  // the other segment at a; -1 at an open end
    int32_t next = -1;  // the other segment at b; -1 at an open end
    int32_t run = -1;   // smooth run (labelChains)
    int32_t chain : 27; // connected component (labelChains); -1 while unassigned
    int32_t spare : 5;
    uint8_t flags = LIVE;

    static constexpr uint8_t LIVE = 0x1;
    static constexpr uint8_t SHARP_A = 0x4;
    static constexpr uint8_t SHARP_B = 0x8;
    static constexpr uint8_t VISITED = 0x10;

    CurveSegment() : chain(-1), spare(0) {}
    CurveSegment(int a, int b, int prev, int next, bool sharpA, bool sharpB)
        : a(a), b(b), prev(prev), next(next), chain(-1), spare(0),
          flags(uint8_t(LIVE | (sharpA ? SHARP_A : 0) | (sharpB ? SHARP_B : 0)))
    {
    }

    bool hasFlag(uint8_t bit) const { return (flags & bit) != 0; }
    void setFlag(uint8_t bit, bool on) { flags = on ? uint8_t(flags | bit) : uint8_t(flags & ~bit); }
    bool live() const { return hasFlag(LIVE); }
    bool sharpA() const { return hasFlag(SHARP_A); }
    bool sharpB() const { return hasFlag(SHARP_B); }

    // The neighbour link at the end that is point p (prev at a); a loop onto one point answers prev.
    int32_t& linkAt(int p) { return p == a ? prev : next; }
    int32_t linkAt(int p) const { return p == a ? prev : next; }
    int32_t otherEnd(int p) const { return p == a ? b : a; }
    // Swaps the ends and their links.
    void reverse();
};

inline void CurveSegment::reverse()
{
    std::swap(a, b);
    std::swap(prev, next);
    const bool wasSharpA = sharpA();
    setFlag(SHARP_A, sharpB());
    setFlag(SHARP_B, wasSharpA);
}

// Per point of an oriented curve: the cross-section scale of frames and the local spacing of
// resampling (stored in the scene record), and aux, carried into midpoints and halved by
// subdivision. All halves; the reserved three are created zero and never interpreted.
struct CurvePointData {
    uint16_t reserved[3] = {0, 0, 0};
    uint16_t scale = HALF_ONE;
    uint16_t aux = 0;

    static constexpr uint16_t HALF_ONE = 0x3C00;
};

// Per segment of an oriented curve: unit tangent from a to b and unit normal, as halves.
struct CurveSegmentFrame {
    Half3 tangent;
    Half3 normal;
};

// Packed materials of a segment of data type 1: at end a, then at end b.
struct CurveSegmentMaterials {
    MaterialWords a = Material::DEFAULT_WORDS;
    MaterialWords b = Material::DEFAULT_WORDS;
};

// The frame at a point: normal, binormal (tangent x normal), tangent, each scaled by the point's
// scale, then the stored position; four columns of the frame texture.
struct CurvePointFrame {
    vec3 columns[4];
};

static_assert(sizeof(CurvePointData) == 10, "five halves");
static_assert(sizeof(CurveSegmentFrame) == 12, "six halves");
static_assert(sizeof(CurveSegmentMaterials) == 32, "two packed materials");
static_assert(sizeof(CurvePointFrame) == 48, "twelve floats");

} // namespace tav
