/*
 * Keeps a mesh together with what its cloth simulation needs: rest lengths by vertex pair, a
 * reference shape, the previous positions and tables of vertex pairs exempt from self-collision.
 * Construction, loading and subdivision all end in the same state, with one reference and one
 * previous position per vertex and the collision tables derived from the reference. The reference
 * must therefore be in place before the constraints or the tables are built. Cloths being
 * simulated are listed in one shared set, which setSimulate and the destructor keep up to date.
 */
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"

#include "Assert.h"
#include "Communicate.h"
#include "Math/MeshCoordinateReach.h"
#include "Scene/Elements/Mesh/Cloth/ClothPairs.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/ReadValueRepair.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tav {

namespace {

// The FROM versions are inclusive and the AFTER versions exclusive: a file whose version equals
// JITTER_AFTER holds no jitter values.
constexpr int32_t REFERENCE_SHAPE_FROM = 20250206;
constexpr int32_t PARAMETERS_FROM = 20250203;
constexpr int32_t JITTER_AFTER = 20250224;
constexpr int32_t SELF_COLLISION_AFTER = 20250321;
constexpr int32_t COLLIDERS_AFTER = 20250325;
// Switch, constraint count and the parameter rows.
constexpr int32_t FIXED_TAIL_BYTES = 92;

void writeVec2(std::ostream& out, const vec2& value)
{
    writeFloat(out, value.x);
    writeFloat(out, value.y);
}

FileInput& operator>>(FileInput& in, vec2& value) { return in >> value.x >> value.y; }

void warnCloth(const QString& text) { Communicate::instance().log("Simulated cloth: " + text, Communicate::Warning); }

// A stored parameter and the range the panel keeps it in.
struct ClothParameterLimit {
    const char* name;
    // Points at the member itself, so a repair through the table changes the cloth directly.
    float* value;
    float lowest, highest;
};

} // namespace

SimCloth::SimCloth(const Mesh& mesh) : Mesh(mesh)
{
    copyNormalization(mesh);
    // The reference comes before the constraints because buildConstraints calls
    // updateCollisionParameters, which asserts one reference position per vertex.
    resetReferenceFromPositions();
    buildConstraints();
}

// Puts the current and the previous positions on the reference shape together, so no difference
// between them is left over as motion. Vertices without a reference position stay where they are.
void SimCloth::resetSimulation()
{
    const size_t count = std::min(verts.size(), referencePositions.size());
    for (size_t i = 0; i < count; ++i) {
        verts[i].pos = referencePositions[i];
        if (i < previousPositions.size())
            previousPositions[i] = referencePositions[i];
    }
    markDirty();
}

// The set holds plain pointers, so a destroyed cloth left in it would dangle.
SimCloth::~SimCloth() { simulated().erase(this); }

std::unordered_set<SimCloth*>& SimCloth::simulated()
{
    static std::unordered_set<SimCloth*> cloth;
    return cloth;
}

void SimCloth::setSimulate(bool on)
{
    // A mesh over the limit turns the request into switching off: it goes through the else branch
    // below and leaves the set as well.
    if (on && verts.size() > CLOTH_MAX_VERTICES) {
        Communicate::instance().log("The mesh has too many vertices to simulate as cloth.", Communicate::Warning);
        on = false;
    }
    simulateOn = on;
    if (on) {
        simulated().insert(this);
    } else {
        simulated().erase(this);
        refreshPending = true;
    }
}

void SimCloth::followToolFrame(const mat34& frame)
{
    // The old frame is kept before it is overwritten. After the simulation was switched off,
    // refreshPending makes both frames equal, so the move made in the meantime does not count as
    // motion.
    previousMatrix = matrix;
    matrix = frame;
    if (refreshPending)
        previousMatrix = matrix;
    simulate(-1.0);
}

int SimCloth::Type() const { return ElementKindSimCloth; }

bool SimCloth::isMesh() const { return true; }

Element* SimCloth::clone()
{
    SimCloth* copy = new SimCloth(*this);
    copy->copyNormalization(*this);
    // Going through setSimulate enters the copy's own pointer in the shared set, which a copied
    // simulateOn value would not do.
    copy->setSimulate(simulateOn);
    return copy;
}

// The qualified call bypasses the override above, so the result is a plain mesh without the
// cloth's data.
Mesh* SimCloth::toMesh() { return static_cast<Mesh*>(Mesh::clone()); }

