// The mirror, align and transform-matching releases on a real view: what each does to the pressed
// object's transform and pivot, measured in the world, and the step each records.
//
// One view serves the whole suite, which runs in a process of its own (tests/CMakeLists.txt).

#include "Math/TransformFixtures.h"
#include "OpenGL/View/ReleaseFixtures.h"
#include "Scene/SceneEditFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav::test {
namespace {

void expectNearPoint(const dvec3& actual, const dvec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}

class ViewMatchActionsTest : public ReleaseViewFixture {
protected:
    // S, the pressed object, under a turned and moved parent; T, the released one, at the top.
    void pressedAndTarget()
    {
        holder = meshTool(transform(rotationZ(0.7), dvec3(1, -2, 0.5)));
        addToScene(holder);
        S = meshTool(transform(dmat3Multiply(rotationX(0.3), scale(2, 1, 1)), dvec3(0.5, 1, 0)));
        S->pivot = transform(rotationY(-0.4), dvec3(0, 0.25, 2));
        drawnAt(S, AT_PRESSED, holder);
        T = meshTool(transform(rotationY(1.1), dvec3(3, 0, 0)));
        T->pivot = transform(dmat3Multiply(rotationZ(0.2), scale(3, 3, 3)), dvec3(-1, 4, 0));
        drawnAt(T, AT_RELEASED);
        transform0 = S->transform;
        local0 = S->localMatrix();
    }

