// The transforms of tav::Tool: how transform and pivot compose into local, parent, world and display
// matrices, the per-frame flattening of a subtree, and the move and turn operations of the view's
// gestures with their constraints and linked copies.

#include "Scene/ToolTree/Tool.h"

#include "Math/Rotation.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "Scene/Base/Element.h"
#include "Scene/ScenePhysics.h"

#include <cmath>

namespace tav {

namespace {

// a, then b, then c.
mat34 composeInOrder(mat34 a, const mat34& b, const mat34& c) { return (a *= b) *= c; }

bool isZero(const vec3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }

// A float direction mapped by T, including its translation when asPoint.
vec3 mapped(const mat34& T, const vec3& v, bool asPoint)
{
    const dvec3 d(v);
    return vec3(asPoint ? mat34TransformPoint(T, d) : transformDirection(T, d));
}

// The pure turn about the (non-zero) axis by theta.
mat34 turnAbout(const vec3& axis, double theta)
{
    return toMat34(rotationFromAxisSinCos(normalizedVec3d(dvec3(axis)), std::sin(theta), std::cos(theta)));
}

double uniformScale(const mat34& M) { return matrixUniformScale(M.linear()); }

} // namespace

// Starts at linkNext and stops on coming back to this tool, so a tool linked to itself visits
// nobody. Null links are not tested: the ring must be closed.
template <class Visit>
void Tool::forOtherSelectedLinks(Visit visit)
{
    for (Tool* member = linkNext; member != this; member = member->linkNext)
        if (member->isSelected())
            visit(member);
}

// ---- matrices ---------------------------------------------------------------------------------

mat34 Tool::localMatrix() const { return composeTransforms(transform, pivot); }

// What M already holds applies first, then this tool's local matrix, then each ancestor's, up to
// the tool without a Parent.
void Tool::accumulateMatrix(mat34& M) const
{
    M *= localMatrix();
    if (Parent)
        Parent->accumulateMatrix(M);
}

mat34 Tool::parentMatrix() const
{
    mat34 M;
    if (Parent)
        Parent->accumulateMatrix(M);
    return M;
}

mat34 Tool::worldMatrix() const
{
    mat34 M;
    accumulateMatrix(M);
    return M;
}

// Leaves the tool's own transform out: this is the frame in which transform acts.
mat34 Tool::pivotWorldMatrix() const { return composeTransforms(pivot, parentMatrix()); }

mat34 Tool::adjustMatrix(const mat34& M) const { return M; }

mat34 Tool::elementWorldTransform() const
{
    if (!element())
        return localMatrix();
    return composeTransforms(element()->normalizationMatrix(1.0f), localMatrix());
}

// A camera-facing tool: X = R·G·R⁻¹ scaled to a unit determinant, then X·R, with R the tool's 3x3
// part and G the inverse camera rotation. A tool flattened to a singular R keeps W.
mat34 Tool::displayMatrix(const mat34& W0) const
{
    mat34 W = composeTransforms(localMatrix(), W0);
    if ((flags & FlagCameraFacing) == 0)
        return W;
    const dmat3 R = W.linear();
    if (!isInvertible(R))
        return W;
    dmat3 X = R;
    X *= viewMatrices.inverseCameraRotation;
    X *= dmat3Inverse(R);
    const double scale = matrixUniformScale(X);
    if (scale != 0.0)
        X *= diagonalMatrix3d(1.0 / scale);
    // R⁻¹ and R cancel, which leaves R·G over the scale. The translation is taken from W
    // unchanged, so the tool turns in place.
    X *= R;
    return toMat34(X, W.translation());
}

// Depth first, each tool's entry before those of its children; the four lists grow in step, so one
// index serves them all. The matrix stored is the incoming frame, while W leaves as the tool's own
// display frame, even without recurse. A second call in the same frame would lose the previous
// frame's matrix.
void Tool::update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                  std::vector<int32_t>& extras, bool recurse, mat34& W, int32_t parentIndex, int32_t extra)
{
    const int32_t ownIndex = int32_t(tools.size());
    matrices.push_back(W);
    parentIndices.push_back(parentIndex);
    extras.push_back(extra);
    tools.push_back(this);
    W = displayMatrix(W);
    previousFrameMatrix = frameMatrix;
    frameMatrix = W;
    if (!recurse)
        return;
    if (gPhysicsRunning && element()) {
        // Kept from frame to frame: the walk runs every frame on the GUI thread.
        static std::vector<Element*> parts;
        // The static list is shared by the tools of the walk, so it must be used up before the
        // children are visited: their update clears it.
        parts.clear();
        element()->collectElements(parts);
        for (Element* part : parts)
            part->followToolFrame(W);
    }
    // Each child gets a copy, because update overwrites its W and would pass one sibling's frame
    // to the next.
    for (Tool* child : children) {
        mat34 childFrame = W;
        child->update(tools, matrices, parentIndices, extras, true, childFrame, ownIndex, -1);
    }
}