uint32_t SimCloth::chunkTag() const { return ElementTagSimCloth; }

int32_t SimCloth::recordSize() const
{
    // A constraint takes 8 bytes (key and length) and a reference position 12. The fixed 92 are 1
    // for the switch, 4 for the count, 20 for five floats, 8 for the volume, 32 for gravity and
    // wind, 5 for switches, 16 for the jitters and 6 for self-collision, colliders and thickness.
    // A field added to save must be added here too.
    return Mesh::recordSize() + 8 * int32_t(constraints.size()) + 12 * int32_t(referencePositions.size())
        + FIXED_TAIL_BYTES;
}

void SimCloth::save(std::ostream& out, const ElementIndexMap&) const
{
    // The mesh part's size field is this element's recordSize, tail included.
    saveWithTag(out, chunkTag());
    writeBool(out, simulateOn);
    writeInt32(out, int32_t(constraints.size()));
    // Written in insertion order, which load restores by inserting the pairs as they come.
    for (const auto& [key, length] : constraints) {
        writeUInt32(out, key);
        writeFloat(out, length);
    }
    for (const vec3& position : referencePositions)
        writeVec3(out, position);
    for (float value : {substepLength, totalMass, compliance, damping, pressure})
        writeFloat(out, value);
    writeDouble(out, restVolume);
    writeVec3(out, gravityDirection);
    writeFloat(out, gravity);
    writeVec3(out, windDirection);
    writeFloat(out, wind);
    for (bool on : {gravityOn, windOn, pressureOn, windJitterOn, windDirectionJitterOn})
        writeBool(out, on);
    writeVec2(out, windJitter);
    writeVec2(out, windDirectionJitter);
    writeUInt8(out, selfCollision);
    writeBool(out, collidersOn);
    writeFloat(out, thickness);
}

void SimCloth::load(FileInput& in)
{
    // insert keeps the length of a key it already has, so pairs left from before would win over
    // those in the file.
    constraints.clear();
    Mesh::load(in);
    bool on = false;
    in >> on;
    // 8 is the stored size of one constraint. The loop also stops once the stream has failed, so a
    // truncated record does not run through the whole count.
    const int32_t count = readCount(in, 8);
    for (int32_t i = 0; i < count && !in.failed(); ++i) {
        uint32_t key = 0;
        float length = 0.0f;
        in >> key >> length;
        constraints.insert(key, length);
    }
    // This needs the vertex count from Mesh::load and has to precede repairReference, which uses
    // both halves of a key as indices without a range test.
    dropConstraintsOfMissingVertices();
    // The step needs one previous position per vertex, also after a record without constraints.
    previousPositions.assign(verts.size(), vec3());
    for (size_t i = 0; i < verts.size(); ++i)
        previousPositions[i] = verts[i].pos;
    // Files from before the stored reference take the loaded shape as their reference.
    if (sceneFileVersion < REFERENCE_SHAPE_FROM) {
        resetReferenceFromPositions();
    } else {
        referencePositions.assign(verts.size(), vec3());
        for (vec3& position : referencePositions)
            in >> position;
    }
    repairReference();
    if (sceneFileVersion >= PARAMETERS_FROM)
        readParameters(in);
    else
        restVolume = signedVolumeTimes6();
    // Switching on comes after the mesh is read, since the vertex limit is tested there. The
    // collision parameters come last because they are derived from the repaired reference.
    setSimulate(on);
    updateCollisionParameters();
}

