// Collision of the simulated cloth with the rigid bodies of gClothColliders: per frame the bodies
// whose box overlaps the cloth's, then per body shape a push of the unpinned vertices out of it
// (boxes and spheres with friction dragging the cloth along the body's surface motion). Cylinders,
// cones and hulls never collide with cloth.

#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <algorithm>
#include <cmath>

namespace tav {

namespace {

// The values are compared with body.shape in collideRigidBody; a shape number not listed here
// reaches no collide method.
enum ClothColliderShape { ColliderBox = 0, ColliderSphere = 1, ColliderCapsule = 2, ColliderTwoSpheres = 3 };
constexpr float CLOTH_TAPER_EPSILON = 0.00001f;

// The direction from the body's centre; a vertex on the centre or the axis is pushed along M's
// first row.
vec3 colliderPushDirection(const vec3& offset, const mat34f& M)
{
    const float L = length(offset);
    if (L > 0.0f)
        return offset / L;
    // M can carry a scale, so its row is normalised before use; a zero row leaves the x axis, and
    // the result always has a direction.
    const vec3 fallback = M.axis(0);
    const float F = length(fallback);
    return F > 0.0f ? fallback / F : vec3(1.0f, 0.0f, 0.0f);
}

// The long axis of the capsule shapes in cloth coordinates: M's third row brought to unit length,
// since the half lengths passed along with it are already scaled.
vec3 colliderAxis(const mat34f& M)
{
    const vec3 z = M.axis(2);
    const float L = length(z);
    return L > 0.0f ? z / L : vec3(0.0f, 0.0f, 1.0f);
}

// Strictly overlapping on all three axes.
bool clothBoxesOverlap(const Box& a, const Box& b)
{
    // The negated test also rejects a pair with a NaN bound, and boxes that merely touch do not
    // overlap.
    for (int k = 0; k < 3; ++k)
        if (!(a.min[k] < b.max[k] && b.min[k] < a.max[k]))
            return false;
    return true;
}

// The axis-aligned box around the eight carried corners. For a turned body it is larger than the
// body, so the overlap test may keep a body that touches nothing. Corner 5 (binary 101) takes max
// x, min y and max z.
Box transformedBox(const Box& box, const mat34& M)
{
    Box result;
    for (int corner = 0; corner < 8; ++corner) {
        const dvec3 p((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                      (corner & 4) ? box.max.z : box.min.z);
        result.extend(transformPoint(M, p));
    }
    return result;
}

} // namespace

std::vector<ClothCollider> SimCloth::overlappingColliders() const
{
    std::vector<ClothCollider> result;
    if (bounds.isEmpty())
        return result;
    // The list is made before the substeps move the particles, from the bounds the last step left,
    // so the margin also has to cover this frame's motion. With thickness 0.01 and self-collision
    // distance 0.05 each side grows by 0.08.
    const double grow = 3.0 * double(thickness) + double(selfCollisionDistance);
    const Box clothBox(bounds.min - dvec3(grow, grow, grow), bounds.max + dvec3(grow, grow, grow));
    for (RigidBody* body : gClothColliders) {
        const mat34 M = composeTransforms(body->frameMatrix, inverseElementToWorld);
        if (!clothBoxesOverlap(transformedBox(body->boundingBox(), M), clothBox))
            continue;
        // X carries a cloth point into the body by its present frame and back out by its previous
        // one, giving where that body point was. S is the identity minus X, so p times S is p
        // minus its old place: for a body that slid 2 along x, X subtracts 2 and S yields +2.
        const mat34 X = composeTransforms(composeTransforms(mat34InverseOrIdentity(M), body->previousFrameMatrix),
                                          inverseElementToWorld);
        mat34 S;
        for (int i = 0; i < 9; ++i)
            S.m[i] -= X.m[i];
        S.setTranslation(-X.translation());
        result.push_back({body, toMat34f(M), toMat34f(S)});
    }
    return result;
}

// Needs colliderScale, which simulate sets just before the call, and the working state between
// beginFrameState and endFrameState.
void SimCloth::collideRigidBody(const ClothCollider& collider)
{
    const RigidBody& body = *collider.body;
    // Effective dimensions: the body's dimensions and radius at its size in the world, the radius
    // joining the axes the shape rounds.
    const float size = float(body.scale);
    vec3 e = body.dimensions * size;
    const float w = body.radius * size;
    switch (body.shape) {
    case ColliderSphere:
    case ColliderCapsule: e.x += w; break;
    case ColliderTwoSpheres:
        e.x += w;
        e.z += w;
        break;
    default: break;
    }
    const vec3 s = e * colliderScale;
    const float friction = body.friction;
    switch (body.shape) {
    // The box takes the unscaled dimensions because collideBox tests in the body's own
    // coordinates; the round shapes are tested in cloth coordinates and take s.
    case ColliderBox: collideBox(collider, body.dimensions, friction != 0.0f, friction); break;
    case ColliderSphere: collideSphere(collider, s.x, friction != 0.0f, friction); break;
    case ColliderCapsule: collideCapsule(collider, s.y, s.x); break;
    case ColliderTwoSpheres:
        if (std::fabs(s.x - s.z) <= CLOTH_TAPER_EPSILON)
            collideCapsule(collider, s.y, s.x);
        else
            collideTaperedCapsule(collider, s.y, s.x, s.z);
        break;
    default: break;
    }
}

void SimCloth::collideBox(const ClothCollider& c, const vec3& halfExtents, bool withFriction, float friction)
{
    const mat34f X = inverseTransformF(c.M);
    const float t = thickness;
    for (size_t i = 0; i < particles.size(); ++i) {
        if (pinnedNow[i])
            continue;
        const vec3 p = particles[i];
        vec3 q = transformPoint(X, p);
        vec3 depth;
        for (int k = 0; k < 3; ++k)
            depth[k] = halfExtents[k] + t - std::fabs(q[k]);
        if (!(depth.x > 0.0f && depth.y > 0.0f && depth.z > 0.0f))
            continue;
        // With depths 0.3, 0.1 and 0.5 the y axis is chosen, so the vertex leaves through the
        // nearest face.
        const int axis = depth.x < depth.y && depth.x < depth.z ? 0 : depth.y < depth.x && depth.y < depth.z ? 1 : 2;
        q[axis] = (q[axis] < 0.0f ? -1.0f : 1.0f) * (halfExtents[axis] + t);
        const vec3 pushed = transformPoint(c.M, q);
        if (!withFriction) {
            // Making both positions equal removes the vertex's velocity, which the next step reads
            // as their difference.
            particles[i] = previousPositions[i] = pushed;
            continue;
        }
        // The sign of n does not matter, as it enters only through n times dot(n, F).
        const vec3 n = colliderPushDirection(c.M.axis(axis), c.M);
        // Half the difference between the surface's motion and the vertex's own last step.
        const vec3 F = (transformPoint(c.S, pushed) - (p - previousPositions[i])) * 0.5f;
        const float V = dot(n, F);
        previousPositions[i] = pushed - n * V;
        // The next step's velocity becomes the whole normal part of F plus its tangential part
        // times friction: a tangential 0.1 with friction 0.5 leaves 0.05.
        particles[i] = pushed + (F - n * V) * friction;
    }
}

void SimCloth::collideSphere(const ClothCollider& c, float radius, bool withFriction, float friction)
{
    const vec3 centre = c.M.translation();
    const float R = radius + thickness;
    for (size_t i = 0; i < particles.size(); ++i) {
        if (pinnedNow[i])
            continue;
        const vec3 p = particles[i];
        const vec3 offset = p - centre;
        if (!(dot(offset, offset) < R * R))
            continue;
        const vec3 direction = colliderPushDirection(offset, c.M);
        const vec3 pushed = centre + direction * R;
        if (!withFriction) {
            // The previous position stays, so the push itself counts as velocity in the next step.
            particles[i] = pushed;
            continue;
        }
        // The normal part of the relative motion is taken along the push.
        const vec3 F = (transformPoint(c.S, pushed) - (p - previousPositions[i])) * 0.5f;
        const vec3 Nn = direction * dot(F, direction);
        previousPositions[i] = pushed - Nn;
        particles[i] = pushed + (F - Nn) * friction;
    }
}

void SimCloth::collideCapsule(const ClothCollider& c, float halfLength, float radius)
{
    const vec3 centre = c.M.translation(), axis = colliderAxis(c.M);
    const float R = radius + thickness;
    for (size_t i = 0; i < particles.size(); ++i) {
        if (pinnedNow[i])
            continue;
        const vec3 offset = particles[i] - centre;
        // The nearest point of the core segment. With halfLength 1 a projection of 1.7 clamps to
        // 1, and d keeps the remaining 0.7, which rounds the ends.
        const float v = std::min(std::max(dot(offset, axis), -halfLength), halfLength);
        const vec3 d = offset - axis * v;
        if (dot(d, d) < R * R)
            particles[i] = centre + axis * v + colliderPushDirection(d, c.M) * R;
    }
}

void SimCloth::collideTaperedCapsule(const ClothCollider& c, float halfLength, float radiusTop, float radiusBottom)
{
    const vec3 centre = c.M.translation(), axis = colliderAxis(c.M);
    const float a = radiusTop, b = radiusBottom, span = 2.0f * halfLength;
    // The slope and the radius below both divide by span.
    if (!(span > 0.0f))
        return;
    for (size_t i = 0; i < particles.size(); ++i) {
        if (pinnedNow[i])
            continue;
        const vec3 offset = particles[i] - centre;
        float v = std::min(std::max(dot(offset, axis), -halfLength), halfLength);
        const float fromAxis = length(offset - axis * v);
        // Slides the foot point towards the wider end in proportion to the distance from the axis.
        // With halfLength 1, radii 0.1 and 0.3, and a vertex 0.5 beside the middle, v goes from 0
        // to -0.05.
        v = std::min(std::max(v - (b - a) / span * fromAxis, -halfLength), halfLength);
        // Runs linearly from b at -halfLength to a at +halfLength; v = -0.05 in that example gives
        // 0.205 before the thickness.
        const float R = (v / span + 0.5f) * (a - b) + b + thickness;
        const vec3 d = offset - axis * v;
        if (R * R > dot(d, d))
            particles[i] = centre + axis * v + colliderPushDirection(d, c.M) * R;
    }
}

} // namespace tav