// ---- matrix operations --------------------------------------------------------------------------

void Tool::applyTransform(const mat34& M, bool linked)
{
    if (linked) {
        for (Tool* tool : linkTargets(true, false))
            tool->applyTransform(M, false);
        return;
    }
    // Both the transform and the children need the inverse, so a singular M is dropped with
    // nothing changed.
    if (!isInvertible(M.linear()))
        return;
    const mat34 inverse = mat34Inverse(M);
    // With T and P the old transform and pivot, M·T·M⁻¹ followed by M·P gives the local matrix
    // M·T·P. On an identity tool, a step of 1 along X leaves transform as it is and moves pivot by
    // 1.
    transform = composeInOrder(M, transform, inverse);
    pivot = composeTransforms(M, pivot);
    // The new local matrix starts with M, so M⁻¹ at the end of a child's pivot cancels it and the
    // children keep their world placement.
    for (Tool* child : children)
        child->pivot *= inverse;
}

// Puts M between transform and pivot, so children are carried along. No inverse is needed, so a
// singular M goes through.
void Tool::multiplyTransform(const mat34& M, bool linked)
{
    for (Tool* tool : linkTargets(linked, false))
        tool->transform *= M;
}

void Tool::transformPivotKeepPlacement(const mat34& M, bool linked)
{
    if (linked) {
        for (Tool* tool : linkTargets(true, false))
            tool->transformPivotKeepPlacement(M, false);
        return;
    }
    if (!isInvertible(M.linear()))
        return;
    // T·M⁻¹ followed by M·P is still T·P: the pivot moves while the tool and its children stay
    // put.
    transform *= mat34Inverse(M);
    pivot = composeTransforms(M, pivot);
}

// The local matrix becomes T·M·P, as after multiplyTransform, but the change is kept in pivot.
void Tool::multiplyPivot(const mat34& M, bool linked)
{
    for (Tool* tool : linkTargets(linked, false))
        tool->pivot = composeTransforms(M, tool->pivot);
}

void Tool::multiplyTransformAlt(const mat34& M, bool linked) { Tool::multiplyTransform(M, linked); }

// ---- gestures -----------------------------------------------------------------------------------

void Tool::translate(const mat34& M, const mat34& N, const mat34& K, bool linked)
{
    // Each target applies constraints of its own, so one M can move linked copies differently.
    if (linked) {
        for (Tool* tool : linkTargets(true, false))
            tool->translate(M, N, K, false);
        return;
    }
    mat34 C = M;
    if (!isZero(rotationConstraint))
        C.setLinear(constrainToRotationAxis(M.linear(), dvec3(rotationConstraint)));
    // Projects the step on c, exact for a c of unit length: c (1, 0, 0) turns a step of (3, 4, 0)
    // into (3, 0, 0).
    if (!isZero(translationConstraint)) {
        const dvec3 c(translationConstraint);
        C.setTranslation(c * dot(M.translation(), c));
    }
    transform *= C;
    pivot = composeInOrder(N, pivot, K);
}