void SimCloth::readParameters(FileInput& in)
{
    // The solver divides by the substep length and the mass and raises 1 - damping to a power:
    // every value stays within what the panel (or, for those it does not show, the solver) takes.
    const ClothParameterLimit limits[] = {
        {"substep length", &substepLength, 1e-5f, 1.0f},
        {"total mass", &totalMass, 1e-6f, 1e6f},
        {"compliance", &compliance, 0.0f, 100000.0f},
        {"damping", &damping, 0.0f, 1.0f},
        {"pressure", &pressure, 0.01f, 10000.0f},
        {"gravity direction x", &gravityDirection.x, -2.0f, 2.0f},
        {"gravity direction y", &gravityDirection.y, -2.0f, 2.0f},
        {"gravity direction z", &gravityDirection.z, -2.0f, 2.0f},
        {"gravity", &gravity, -30.0f, 30.0f},
        {"wind direction x", &windDirection.x, -2.0f, 2.0f},
        {"wind direction y", &windDirection.y, -2.0f, 2.0f},
        {"wind direction z", &windDirection.z, -2.0f, 2.0f},
        {"wind", &wind, -10.0f, 10.0f},
        {"wind jitter", &windJitter.x, 0.0f, 1.0f},
        {"wind jitter frequency", &windJitter.y, 0.0f, 10.0f},
        {"wind direction jitter", &windDirectionJitter.x, 0.0f, 1.0f},
        {"wind direction jitter frequency", &windDirectionJitter.y, 0.0f, 10.0f},
        {"thickness", &thickness, 0.0f, 1.0f},
    };
    // The values held before reading are kept as fallbacks for the repair below, so this copy must
    // be made before the first read.
    float initial[std::size(limits)];
    for (size_t k = 0; k < std::size(limits); ++k)
        initial[k] = *limits[k].value;

    // Each later group is read only from files new enough to hold it; for older ones the members
    // keep their values, which still go through the range check.
    const int32_t version = sceneFileVersion;
    in >> substepLength >> totalMass >> compliance >> damping >> pressure >> restVolume;
    in >> gravityDirection >> gravity >> windDirection >> wind;
    in >> gravityOn >> windOn >> pressureOn;
    if (version > JITTER_AFTER)
        in >> windJitterOn >> windDirectionJitterOn >> windJitter >> windDirectionJitter;
    if (version > SELF_COLLISION_AFTER)
        in >> selfCollision;
    if (version > COLLIDERS_AFTER)
        in >> collidersOn >> thickness;

    for (size_t k = 0; k < std::size(limits); ++k) {
        const ClothParameterLimit& limit = limits[k];
        const QString repair = repairReadValue(limit.name, *limit.value, initial[k], limit.lowest, limit.highest);
        if (!repair.isEmpty())
            warnCloth(repair);
    }
    // The volume has no entry in the table of limits, so it is tested for being finite only.
    if (!std::isfinite(restVolume)) {
        warnCloth("rest volume is no finite number, the next measured one taken");
        restVolume = 0.0;
    }
}

void SimCloth::repairReference()
{
    // One bad position replaces the whole reference, so the result is never a mixture of two
    // shapes.
    if (!std::all_of(referencePositions.begin(), referencePositions.end(),
                     [](const vec3& p) { return withinReach(p); })) {
        warnCloth("reference shape not finite or out of range, the loaded shape taken instead");
        resetReferenceFromPositions();
    }
    // The test is written as a negated range so that NaN, which fails every comparison, is caught
    // as well. The keys are gathered first and the lengths replaced afterwards, when the reference
    // is known to be usable.
    std::vector<uint32_t> unusable;
    for (const auto& [key, rest] : constraints)
        if (!(rest >= 0.0f && rest <= LARGEST_MESH_COORDINATE))
            unusable.push_back(key);
    // The high half of a key is the larger index: 0x00050002 joins vertices 5 and 2.
    for (uint32_t key : unusable)
        constraints.setRest(key, length(referencePositions[key >> 16] - referencePositions[key & 0xFFFFu]));
    if (!unusable.empty())
        warnCloth(QString("rest lengths of %1 pairs not finite or out of range, taken from the reference shape")
                      .arg(unusable.size()));
}

void SimCloth::dropConstraintsOfMissingVertices()
{
    const size_t n = verts.size();
    constraints.removeIf(
        [n](const ClothConstraintMap::Entry& e) { return (e.first & 0xFFFFu) >= n || (e.first >> 16) >= n; });
}

// ---- construction --------------------------------------------------------------------------------

void SimCloth::resetReferenceFromPositions()
{
    referencePositions.resize(verts.size());
    for (size_t i = 0; i < verts.size(); ++i)
        referencePositions[i] = verts[i].pos;
}