    Tool* holder = nullptr;
    Tool* S = nullptr;
    Tool* T = nullptr;
    mat34 transform0, local0;
};

// S's pivot, then its instance placement, becomes T's: S's placement is T's pivot frame with S's
// transform; the pivot match reaches the same pivot while the transform keeps S's placement.
TEST_F(ViewMatchActionsTest, MatchingTransformsTakesTheTargetsPivotFrame)
{
    for (int32_t code : {int32_t(ActionMatchObjectsTransform), int32_t(ActionMatchPivotsTransform)}) {
        SCOPED_TRACE(code);
        SetUp();
        pressedAndTarget();
        pressAt(code, AT_PRESSED);
        releaseAt(AT_RELEASED);
        EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Transform Objects"});
        expectNearMatrix(composeTransforms(S->pivot, holder->worldMatrix()), T->pivot, "the pivot frames");
        if (code == ActionMatchObjectsTransform)
            EXPECT_EQ(S->transform, transform0) << "only the pivot changes";
        else
            expectNearMatrix(S->localMatrix(), local0, "the placement stays");
        history.moveTo(-1);
        EXPECT_EQ(S->transform, transform0);
        expectNearMatrix(S->localMatrix(), local0, "undone");
        TearDown();
    }
}

// The position, frame and scale matches take one part of the map between the pivot frames.
TEST_F(ViewMatchActionsTest, ThePartialMatchesTakeThePositionFrameOrScale)
{
    for (int32_t code : {int32_t(ActionMatchObjectsPosition), int32_t(ActionMatchObjectsFrame),
                         int32_t(ActionMatchObjectsScale)}) {
        SCOPED_TRACE(code);
        SetUp();
        pressedAndTarget();
        const mat34 A = composeTransforms(S->pivot, holder->worldMatrix());
        pressAt(code, AT_PRESSED);
        releaseAt(AT_RELEASED);
        const mat34 moved = composeTransforms(S->pivot, holder->worldMatrix());
        const mat34 C = composeTransforms(moved, mat34Inverse(A)); // what was applied, in the world
        if (code == ActionMatchObjectsPosition) {
            expectNearPoint(moved.translation(), T->pivot.translation(), "the pivot goes to the target's");
            expectNearMatrix(toMat34(moved.linear()), toMat34(A.linear()), "its frame stays");
        } else if (code == ActionMatchObjectsFrame) {
            EXPECT_NEAR(dmat3Determinant(C.linear()), 1.0, 1e-9) << "a turn without scale";
            expectNearPoint(moved.translation(), A.translation(), "its position stays");
        } else {
            EXPECT_NEAR(matrixUniformScale(moved.linear()), matrixUniformScale(T->pivot.linear()), 1e-9);
            expectNearPoint(moved.translation(), A.translation(), "its position stays");
        }
        TearDown();
    }
}

// Matched with itself, S moves that part of its transform into its pivot and keeps its place.
TEST_F(ViewMatchActionsTest, MatchingWithItselfMovesTheTransformIntoThePivot)
{
    for (int32_t code : {int32_t(ActionMatchObjectsTransform), int32_t(ActionMatchObjectsPosition),
                         int32_t(ActionMatchPivotsFrame)}) {
        SCOPED_TRACE(code);
        SetUp();
        pressedAndTarget();
        pressAt(code, AT_PRESSED);
        releaseAt(AT_PRESSED);
        expectNearMatrix(S->localMatrix(), local0, "the placement stays");
        if (code == ActionMatchObjectsTransform)
            expectNearMatrix(S->transform, mat34(), "the transform is the identity");
        else if (code == ActionMatchObjectsPosition)
            expectNearPoint(S->transform.translation(), dvec3(), "the position went into the pivot");
        else
            expectNearMatrix(toMat34(S->transform.linear()), mat34(), "the frame went into the pivot");
        EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Transform Objects"});
        TearDown();
    }
}

// A target whose pivot frame has no volume has no frame or scale to give: S stays as it is.
TEST_F(ViewMatchActionsTest, ADegenerateTargetLeavesTheFrameAndScaleMatchesWithoutChange)
{
    for (int32_t code : {int32_t(ActionMatchObjectsFrame), int32_t(ActionMatchObjectsScale),
                         int32_t(ActionMatchPivotsFrame), int32_t(ActionMatchPivotsScale)}) {
        SCOPED_TRACE(code);
        SetUp();
        pressedAndTarget();
        T->pivot = diagonalTransform(0.0, dvec3(1, 1, 1));
        const mat34 pivot0 = S->pivot;
        pressAt(code, AT_PRESSED);
        releaseAt(AT_RELEASED);
        EXPECT_EQ(S->pivot, pivot0);
        EXPECT_EQ(S->transform, transform0);
        TearDown();
    }
}

TEST_F(ViewMatchActionsTest, AMatchReleasedOverNothingChangesNothing)
{
    pressedAndTarget();
    pressAt(ActionMatchObjectsTransform, AT_PRESSED);
    releaseAt(AT_NOTHING);
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(S->transform, transform0);
}

// The plane through the pressed point normal to the drag: the object's point under the press
// stays where it is, and the point the drag reached is mirrored through it.
TEST_F(ViewMatchActionsTest, TheMirrorKeepsThePressedPointAndReflectsTheDrag)
{
    for (int32_t mode : {int32_t(TransformObject), int32_t(TransformAlongAxes)}) {
        SCOPED_TRACE(mode);
        SetUp();
        pressedAndTarget();
        view->transformMode = mode;
        pressAt(ActionObjectMirror, AT_PRESSED);
        const dvec3 pressed = view->currentPick.position;
        moveMouse(AT_RELEASED);
        const mat34 world0 = S->worldMatrix();
        const mat34 toLocal = mat34Inverse(world0);
        const dvec3 local = transformPoint(toLocal, pressed);
        releaseAt(AT_RELEASED);
        const dvec3 reached = view->secondPick.position;
        ASSERT_GT(length(reached - pressed), 1e-6) << "the drag goes somewhere";
        const mat34 world = S->worldMatrix();
        expectNearPoint(transformPoint(world, local), pressed, "the pressed point stays");
        const dvec3 beyond = transformPoint(toLocal, reached);
        expectNearPoint(transformPoint(world, beyond), pressed * 2.0 - reached, "the reached point is mirrored");
        EXPECT_LT(dmat3Determinant(world.linear()) * dmat3Determinant(world0.linear()), 0.0) << "turned inside out";
        TearDown();
    }
}

// Align turns S so that the pressed normal follows the released one; with equal normals the turn
// is none, and the step is recorded even over nothing.
TEST_F(ViewMatchActionsTest, AlignWithEqualNormalsChangesNothingAndOverNothingStillRecords)
{
    for (const ivec2& at : {AT_RELEASED, AT_NOTHING}) {
        SetUp();
        pressedAndTarget();
        const mat34 pivot0 = S->pivot;
        pressAt(ActionAlign, AT_PRESSED);
        releaseAt(at);
        EXPECT_EQ(historyStepNames(), std::vector<std::string>{"Transform Objects"});
        expectNearMatrix(S->pivot, pivot0, "no turn");
        TearDown();
    }
}

TEST_F(ViewMatchActionsTest, AlignTurnsThePressedNormalOntoTheReleasedOne)
{
    holder = meshTool();
    S = meshTool();
    drawnAt(S, AT_PRESSED, nullptr, vec3(0, 0, 1));
    T = meshTool();
    drawnAt(T, AT_RELEASED, nullptr, vec3(1, 0, 0));
    pressAt(ActionAlign, AT_PRESSED);
    const dvec3 from = view->currentPick.normal;
    releaseAt(AT_RELEASED);
    const dvec3 to = view->secondPick.normal;
    ASSERT_GT(length(from - to), 0.5);
    expectNearPoint(normalizedVec3d(transformDirection(S->localMatrix(), from)), normalizedVec3d(to),
                    "the pressed normal now points along the released one");
}

} // namespace
} // namespace tav::test
