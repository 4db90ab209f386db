// The simulated cloth's frame step: Verlet integration of the vertices in the element's own
// coordinates under gravity, wind and internal pressure, distance constraints with a compliance
// term, self-collision through a hash grid and collision with the scene's rigid bodies. The object
// may move: unpinned vertices keep their place in the world (within a limit per frame) while
// pinned ones move with the object.
//
// A frame works on flat copies (the particles, the pins, the constraints as links with each end's
// share of the correction) and gives the positions back at its end: the substeps touch every
// vertex and constraint many times, and the mesh's chunked records and the constraint map's keys
// would cost more than the arithmetic.
//
// Sections: the frame step; forces and bounds; the working state and the constraints;
// self-collision.

#include "Math/Noise.h"
#include "Math/TransformInterpolation.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/FrameNumber.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/Elements/Mesh/PackedNormal.h"
#include "Scene/ScenePhysics.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace tav {

namespace {

// The origin moves at most this share of the object's scale per frame before the cloth is carried.
constexpr double CLOTH_FOLLOW_LIMIT = 0.1;
constexpr double CLOTH_MOVE_EPSILON = 0.0001;
// The frame turns only this share of the way over one frame.
constexpr double CLOTH_ROTATION_WEIGHT = 0.5;
constexpr float CLOTH_MIN_LENGTH = 0.00001f;

vec3 clothTransformPoint(const mat34& T, const vec3& p) { return vec3(transformPoint(T, dvec3(p))); }

vec3 normalisedOrZero(const vec3& v)
{
    const float L = length(v);
    return L > 0.0f ? v / L : vec3();
}

// The 13 of the 26 neighbour offsets that come after (0, 0, 0) in x, y, z order: each pair of
// neighbouring cells is met once, from the first of the two.
struct ClothCellOffset {
    int dx, dy, dz;
};
constexpr ClothCellOffset CLOTH_FORWARD_NEIGHBOURS[13] = {
    {0, 0, 1},  {0, 1, -1}, {0, 1, 0},  {0, 1, 1},  {1, -1, -1}, {1, -1, 0}, {1, -1, 1},
    {1, 0, -1}, {1, 0, 0},  {1, 0, 1},  {1, 1, -1}, {1, 1, 0},   {1, 1, 1},
};

} // namespace

// ---- the frame step ------------------------------------------------------------------------------