void SimCloth::buildConstraints()
{
    // Existing constraints are kept as long as the previous positions match the vertex count. A
    // caller that wants them rebuilt has to clear them first, as updateGeometry does.
    if (!constraints.empty() && previousPositions.size() == verts.size())
        return;
    restVolume = signedVolumeTimes6();
    if (previousPositions.size() != verts.size()) {
        previousPositions.resize(verts.size());
        for (size_t i = 0; i < verts.size(); ++i)
            previousPositions[i] = verts[i].pos;
    }
    // Done before the vertex limit is tested, so a mesh too large for constraints still gets its
    // collision tables.
    updateCollisionParameters();
    constraints.clear();
    // Beyond 16-bit indices the keys would join the wrong vertices.
    if (verts.size() > CLOTH_MAX_VERTICES)
        return;
    auto add = [this](int a, int b) { addConstraint(a, b); };
    // Where two edge records name each other in h, the later one is taken.
    for (size_t i = 0; i < edges.size(); ++i)
        if (edges[i].active() && int(i) >= edges[i].h)
            addConstraint(edges[i].v0, edges[i].v1);
    // The corners of a quad give its two diagonals; those of a triangle give two of its edges,
    // which addConstraint finds present.
    if (faceConstraints)
        for (const MeshFace& face : faces)
            if (face.active() && face.e >= 0)
                forEachOppositePair(faceVertices(face), add);
    // A ring of six gives the spans (0, 3), (1, 4) and (2, 5).
    if (ringConstraints)
        for (const MeshVertex& vertex : verts)
            if (vertex.active() && vertex.e >= 0)
                forEachOppositePair(vertexNeighbours(vertex), add);
}

void SimCloth::addConstraint(int a, int b)
{
    // Keys hold 16 bits of each index.
    const uint32_t i = uint32_t(a) & 0xFFFFu;
    const uint32_t j = uint32_t(b) & 0xFFFFu;
    if (i == j)
        return;
    // The smaller index goes into the low half, so (7, 3) and (3, 7) both give 3 + 7 * 65536 =
    // 458755.
    const uint32_t key = std::min(i, j) | std::max(i, j) << 16;
    // The rest length is measured on the vertices as they stand now, not on referencePositions;
    // updateGeometry swaps the reference shape in for that reason.
    if (!constraints.contains(key))
        constraints.insert(key, length(verts[size_t(a)].pos - verts[size_t(b)].pos));
}

// ---- pins, collision parameters and subdivision ----------------------------------------------------

bool SimCloth::isPinned(size_t vertex) const
{
    // Mask bit 2 selects vertices with flag 0x2 but not 0x8, and bit 4 those with 0x8, so a vertex
    // with both flags answers to bit 4 alone of these two.
    const MeshVertex& v = verts[vertex];
    if ((attachMask & 2) && (v.flags & 0x2) && !(v.flags & 0x8))
        return true;
    if ((attachMask & 4) && (v.flags & 0x8))
        return true;
    // Red: the first colour channel (the top 13 bits of the first material word) is zero.
    if ((attachMask & 1) && getDataType() == 1 && v.e >= 0 && size_t(v.e) < edgeAttributes.size())
        return edgeAttributes[size_t(v.e)][0] < 0x80000u;
    return false;
}

void SimCloth::updateCollisionParameters()
{
    const std::vector<vec3>& reference = referencePositions;
    const auto verts_size = [this] { return verts.size(); };
    TAV_ASSERT(reference.size() == verts_size());
    gridOrigin = vec3(bounds.center());
    // Empty bounds have no usable size, so the extent becomes 0.
    const dvec3 size = bounds.isEmpty() ? dvec3() : bounds.size();
    gridExtent = float(std::max(size.x, std::max(size.y, size.z)));
    float longest = 0.0f;
    for (size_t i = 0; i < edges.size(); ++i) {
        const MeshEdge& e = edges[i];
        if (e.active() && int(i) >= e.h && e.v0 >= 0 && e.v1 >= 0)
            longest = std::max(longest, length(referencePositions[size_t(e.v1)] - referencePositions[size_t(e.v0)]));
    }
    // The longest active edge of the reference shape serves as both cell size and collision
    // distance. Without edges it is 0, and the exclusions below then hold the pins only.
    selfCollisionDistance = cellSize = longest;
    selfCollisionDistance2 = longest * longest;
    // The factor leaves a margin over the longest edge: at a length of 2 the reach is 2.2, so the
    // ends of each edge measured above count as close and are exempt from self-collision.
    buildSelfCollisionExclusions(1.1f);
}

