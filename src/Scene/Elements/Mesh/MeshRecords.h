#pragma once

// The records of the half-edge mesh. Records are addressed by index into the mesh's containers;
// -1 means "none". The 27-bit index fields are signed bit-fields: they read sign-extended (all bits
// set reads as -1) and writing one leaves the five spare bits above it unchanged; an index field
// therefore holds at most MAX_RECORD_INDEX.

#include "Math/Half3.h"
#include "Math/Vector.h"

#include <cstddef>
#include <cstdint>

namespace tav {

constexpr int MAX_RECORD_INDEX = (1 << 26) - 1;

// Whether a container of count records can still be indexed by the 27-bit fields.
inline bool fitsRecordIndex(size_t count) { return count <= size_t(MAX_RECORD_INDEX) + 1; }

// Whether index names one of count records.
inline bool isRecordIndex(int index, size_t count) { return index >= 0 && size_t(index) < count; }

// Flag bits shared by the three records (each record uses the ones it documents).
struct MeshFlags {
    uint8_t flags = 0;

    bool hasFlag(uint8_t bit) const { return (flags & bit) != 0; }
    void setFlag(uint8_t bit, bool on) { flags = on ? uint8_t(flags | bit) : uint8_t(flags & ~bit); }

    bool active() const { return hasFlag(ACTIVE); }
    void setActive(bool on) { setFlag(ACTIVE, on); }
    bool sharp() const { return hasFlag(SHARP); }
    void setSharp(bool on) { setFlag(SHARP, on); }

    static constexpr uint8_t ACTIVE = 1;
    static constexpr uint8_t SHARP = 2;
};

struct MeshVertex : MeshFlags {
    vec3 pos;
    // One half-edge that ends here (v1 is this vertex). After repair: the border half-edge of an
    // open fan, else the last sharp one met walking backwards, else any incoming one.
    int32_t e : 27;
    int32_t spare : 5;

    MeshVertex() : e(-1), spare(0) {}

    static constexpr uint8_t CORNER = 4; // more than two sharp or border edges meet, or set by a builder
    static constexpr uint8_t BORDER = 8; // the fan of faces is open

    bool corner() const { return hasFlag(CORNER); }
    void setCorner(bool on) { setFlag(CORNER, on); }
    bool border() const { return hasFlag(BORDER); }
    void setBorder(bool on) { setFlag(BORDER, on); }
};

// One half-edge: runs v0 -> v1 inside the loop of face f.
struct MeshEdge : MeshFlags {
    int v0 = -1;
    int v1 = -1;
    int e0 = -1;         // previous half-edge of the loop (its v1 is this v0)
    int e1 = -1;         // next half-edge of the loop (its v0 is this v1)
    int h = -1;          // twin, running v1 -> v0 in the neighbouring face; negative on a border
    uint32_t normal = 0; // packed shading normal of the face corner at v1
    int32_t f : 27;
    int32_t spare : 5;

    MeshEdge() : f(-1), spare(0) {}
    MeshEdge(int v0, int v1, int e0, int e1, int h, int f) : v0(v0), v1(v1), e0(e0), e1(e1), h(h), f(f), spare(0) {}

    bool border() const { return h < 0; }
};

struct MeshFace : MeshFlags {
    int e = -1; // first half-edge of the loop, followed through e1
    int p = -1; // patch: region bounded by sharp edges and borders
    uint32_t normal = 0;
    Half3 centre;
    int32_t c : 27; // component: connected set of faces
    int32_t spare : 5;

    MeshFace() : c(-1), spare(0) {}
    MeshFace(int e, int c, int p) : e(e), p(p), c(c), spare(0) {}
};

} // namespace tav
