/*
 * Moves the end of a nested chain of tools toward a target by alternating two passes. The backward
 * pass shifts working points alone, while the forward pass also turns the real tools. After a
 * turn, the frames further down are recomputed, the next joint is read back from the actual pivot
 * and the reference points turn along, so the next tool starts from where the previous turn really
 * left it.
 */
#include "Scene/ToolTree/ChainReach.h"

#include "Math/Rotation.h"
#include "Scene/ToolTree/Tool.h"

namespace tav {

namespace {

constexpr int ITERATIONS = 30;
// A shorter segment gives no dependable direction to turn toward, so its tool is left alone.
constexpr float SHORTEST_SEGMENT = 1e-5f;

vec3 pivotPoint(const mat34& pivot, const mat34& frame)
{
    return vec3(mat34TransformPoint(frame, pivot.translation()));
}

// The working arrays of one call.
struct Polyline {
    std::vector<mat34> pivots;
    std::vector<vec3> joints;    // the tools' pivot points, then the end point
    std::vector<vec3> reference; // the joints as they are, turned along as the tools turn
    std::vector<float> lengths;
};

// For n tools this yields n + 1 joints and n lengths; length i spans joints i and i + 1. The
// lengths are measured once and stay fixed through all iterations.
Polyline polylineOf(const std::vector<Tool*>& chain, const std::vector<mat34>& frames, const vec3& end)
{
    Polyline p;
    for (size_t j = 0; j < chain.size(); ++j) {
        p.pivots.push_back(chain[j]->pivot);
        p.joints.push_back(pivotPoint(p.pivots[j], frames[j]));
    }
    p.joints.push_back(end);
    p.reference = p.joints;
    for (size_t i = 0; i < chain.size(); ++i)
        p.lengths.push_back(length(p.joints[i + 1] - p.joints[i]));
    return p;
}

// Turns tool i so that its segment points at the solved joint i + 1, re-propagates the frames of
// the tools below it, and turns the reference along.
void turnTool(const std::vector<Tool*>& chain, std::vector<mat34>& frames, Polyline& p, size_t i)
{
    const size_t n = chain.size();
    // W maps the tool's pivot frame to the world. rotateAboutAxis multiplies onto the transform,
    // which lives in that frame, so both directions are brought into it first.
    const mat34 W = composeTransforms(p.pivots[i], frames[i]);
    const mat34 Winv = mat34Inverse(W);
    const dvec3 a = mat34TransformPoint(Winv, dvec3(p.joints[i + 1]));
    const dvec3 b = mat34TransformPoint(Winv, dvec3(p.reference[i + 1]));
    mat34 applied;
    chain[i]->rotateAboutAxis(applied, toMat34(rotationBetweenVectors(b, a)), false);

    // frames[i] stays valid because it belongs to the tool's parent, which has not turned. The
    // frames below follow from the local matrix as it is now, including what a rotation constraint
    // held back.
    mat34 F = composeTransforms(chain[i]->localMatrix(), frames[i]);
    for (size_t l = i + 1; l < n; ++l) {
        frames[l] = F;
        F = composeTransforms(chain[l]->localMatrix(), frames[l]);
    }
    // Replaces the solved joint by the pivot's true position, which differs when a constraint
    // limited the turn. The last tool has no next pivot, so its end keeps the solved point.
    if (i + 1 < n)
        p.joints[i + 1] = pivotPoint(p.pivots[i + 1], frames[i + 1]);

    // Turns the remaining reference points about reference joint i: shift to the origin, rotate,
    // shift back, in the order the product applies them.
    const dvec3 origin(p.reference[i]);
    const dmat3 R2 = rotationBetweenVectors(dvec3(p.reference[i + 1]) - origin, dvec3(p.joints[i + 1] - p.joints[i]));
    mat34 M = translationTransform(-origin);
    M *= toMat34(R2);
    M *= translationTransform(origin);
    for (size_t j = i + 1; j <= n; ++j)
        p.reference[j] = vec3(mat34TransformPoint(M, dvec3(p.reference[j])));
}

} // namespace

void placeTransformsAlongPolyline(const std::vector<Tool*>& chain, std::vector<mat34>& frames, const vec3& end,
                                  const vec3& target)
{
    const size_t n = chain.size();
    if (n == 0)
        return;
    Polyline p = polylineOf(chain, frames, end);
    for (int iteration = 0; iteration < ITERATIONS; ++iteration) {
        p.joints[n] = target;
        // Pulls the joints back from the target, joint 0 excepted. With joint k + 1 at x = 10,
        // length 2 and joint k at x = 5, joint k moves to x = 8. For a single tool the loop does
        // not run.
        for (size_t k = n - 1; k >= 1; --k)
            p.joints[k] = p.joints[k + 1] + p.lengths[k] * normalizedVec3f(p.joints[k] - p.joints[k + 1]);
        // Starts from the unmoved joint 0 and must go downward, since turnTool rewrites the joint
        // and the frames that the next round reads.
        for (size_t i = 0; i < n; ++i) {
            p.joints[i + 1] = p.joints[i] + p.lengths[i] * normalizedVec3f(p.joints[i + 1] - p.joints[i]);
            if (p.lengths[i] >= SHORTEST_SEGMENT)
                turnTool(chain, frames, p, i);
        }
    }
}

} // namespace tav