void SimCloth::simulate(double dt)
{
    // A pending stroke, or a step or touch in this frame already (a cloth shared by tools steps once).
    if (!simulateOn || deforming || paintSteps != 0 || changeStamp == gFrameNumber)
        return;
    const size_t N = verts.size();
    if (N == 0 || N > CLOTH_MAX_VERTICES)
        return;
    if (previousPositions.size() != N) {
        previousPositions.resize(N);
        for (size_t i = 0; i < N; ++i)
            previousPositions[i] = verts[i].pos;
    }
    if (dt < 0.0)
        dt = double(ScenePhysics::instance().clothTimeFactor) * ScenePhysics::instance().timeStep;
    const float h = substepLength;
    const double steps = h > 0.0f ? dt / double(h) : 0.0;
    const int n = !(steps >= 1.0) ? 1 : int(std::min(steps, double(std::max(maxSubsteps, 1))));
    const float m = totalMass / float(N);
    const float k = std::pow(1.0f - damping, 1.0f / float(n));
    const float alpha = m * compliance / (h * h);

    // Frames: A the last placement, B this one; the stored inverse is B's before the limit.
    const mat34 Q = normalizationMatrix(1.0f);
    const mat34 A = composeTransforms(Q, previousMatrix);
    mat34 B = composeTransforms(Q, matrix);
    inverseElementToWorld = mat34InverseOrIdentity(B);
    const dvec3 move = B.translation() - A.translation();
    double d = length(move);
    if (d > CLOTH_MOVE_EPSILON) {
        const double limit = CLOTH_FOLLOW_LIMIT * matrixUniformScale(B.linear());
        if (pressureOn)
            d /= std::max(double(pressure), 1.0);
        B.setTranslation(A.translation() + move / length(move) * std::min(limit, d));
    }

    // Per-substep displacements.
    const mat34& toCloth = inverseElementToWorld;
    const vec3 G = gravityOn
        ? normalisedOrZero(vec3(transformDirection(toCloth, dvec3(gravityDirection)))) * gravity * h * h
        : vec3();
    vec3 windDir, W;
    if (windOn) {
        windDir = normalisedOrZero(vec3(transformDirection(toCloth, dvec3(windDirection))));
        const float T = float(Rendering::instance().Time);
        if (windDirectionJitterOn) {
            const float f = windDirectionJitter.y * T;
            windDir = normalisedOrZero(
                windDir
                + windDirectionJitter.x
                    * vec3(gradientNoise2D(f, 2.0f), gradientNoise2D(f, 1.0f), gradientNoise2D(f, 3.0f)));
        }
        float s = wind / float(N);
        if (windJitterOn)
            s *= windJitter.x * std::sin(windJitter.y * T) + 1.0f - windJitter.x / 2.0f;
        W = windDir * s;
    }
    const bool windActive = windOn && dot(W, W) > 0.0f;
    const vec3 Wd = windActive ? W * (h * h / m) : vec3();

    const bool refresh = refreshPending || (updateInterval > 0 && changeStamp % updateInterval == 0);
    const bool pressureStep = pressureOn && refresh;
    const bool forcesUsed = pressureStep || windActive;
    if (forcesUsed)
        accumulateForces(pressureStep, windActive, Wd, windDir, h, n);

    beginFrameState();
    std::vector<ClothCollider> colliders;
    if (collidersOn)
        colliders = overlappingColliders();
    if (selfCollision != 0)
        buildSpatialHash();

    mat34 previousFrame = A;
    for (int j = 0; j < n; ++j) {
        const mat34 frame = interpolateTransform(A, B, double(j + 1) / double(n), CLOTH_ROTATION_WEIGHT);
        const mat34 Dj = composeTransforms(previousFrame, mat34InverseOrIdentity(frame));
        previousFrame = frame;
        // A still frame carries nothing: the world and the element coordinates agree.
        const bool carried = !(Dj == mat34());
        for (size_t i = 0; i < N; ++i) {
            if (!pinnedNow[i]) {
                vec3& p = particles[i];
                const vec3 v = p - previousPositions[i];
                previousPositions[i] = carried ? clothTransformPoint(Dj, p) : p;
                p = p + v * k + G;
                if (forcesUsed)
                    p = p + forces[i];
            }
            if (forcesUsed)
                forces[i] = vec3();
        }
        solveConstraints(alpha);
        if (carried)
            for (size_t i = 0; i < N; ++i)
                if (!pinnedNow[i])
                    particles[i] = clothTransformPoint(Dj, particles[i]);
        if (selfCollision == 2)
            solveSelfCollisions();
    }
    if (selfCollision == 1)
        solveSelfCollisions();
    if (collidersOn) {
        colliderScale = float(matrixUniformScale(inverseElementToWorld.linear()));
        for (const ClothCollider& collider : colliders)
            collideRigidBody(collider);
    }
    endFrameState();

    // The draw refreshes the normals (which the next pressure and wind steps read) and uploads.
    if (refresh) {
        geometryChanged = 1;
        setBuffersDirty(true);
    }
    touch();
    updateBounds();
    refreshPending = false;
}

// ---- forces and bounds ---------------------------------------------------------------------------

void SimCloth::accumulateForces(bool pressureStep, bool windActive, const vec3& Wd, const vec3& windDir, float h,
                                int substeps)
{
    const size_t N = verts.size();
    forces.assign(N, vec3());
    const float m = totalMass / float(N);
    auto faceNormal = [](const MeshFace& face) { return unpackNormal(face.normal); };
    bool pressed = false;
    if (pressureStep) {
        facePressure.resize(faces.size(), 0.0f);
        const double V = signedVolumeTimes6();
        currentVolume = V;
        // A flat or open cloth encloses nothing: no pressure until it does.
        if (V != 0.0) {
            if (restVolume == 0.0)
                restVolume = V;
            const double P = double(pressure) * restVolume / V - 1.0;
            if (std::isfinite(P)) {
                pressed = true;
                const float q = h * h / (m * float(substeps)), cap = 1000.0f * h * h;
                for (size_t f = 0; f < faces.size(); ++f) {
                    const MeshFace& face = faces[f];
                    if (!face.active() || face.e < 0) {
                        facePressure[f] = 0.0f;
                        continue;
                    }
                    const std::vector<int> loop = faceVertices(face);
                    const float value = float(polygonDoubleArea(loop) * P / double(std::max<size_t>(loop.size(), 1)));
                    const float qv = q * value;
                    facePressure[f] = std::copysign(std::min(cap, std::fabs(qv)), qv);
                    const vec3 nf = faceNormal(face);
                    vec3 D = nf * facePressure[f];
                    if (windActive)
                        D = D + nf * dot(nf, Wd);
                    for (int v : loop)
                        forces[size_t(v)] = forces[size_t(v)] + D;
                }
            }
        }
    }
    if (pressed || !windActive)
        return;
    for (const MeshFace& face : faces) {
        if (!face.active() || face.e < 0)
            continue;
        const vec3 D = windDir * std::fabs(dot(faceNormal(face), Wd));
        for (int v : faceVertices(face))
            forces[size_t(v)] = forces[size_t(v)] + D;
    }
}