void Tool::translateAlongAxisWith(void (Tool::*applyIt)(const mat34&, bool), const mat34& M, bool linked)
{
    const vec3 d(M.translation());
    const bool constrained = !isZero(translationConstraint);
    const float s = dot(d, translationConstraint);
    (this->*applyIt)(translationTransform(constrained ? dvec3(translationConstraint * s) : dvec3(d)), false);
    // A pure step leaves the scale alone, so it can be read after the move. At scale 0 the ratio
    // below has no value, and only this tool moves.
    const double k = uniformScale(transform);
    if (!linked || k == 0.0)
        return;
    forOtherSelectedLinks([&](Tool* member) {
        if (isZero(member->translationConstraint) == constrained)
            return;
        // Steps follow the ratio of scales: with k = 2, km = 1 and s = 4, a constrained member
        // moves by 2 times its own constraint.
        const double km = uniformScale(member->transform);
        const dvec3 step =
            constrained ? dvec3(member->translationConstraint) * (km * (double(s) / k)) : dvec3(d) * (km / k);
        (member->*applyIt)(translationTransform(step), false);
    });
}

void Tool::translateAlongAxis(const mat34& M, bool linked) { translateAlongAxisWith(&Tool::applyTransform, M, linked); }

void Tool::translateAlongAxisLocal(const mat34& M, bool linked)
{
    translateAlongAxisWith(&Tool::multiplyTransform, M, linked);
}

// Without a rotation constraint, M is applied whole and out is left as the caller passed it. With
// one, M is reduced to its angle about that axis and out receives the turn really made.
void Tool::rotateWith(void (Tool::*applyIt)(const mat34&, bool), bool mapConstraint, mat34& out, const mat34& M,
                      bool linked)
{
    if (isZero(rotationConstraint)) {
        // Turns the tool and its translation constraint; the unconstrained members follow.
        const auto turnFreely = [&](Tool* tool) {
            (tool->*applyIt)(M, false);
            if (mapConstraint)
                tool->translationConstraint = mapped(M, tool->translationConstraint, true);
        };
        turnFreely(this);
        if (linked)
            forOtherSelectedLinks([&](Tool* member) {
                if (isZero(member->rotationConstraint))
                    turnFreely(member);
            });
        return;
    }
    const auto turnAboutConstraint = [&](Tool* tool, double theta) {
        const mat34 R = turnAbout(tool->rotationConstraint, theta);
        (tool->*applyIt)(R, false);
        tool->translationConstraint = mapped(R, tool->translationConstraint, false);
        return R;
    };
    const double theta = rotationAngleAboutAxis(M.linear(), dvec3(rotationConstraint));
    out = turnAboutConstraint(this, theta);
    if (!linked || rotationMultiplier == 0.0f)
        return;
    // Members turn in the ratio of the multipliers: theta 30° at multiplier 2 gives a member with
    // multiplier -1 a turn of -15° about its own axis.
    const double perMultiplier = theta / double(rotationMultiplier);
    forOtherSelectedLinks([&](Tool* member) {
        if (!isZero(member->rotationConstraint))
            turnAboutConstraint(member, perMultiplier * double(member->rotationMultiplier));
    });
}

void Tool::rotate(mat34& out, const mat34& M, bool linked) { rotateWith(&Tool::applyTransform, false, out, M, linked); }

void Tool::rotateAboutAxis(mat34& out, const mat34& M, bool linked)
{
    rotateWith(&Tool::multiplyTransform, true, out, M, linked);
}

void Tool::rotatePivotAboutAxis(mat34& out, const mat34& M, bool linked)
{
    rotateWith(&Tool::multiplyPivot, true, out, M, linked);
}

} // namespace tav
