// The simulated cloth's frame step: Verlet integration of the vertices in the element's own
// coordinates under gravity, wind and internal pressure, distance constraints with a compliance
// term, self-collision through a hash grid and collision with the scene's rigid bodies. The object
// may move: unpinned vertices keep their place in the world (within a limit per frame) while
// pinned ones move with the object.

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

uint32_t clothCellKey(int x, int y, int z)
{
    return (uint32_t(x) & 0x3FFu) | (uint32_t(y) & 0x3FFu) << 10 | (uint32_t(z) & 0x3FFu) << 20;
}

} // namespace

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

    pinnedNow.assign(N, 0);
    for (size_t i = 0; i < N; ++i)
        pinnedNow[i] = isPinned(i) ? 1 : 0;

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
        for (size_t i = 0; i < N; ++i) {
            if (!pinnedNow[i]) {
                vec3& p = verts[i].pos;
                const vec3 v = p - previousPositions[i];
                previousPositions[i] = clothTransformPoint(Dj, p);
                p = p + v * k + G;
                if (forcesUsed)
                    p = p + forces[i];
            }
            if (forcesUsed)
                forces[i] = vec3();
        }
        for (const auto& [key, rest] : constraints)
            solveDistance(key, rest, alpha);
        for (size_t i = 0; i < N; ++i)
            if (!pinnedNow[i])
                verts[i].pos = clothTransformPoint(Dj, verts[i].pos);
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

    // The draw refreshes the normals (which the next pressure and wind steps read) and uploads.
    if (refresh) {
        geometryChanged = 1;
        setBuffersDirty(true);
    }
    touch();
    updateBounds();
    refreshPending = false;
}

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

void SimCloth::solveDistance(uint32_t key, float rest, float alpha)
{
    const size_t i = key & 0xFFFFu, j = key >> 16;
    if (i >= verts.size() || j >= verts.size())
        return;
    const bool pi = i < pinnedNow.size() && pinnedNow[i], pj = j < pinnedNow.size() && pinnedNow[j];
    if (pi && pj)
        return;
    vec3& a = verts[i].pos;
    vec3& b = verts[j].pos;
    const vec3 d = b - a;
    const float c = (1.0f - rest / std::max(CLOTH_MIN_LENGTH, length(d))) / (alpha + 2.0f);
    const vec3 D = d * c;
    if (!pi && !pj) {
        a = a + D;
        b = b - D;
    } else if (pj) {
        a = a + D * 2.0f;
    } else {
        b = b - D * 2.0f;
    }
}

void SimCloth::buildSpatialHash()
{
    grid.clear();
    if (!(cellSize > 0.0f))
        return;
    for (size_t i = 0; i < verts.size(); ++i) {
        const vec3 c = (verts[i].pos - gridOrigin) / cellSize;
        grid[clothCellKey(int(std::floor(c.x)), int(std::floor(c.y)), int(std::floor(c.z)))].push_back(int(i));
    }
}

void SimCloth::solveSelfCollisions()
{
    for (const auto& [key, list] : grid) {
        for (size_t a = 0; a < list.size(); ++a)
            for (size_t b = a + 1; b < list.size(); ++b)
                if (!excludedPair(list[a], list[b]))
                    separatePair(list[a], list[b]);
        const int x = int(key & 0x3FFu), y = int(key >> 10 & 0x3FFu), z = int(key >> 20 & 0x3FFu);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dz = -1; dz <= 1; ++dz) {
                    if (dx == 0 && dy == 0 && dz == 0)
                        continue;
                    const auto neighbour = grid.find(clothCellKey(x + dx, y + dy, z + dz));
                    if (neighbour == grid.end() || neighbour->first == key)
                        continue;
                    for (int a : list)
                        for (int b : neighbour->second)
                            if (a < b && !excludedPair(a, b))
                                separatePair(a, b);
                }
    }
}

void SimCloth::separatePair(int a, int b)
{
    vec3& pa = verts[size_t(a)].pos;
    vec3& pb = verts[size_t(b)].pos;
    const vec3 d = pa - pb;
    const float d2 = dot(d, d);
    // Coincident vertices give no direction to part along.
    if (!(d2 < selfCollisionDistance2) || d2 == 0.0f)
        return;
    const vec3 D = d * (std::sqrt(selfCollisionDistance2 / d2) - 1.0f);
    const bool fa = size_t(a) < pinnedNow.size() && pinnedNow[size_t(a)];
    const bool fb = size_t(b) < pinnedNow.size() && pinnedNow[size_t(b)];
    if (fa) {
        pb = pb - D;
    } else if (fb) {
        pa = pa + D;
    } else {
        pa = pa + D * 0.5f;
        pb = pb - D * 0.5f;
    }
}

} // namespace tav
