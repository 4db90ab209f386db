// The swept surface straight into the vertex buffers: six vertices per quad (c0, c2, c1 and c3,
// c1, c2), positions, packed normals, ids and corner materials, only the dirty streams. Output is
// staged in the first scratch pad, the rings and quad normals live in the third: a surface beyond
// what they hold is not built (surfaceFits).

#include "Communicate.h"
#include "Memory/ScratchpadMemory.h"
#include "Scene/Elements/AxisSection.h"
#include "Scene/Elements/Mesh/PackedNormal.h"
#include "Scene/Elements/SweptMaterials.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tav {

namespace {

// Two triangles without an index buffer, so corners c1 and c2 are written twice for a quad.
constexpr size_t VERTICES_PER_QUAD = 6;
// Sizes of one vertex in each stream: three floats, one packed 32-bit word, three 32-bit ids and
// one MaterialWords. With all four streams dirty a vertex takes 44 bytes and a quad 264.
constexpr size_t POSITION_BYTES = 12, NORMAL_BYTES = 4, ID_BYTES = 12, MATERIAL_BYTES = 16;
// Compared with a squared length, so it stands for a length of 1e-10.
constexpr float TINY_SQUARED_LENGTH = 1e-20f;

// A vector too short to divide by is returned as it is, so a degenerate quad gives a near-zero
// normal instead of NaN and adds almost nothing to the corner sums.
vec3 normalisedIfLong(const vec3& n)
{
    const float len2 = dot(n, n);
    return len2 > TINY_SQUARED_LENGTH ? n / std::sqrt(len2) : n;
}

// One dirty stream: its buffer, bytes per vertex and its region of the staging memory.
struct SweptStream {
    // Index into buffers, which also selects the branch that fills the stream: 0 positions, 1
    // normals, 2 ids, 3 materials.
    int buffer;
    size_t bytes;
    // Null until all dirty streams are known; then a slice of the scratch pad, which the stream
    // does not own.
    std::byte* region;
};

static_assert(AxisSection::MAX_SWEPT_FACES * VERTICES_PER_QUAD
                      * (POSITION_BYTES + NORMAL_BYTES + ID_BYTES + MATERIAL_BYTES)
                  <= ScratchPad0::capacity<std::byte>(),
              "every stream of the largest swept surface is staged at once");
// The working arrays are S section points, A * S ring points and one normal per quad, all vec3.
static_assert(AxisSection::MAX_SWEPT_WORK_VALUES <= ScratchPad2::capacity<vec3>(),
              "the working arrays of the largest swept surface fit their pad");

} // namespace