void SimCloth::updateBounds()
{
    bounds = Box(dvec3(FLT_MAX, FLT_MAX, FLT_MAX), dvec3(-FLT_MAX, -FLT_MAX, -FLT_MAX));
    for (const MeshVertex& v : verts)
        bounds.extend(dvec3(v.pos));
}

// ---- the working state and the constraints ---------------------------------------------------------

void SimCloth::beginFrameState()
{
    const size_t N = verts.size();
    particles.resize(N);
    pinnedNow.resize(N);
    for (size_t i = 0; i < N; ++i) {
        particles[i] = verts[i].pos;
        pinnedNow[i] = isPinned(i) ? 1 : 0;
    }
    links.clear();
    links.reserve(constraints.size());
    for (const auto& [key, rest] : constraints) {
        const uint32_t a = key & 0xFFFFu, b = key >> 16;
        if (a >= N || b >= N)
            continue;
        const bool pinnedA = pinnedNow[a] != 0, pinnedB = pinnedNow[b] != 0;
        if (pinnedA && pinnedB)
            continue;
        links.push_back({a, b, rest, pinnedA ? 0.0f : pinnedB ? 2.0f : 1.0f, pinnedB ? 0.0f : pinnedA ? 2.0f : 1.0f});
    }
}

void SimCloth::endFrameState()
{
    for (size_t i = 0; i < verts.size(); ++i)
        verts[i].pos = particles[i];
}

void SimCloth::solveDistance(const Link& link, float compliantShare)
{
    vec3& a = particles[link.a];
    vec3& b = particles[link.b];
    const vec3 d = b - a;
    const vec3 D = d * ((1.0f - link.rest / std::max(CLOTH_MIN_LENGTH, length(d))) * compliantShare);
    a = a + D * link.shareA;
    b = b - D * link.shareB;
}

void SimCloth::solveConstraints(float alpha)
{
    // Each link once, in the map's order, each solve seeing the corrections of the links before it
    // at their shared ends.
    const float compliantShare = 1.0f / (alpha + 2.0f);
    for (const Link& link : links)
        solveDistance(link, compliantShare);
}

// ---- self-collision ------------------------------------------------------------------------------

void SimCloth::buildSpatialHash()
{
    grid.clear();
    if (!(cellSize > 0.0f))
        return;
    std::vector<uint32_t> keys(particles.size());
    for (size_t i = 0; i < particles.size(); ++i)
        keys[i] = ClothHashGrid::keyAt((particles[i] - gridOrigin) / cellSize);
    grid.build(keys);
}

void SimCloth::solveSelfCollisions()
{
    for (size_t cell = 0; cell < grid.cellCount(); ++cell) {
        const int32_t *first = grid.first(cell), *last = grid.last(cell);
        for (const int32_t* a = first; a != last; ++a)
            for (const int32_t* b = a + 1; b != last; ++b)
                if (!excludedPair(*a, *b))
                    separatePair(*a, *b);
        for (const ClothCellOffset& o : CLOTH_FORWARD_NEIGHBOURS) {
            const int32_t other = grid.find(ClothHashGrid::neighbour(grid.cellKey(cell), o.dx, o.dy, o.dz));
            if (other < 0 || size_t(other) == cell)
                continue;
            for (const int32_t* a = first; a != last; ++a)
                for (const int32_t* b = grid.first(size_t(other)); b != grid.last(size_t(other)); ++b) {
                    const int32_t i = std::min(*a, *b), j = std::max(*a, *b);
                    if (!excludedPair(i, j))
                        separatePair(i, j);
                }
        }
    }
}

void SimCloth::separatePair(int a, int b)
{
    vec3& pa = particles[size_t(a)];
    vec3& pb = particles[size_t(b)];
    const vec3 d = pa - pb;
    const float d2 = dot(d, d);
    // Coincident vertices give no direction to part along.
    if (!(d2 < selfCollisionDistance2) || d2 == 0.0f)
        return;
    const vec3 D = d * (std::sqrt(selfCollisionDistance2 / d2) - 1.0f);
    if (pinnedNow[size_t(a)]) {
        pb = pb - D;
    } else if (pinnedNow[size_t(b)]) {
        pa = pa + D;
    } else {
        pa = pa + D * 0.5f;
        pb = pb - D * 0.5f;
    }
}

} // namespace tav