void SimCloth::buildSelfCollisionExclusions(float factor)
{
    const size_t n = std::min(verts.size(), referencePositions.size());
    excludedPinned.assign(n, 0);
    for (size_t i = 0; i < n; ++i)
        excludedPinned[i] = isPinned(i) ? 1 : 0;
    // The partners of vertex i lie from excludedCloseFirst[i] up to excludedCloseFirst[i + 1].
    // Starting with zeros leaves every range empty if the function returns early.
    excludedCloseFirst.assign(n + 1, 0);
    excludedClosePartners.clear();
    const float reach = factor * selfCollisionDistance, reach2 = reach * reach;
    // Turns away zero, NaN and infinity before the positions are divided by the reach.
    if (!(reach > 0.0f) || !std::isfinite(reach))
        return;
    // Close pairs lie in the same or neighbouring cells of a grid of the reach.
    std::vector<uint32_t> keys(n);
    for (size_t i = 0; i < n; ++i)
        keys[i] = ClothHashGrid::keyAt(referencePositions[i] / reach);
    ClothHashGrid cells;
    cells.build(keys);
    std::vector<int32_t> partners;
    for (size_t i = 0; i < n; ++i) {
        const vec3& p = referencePositions[i];
        partners.clear();
        // Cells are as wide as the reach, so two points within it differ by at most one cell per
        // axis and these 27 cells hold every partner.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    const int32_t cell = cells.find(ClothHashGrid::neighbour(keys[i], dx, dy, dz));
                    if (cell < 0)
                        continue;
                    for (const int32_t* j = cells.first(size_t(cell)); j != cells.last(size_t(cell)); ++j) {
                        const vec3 d = referencePositions[size_t(*j)] - p;
                        // A pair is stored once, under its lower index: vertices 4 and 9 appear as
                        // partner 9 in the range of 4.
                        if (size_t(*j) > i && dot(d, d) <= reach2)
                            partners.push_back(*j);
                    }
                }
        // The partners arrive cell by cell, while excludedPair searches the range by bisection and
        // needs it ascending.
        std::sort(partners.begin(), partners.end());
        excludedClosePartners.insert(excludedClosePartners.end(), partners.begin(), partners.end());
        excludedCloseFirst[i + 1] = uint32_t(excludedClosePartners.size());
    }
}

bool SimCloth::excludedPair(int a, int b) const
{
    if (a == b)
        return true;
    const size_t i = size_t(std::min(a, b)), j = size_t(std::max(a, b));
    // Testing the larger index covers both; a vertex added since the tables were built is not
    // excluded.
    if (j >= excludedPinned.size())
        return false;
    // Two pinned vertices are exempt at any distance.
    if (excludedPinned[i] && excludedPinned[j])
        return true;
    const int32_t* first = excludedClosePartners.data() + excludedCloseFirst[i];
    const int32_t* last = excludedClosePartners.data() + excludedCloseFirst[i + 1];
    return std::binary_search(first, last, int32_t(j));
}

void SimCloth::updateGeometry(int mode)
{
    // A plain mesh copy carries the reference shape through the same subdivision as the cloth, so
    // that its new vertices can be matched by index.
    Mesh reference(*this);
    for (size_t i = 0; i < reference.verts.size() && i < referencePositions.size(); ++i)
        reference.verts[i].pos = referencePositions[i];
    reference.updateGeometry(mode);
    Mesh::updateGeometry(mode);
    if (reference.verts.size() != verts.size()) {
        Communicate::instance().log("The cloth's reference shape did not subdivide like the cloth.",
                                    Communicate::Warning);
        resetReferenceFromPositions();
    } else {
        // The reference shape goes into the vertices for a while, because
        // resetReferenceFromPositions and addConstraint both measure there. The second swap brings
        // the cloth's own shape back.
        for (size_t i = 0; i < verts.size(); ++i)
            std::swap(verts[i].pos, reference.verts[i].pos);
        resetReferenceFromPositions();
        // Cleared so that buildConstraints does not return early with pairs that name the old
        // vertices.
        constraints.clear();
        previousPositions.clear();
        buildConstraints();
        for (size_t i = 0; i < verts.size(); ++i)
            std::swap(verts[i].pos, reference.verts[i].pos);
        // Pinned vertices take their present place as reference. Coming after the rebuild, this
        // leaves the rest lengths as measured on the subdivided reference.
        for (size_t i = 0; i < verts.size(); ++i)
            if (isPinned(i))
                referencePositions[i] = verts[i].pos;
    }
    // buildConstraints filled these from the reference shape while it was swapped in, so they are
    // set again from the restored positions.
    previousPositions.assign(verts.size(), vec3());
    for (size_t i = 0; i < verts.size(); ++i)
        previousPositions[i] = verts[i].pos;
    // Run again because the pinned vertices' reference positions have changed since
    // buildConstraints derived the tables.
    updateCollisionParameters();
}

} // namespace tav
