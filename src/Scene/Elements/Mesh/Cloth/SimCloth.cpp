#include "Scene/Elements/Mesh/Cloth/SimCloth.h"

#include "Scene/Base/FrameNumber.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

#include <algorithm>

namespace tav {

namespace {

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

} // namespace

SimCloth::SimCloth(const Mesh& mesh) : Mesh(mesh)
{
    copyNormalization(mesh);
    resetReferenceFromPositions();
    buildConstraints();
}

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

SimCloth::~SimCloth() { simulated().erase(this); }

std::unordered_set<SimCloth*>& SimCloth::simulated()
{
    static std::unordered_set<SimCloth*> cloth;
    return cloth;
}

void SimCloth::setSimulate(bool on)
{
    simulate = on;
    if (on) {
        simulated().insert(this);
    } else {
        simulated().erase(this);
        refreshPending = true;
    }
}

void SimCloth::followToolFrame(const mat34& frame)
{
    previousMatrix = matrix;
    matrix = frame;
    if (refreshPending)
        previousMatrix = matrix;
    simulateStep(-1.0);
}

void SimCloth::simulateStep(double)
{
    if (!simulate || updatedFrame == gFrameNumber)
        return;
    updatedFrame = gFrameNumber;
    refreshPending = false;
}

int SimCloth::Type() const { return ElementKindSimCloth; }

bool SimCloth::isMesh() const { return true; }

Element* SimCloth::clone()
{
    SimCloth* copy = new SimCloth(*this);
    copy->copyNormalization(*this);
    return copy;
}

Mesh* SimCloth::toMesh() { return static_cast<Mesh*>(Mesh::clone()); }

uint32_t SimCloth::chunkTag() const { return ElementTagSimCloth; }

int32_t SimCloth::recordSize() const
{
    return Mesh::recordSize() + 8 * int32_t(constraints.size()) + 12 * int32_t(referencePositions.size())
        + FIXED_TAIL_BYTES;
}

void SimCloth::save(std::ostream& out, const ElementIndexMap&) const
{
    // The mesh part's size field is this element's recordSize, tail included.
    saveWithTag(out, chunkTag());
    writeBool(out, simulate);
    writeInt32(out, int32_t(constraints.size()));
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
    constraints.clear();
    Mesh::load(in);
    in >> simulate;
    const int32_t count = readCount(in, 8);
    for (int32_t i = 0; i < count && !in.failed(); ++i) {
        uint32_t key = 0;
        float length = 0.0f;
        in >> key >> length;
        constraints[key] = length;
    }
    dropConstraintsOfMissingVertices();
    referencePositions.assign(verts.size(), vec3());
    if (sceneFileVersion < REFERENCE_SHAPE_FROM) {
        for (size_t i = 0; i < verts.size(); ++i)
            referencePositions[i] = verts[i].pos;
    } else {
        for (vec3& position : referencePositions)
            in >> position;
    }
    if (sceneFileVersion >= PARAMETERS_FROM)
        readParameters(in);
}

void SimCloth::readParameters(FileInput& in)
{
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
}

void SimCloth::dropConstraintsOfMissingVertices()
{
    for (auto it = constraints.begin(); it != constraints.end();) {
        const size_t low = it->first & 0xFFFFu;
        const size_t high = it->first >> 16;
        if (low < verts.size() && high < verts.size())
            ++it;
        else
            it = constraints.erase(it);
    }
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
    if (!constraints.empty() && previousPositions.size() == verts.size())
        return;
    restVolume = signedVolumeTimes6();
    previousPositions.resize(verts.size());
    for (size_t i = 0; i < verts.size(); ++i)
        previousPositions[i] = verts[i].pos;
    constraints.clear();
    for (size_t i = 0; i < edges.size(); ++i)
        if (edges[i].active() && int(i) >= edges[i].h)
            addConstraint(edges[i].v0, edges[i].v1);
    if (faceConstraints)
        for (const MeshFace& face : faces)
            if (face.active())
                addOppositePairs(faceVertices(face));
    if (ringConstraints)
        for (const MeshVertex& vertex : verts)
            if (vertex.active() && vertex.e >= 0)
                addOppositePairs(vertexNeighbours(vertex));
}

void SimCloth::addOppositePairs(const std::vector<int>& vertices)
{
    const size_t c = vertices.size();
    for (size_t i = 0; i < (c + 1) / 2; ++i)
        addConstraint(vertices[i], vertices[std::min(c / 2 + i, c - 1)]);
}

void SimCloth::addConstraint(int a, int b)
{
    // Keys hold 16 bits of each index.
    const uint32_t i = uint32_t(a) & 0xFFFFu;
    const uint32_t j = uint32_t(b) & 0xFFFFu;
    if (i == j)
        return;
    const uint32_t key = std::min(i, j) | std::max(i, j) << 16;
    if (constraints.count(key))
        return;
    constraints.emplace(key, length(verts[size_t(a)].pos - verts[size_t(b)].pos));
}

} // namespace tav