// Returns false when there is no surface to build, and the dirty flags then stay set so that a
// later call tries again. Returns true when the buffers are up to date, whether or not anything
// had to be uploaded.
bool AxisSection::buildGeometry()
{
    if (!axis || !section)
        return false;
    Curve& axisCurve = *axis;
    Curve& sectionCurve = *section;
    // A curve stamped later than this shape makes its finished buffers stale, so they are all
    // marked dirty again.
    if (!buffersDirty() && (changeStamp < axisCurve.changeStamp || changeStamp < sectionCurve.changeStamp))
        setBuffersDirty(true);
    syncSubElements();
    // Compaction has to precede the size reads below: rings, normals and ids index points and
    // segments directly by their position in the arrays.
    if (axisCurve.needsCompaction)
        axisCurve.compact(false);
    if (sectionCurve.needsCompaction)
        sectionCurve.compact(false);
    if (axisCurve.segments.empty() || sectionCurve.segments.empty() || axisCurve.invalid || sectionCurve.invalid)
        return false;
    if (!buffersDirty())
        return true;

    const bool materials = isDataType1();
    const bool positionsDirty = buffers[0]->dirty, normalsDirty = buffers[1]->dirty, idsDirty = buffers[2]->dirty;
    const bool materialsDirty = materials && buffers[3]->dirty;

    const size_t A = axisCurve.points.size(), S = sectionCurve.points.size();
    const size_t E = axisCurve.segments.size(), H = sectionCurve.segments.size();
    const size_t quads = E * H;
    // Checked before the draw count and the pads are touched, so a surface that is too large
    // changes neither.
    if (!surfaceFitsOrWarn())
        return false;
    // 10 axis segments and 8 section segments give 80 quads and 480 vertices.
    setDrawVertexCount(int32_t(quads * VERTICES_PER_QUAD));

    std::vector<SweptStream> streams;
    if (positionsDirty)
        streams.push_back({0, POSITION_BYTES, nullptr});
    if (normalsDirty)
        streams.push_back({1, NORMAL_BYTES, nullptr});
    if (idsDirty)
        streams.push_back({2, ID_BYTES, nullptr});
    if (materialsDirty)
        streams.push_back({3, MATERIAL_BYTES, nullptr});
    size_t vertexBytes = 0;
    for (const SweptStream& s : streams)
        vertexBytes += s.bytes;

    // The normals are derived from the ring points, so the rings are needed even if the position
    // stream itself is clean. With just ids or materials dirty no working memory is requested.
    const bool geometry = positionsDirty || normalsDirty;
    // One block holds the three arrays in a row. With A = 3, S = 4, E = 2 and H = 3 the rings
    // start at 4, the quad normals at 16, and 22 values are used.
    vec3* q = ScratchPad2::instance().array<vec3>(geometry ? S + A * S + quads : 0);
    vec3* rings = q + S;
    vec3* quadNormals = rings + A * S;
    if (geometry) {
        // axisFrame is called for each ring below, so the frames have to be computed first.
        if (needsAxisFrames())
            axisCurve.computeFrames(false);
        for (size_t j = 0; j < S; ++j)
            q[j] = sectionPoint(sectionCurve.currentPosition(int(j)));
        for (size_t i = 0; i < A; ++i) {
            bool collapsed = false;
            // The collapsed flag is not used here: a collapsed ring still gets S points, which
            // keeps the vertex count at six per quad.
            const mat34 F = axisFrame(int(i), collapsed);
            for (size_t j = 0; j < S; ++j)
                rings[i * S + j] = vec3(transformPoint(F, dvec3(q[j])));
        }
    }
    // Corner k lies at axis end k / 2 and section end k % 2, the numbering that AXIS_END and
    // SECTION_END repeat below.
    const auto cornersOf = [&](const CurveSegment& e, const CurveSegment& h, vec3(&c)[4]) {
        c[0] = rings[size_t(e.a) * S + size_t(h.a)];
        c[1] = rings[size_t(e.a) * S + size_t(h.b)];
        c[2] = rings[size_t(e.b) * S + size_t(h.a)];
        c[3] = rings[size_t(e.b) * S + size_t(h.b)];
    };
    if (normalsDirty) {
        for (size_t ei = 0; ei < E; ++ei) {
            const CurveSegment& e = axisCurve.segments[ei];
            for (size_t hi = 0; hi < H; ++hi) {
                vec3 c[4];
                cornersOf(e, sectionCurve.segments[hi], c);
                // The sum of the cross products of both triangles, so the larger one weighs more
                // and a degenerate one drops out. For a unit square in x and y with c2 along x and
                // c1 along y both terms are (0, 0, 1), and their sum is normalised to that.
                const vec3 n = cross(c[2] - c[0], c[1] - c[0]) + cross(c[1] - c[3], c[2] - c[3]);
                quadNormals[ei * H + hi] = normalisedIfLong(n);
            }
        }
    }

    const SweptMaterialSources sources{axisCurve.isDataType1(), sectionCurve.isDataType1()};
    const auto fromPad = [](const Curve& c) { return c.segmentMaterials.empty() || c.paintSteps != 0; };
    const SweptSegmentPairs axisPairs(axisCurve, materialsDirty && sources.axis, fromPad(axisCurve));
    const SweptSegmentPairs sectionPairs(sectionCurve, materialsDirty && sources.section, fromPad(sectionCurve));

    // The streams lie one after another, not interleaved. For 480 vertices with all four dirty,
    // positions start at byte 0, normals at 5760, ids at 7680 and materials at 13440, of 21120 in
    // total.
    std::byte* staging = ScratchPad0::instance().array<std::byte>(quads * VERTICES_PER_QUAD * vertexBytes);
    for (SweptStream& s : streams) {
        s.region = staging;
        staging += quads * VERTICES_PER_QUAD * s.bytes;
    }

    // Both triangles share the edge c1 c2 and wind the same way, matching the cross products of
    // the quad normals.
    static constexpr int ORDER[VERTICES_PER_QUAD] = {0, 2, 1, 3, 1, 2};
    static constexpr int AXIS_END[4] = {0, 0, 1, 1}, SECTION_END[4] = {0, 1, 0, 1};
    // Gives -1 at an open end and also at a sharp one, so that normals are not averaged across a
    // crease.
    const auto neighbour = [](const CurveSegment& s, bool atB) {
        const int32_t link = atB ? s.next : s.prev;
        return link < 0 || (atB ? s.sharpB() : s.sharpA()) ? -1 : link;
    };
    for (size_t quad = 0; quad < quads; ++quad) {
        // Quads run through the section first: with H = 3, quad 7 is axis segment 2 and section
        // segment 1. quadNormals uses the same order.
        const size_t ei = quad / H, hi = quad % H;
        const CurveSegment& e = axisCurve.segments[ei];
        const CurveSegment& h = sectionCurve.segments[hi];
        const size_t vertex = quad * VERTICES_PER_QUAD;
        for (const SweptStream& s : streams) {
            std::byte* out = s.region + vertex * s.bytes;
            if (s.buffer == 0) {
                vec3 c[4];
                cornersOf(e, h, c);
                for (size_t v = 0; v < VERTICES_PER_QUAD; ++v)
                    std::memcpy(out + v * POSITION_BYTES, &c[ORDER[v]], POSITION_BYTES);
            } else if (s.buffer == 1) {
                const int eP = neighbour(e, false), eN = neighbour(e, true);
                const int hP = neighbour(h, false), hN = neighbour(h, true);
                const auto n = [&](int a, int b) {
                    return a < 0 || b < 0 ? vec3() : quadNormals[size_t(a) * H + size_t(b)];
                };
                const int self = int(ei), across = int(hi);
                // A corner averages the up to four quads that meet there. They count equally
                // because their normals already have unit length. The diagonal quad needs both
                // neighbours, so a crease in either direction removes it too.
                const vec3 corner[4] = {
                    n(self, across) + n(eP, across) + n(eP, hP) + n(self, hP),
                    n(self, across) + n(eP, across) + n(eP, hN) + n(self, hN),
                    n(self, across) + n(eN, across) + n(eN, hP) + n(self, hP),
                    n(self, across) + n(eN, across) + n(eN, hN) + n(self, hN),
                };
                uint32_t packed[4];
                for (int c = 0; c < 4; ++c)
                    packed[c] = packNormal(normalisedIfLong(corner[c]));
                for (size_t v = 0; v < VERTICES_PER_QUAD; ++v)
                    std::memcpy(out + v * NORMAL_BYTES, &packed[ORDER[v]], NORMAL_BYTES);
            } else if (s.buffer == 2) {
                // Axis values go into the upper 16 bits and section values into the lower: axis
                // segment 5 with section segment 3 gives 327683. The shifts are done unsigned to
                // avoid signed overflow. The halves stay separate only while the section index is
                // below 65536.
                const int32_t ids[3] = {
                    int32_t(uint32_t(e.chain) << 16) | int32_t(h.chain),
                    int32_t(uint32_t(e.run) << 16) | h.run,
                    int32_t(uint32_t(ei) << 16 | uint32_t(hi)),
                };
                for (size_t v = 0; v < VERTICES_PER_QUAD; ++v)
                    std::memcpy(out + v * ID_BYTES, ids, ID_BYTES);
            } else {
                const CurveSegmentMaterials& axisPair = axisPairs[ei];
                const CurveSegmentMaterials& sectionPair = sectionPairs[hi];
                for (size_t v = 0; v < VERTICES_PER_QUAD; ++v) {
                    const int c = ORDER[v];
                    const MaterialWords m =
                        sweptCornerMaterial(sources, axisPair, sectionPair, AXIS_END[c], SECTION_END[c]);
                    std::memcpy(out + v * MATERIAL_BYTES, m.data(), MATERIAL_BYTES);
                }
            }
        }
    }
    for (const SweptStream& s : streams)
        buffers[size_t(s.buffer)]->upload(s.region, int(quads * VERTICES_PER_QUAD * s.bytes));
    // Cleared after the uploads, since the early exits above must leave the streams dirty.
    setBuffersDirty(false);
    arraysReady = false;
    return true;
}

} // namespace tav
