// The matrices of a tool, the per-frame flattening and the move and turn operations.

#include "Math/Rotation.h"
#include "Math/TransformFixtures.h"
#include "OpenGL/Passes/ViewMatrices.h"
#include "Scene/SceneFixtures.h"
#include "Scene/ScenePhysics.h"

#include <algorithm>
#include <functional>

namespace tav::test {
namespace {

// Checks a tool's matrices by sending sample points through the expected factors one at a time, so
// the expectations do not depend on the matrix product the tools use. A tool's local matrix
// applies its transform first and its pivot second, and the parents follow in the same way up to
// the root. On that basis the tests cover the flattening done for each frame, then the moves and
// turns of a single tool, and last the linked forms that carry an edit to selected ring members.
// Two tests change globals, the camera rotation and the physics switch, and put them back.
constexpr double kDegree = kPi / 180.0;

// A point taken through the matrices one after the other, each applied as a map.
dvec3 throughEach(dvec3 p, const std::vector<mat34>& maps)
{
    // The first matrix in the list acts first: a move by (1, 0, 0) followed by a scale of 2 takes
    // the origin to (2, 0, 0). An empty list returns p itself, which stands for the identity.
    for (const mat34& m : maps)
        p = mat34TransformPoint(m, p);
    return p;
}

// Compares two maps by where they send the sample points, to within 1e-9, rather than by their
// entries. The list in maps is read in order of application, and what names the case when a point
// is off.
void expectSameMap(const mat34& actual, const std::vector<mat34>& maps, const std::string& what)
{
    for (const dvec3& p : points)
        expectNear(mat34TransformPoint(actual, p), throughEach(p, maps), 1e-9, what);
}

// The translation is also the image of the origin, so this tells where a tool's own origin ends
// up.
dvec3 position(const mat34& m) { return m.translation(); }

mat34 translationBy(const dvec3& t) { return transform(dmat3(), t); }

// root → a → b → c, each with a transform and a pivot that scale, shear, turn and move.
class ToolTransformTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        a = addToRoot();
        // Turns, shears and uneven scales do not commute in general. Giving each level different
        // ones makes a swapped or missing factor show up as displaced points.
        a->transform = transform(rotationZ(0.3), dvec3(1, 2, 3));
        a->pivot = transform(scale(2, 2, 2), dvec3(-1, 0, 0.5));
        b = a->addChild(newTool());
        b->transform = transform(shearXY(0.4), dvec3(0, -1, 0));
        b->pivot = transform(rotationX(0.9), dvec3(0.25, 0, 0));
        // Kept as a raw pointer for reading the normalisation values later. Mesh elements are
        // shared and not cloned, so this stays the very object that c holds, and it lives as long
        // as that handle.
        normalised = new KindElement(ElementKindMesh);
        normalised->normOffset = vec3(1, -2, 0.5f);
        normalised->normScale = 4.0f;
        c = b->addChild(newTool(Shared<Element>(normalised)));
        c->transform = transform(scale(1, 3, 0.5), dvec3(2, 0, -1));
        c->pivot = transform(dmat3Multiply(rotationZ(-1.2), shearXY(-0.3)), dvec3(0, 0, 4));
    }

    Tool* a = nullptr;
    Tool* b = nullptr;
    Tool* c = nullptr;
    KindElement* normalised = nullptr;
};

TEST_F(ToolTransformTest, MatricesComposeTransformThenPivotUpTheParentChain)
{
    const mat34 W0 = transform(rotationX(-0.5), dvec3(7, 8, 9));
    // Normalising subtracts the offset and then divides by the scale of 4, hence the factor 0.25
    // below. The point (5, -2, 0.5) becomes (4, 0, 0) and then (1, 0, 0).
    const mat34 normalisation = translationBy(-dvec3(normalised->normOffset));
    const mat34 byScale = transform(scale(0.25, 0.25, 0.25), dvec3());
    struct Row {
        std::string name;
        std::function<mat34()> matrix;
        std::vector<mat34> byHand;
    };
    // Each list gives the factors in order of application. The pivot world matrix leaves out the
    // tool's own transform, and the display matrix takes W0 in place of the parent chain. A
    // top-level tool's parent matrix has no factors, so the root contributes nothing.
    const std::vector<Row> rows = {
        {"local", [&] { return c->localMatrix(); }, {c->transform, c->pivot}},
        {"parent", [&] { return c->parentMatrix(); }, {b->transform, b->pivot, a->transform, a->pivot}},
        {"world",
         [&] { return c->worldMatrix(); },
         {c->transform, c->pivot, b->transform, b->pivot, a->transform, a->pivot}},
        {"pivot world",
         [&] { return c->pivotWorldMatrix(); },
         {c->pivot, b->transform, b->pivot, a->transform, a->pivot}},
        {"display", [&] { return c->displayMatrix(W0); }, {c->transform, c->pivot, W0}},
        {"element transform",
         [&] { return c->elementWorldTransform(); },
         {normalisation, byScale, c->transform, c->pivot}},
        {"group element transform", [&] { return b->elementWorldTransform(); }, {b->transform, b->pivot}},
        {"top-level parent", [&] { return a->parentMatrix(); }, {}},
        {"adjust", [&] { return c->adjustMatrix(W0); }, {W0}},
    };
    for (const Row& row : rows)
        expectSameMap(row.matrix(), row.byHand, row.name);
}

TEST_F(ToolTransformTest, UpdateFlattensPreOrderWithTopLevelToolsTheirOwnParents)
{
    Tool* second = addToRoot();
    std::vector<Tool*> tools;
    std::vector<mat34> matrices;
    std::vector<int32_t> parents, extras;
    const mat34 W0 = translationBy(dvec3(0, 0, 10));
    mat34 W = W0;
    // A recognisable value standing for the last frame, which the update must move to
    // previousFrameMatrix before it writes the new one.
    c->frameMatrix = translationBy(dvec3(5, 5, 5));
    const mat34 lastFrame = c->frameMatrix;

    root->update(tools, matrices, parents, extras, true, W, 0, -1);

    EXPECT_EQ(tools, (std::vector<Tool*>{a, b, c, second}));
    // Each entry is an index into tools. a and second are top-level and name themselves, 0 and 3,
    // while b points to a at 0 and c to b at 1.
    EXPECT_EQ(parents, (std::vector<int32_t>{0, 0, 1, 3}));
    EXPECT_EQ(extras, (std::vector<int32_t>{-1, -1, -1, -1}));
    // matrices holds the frame a tool starts from, not its result: W0 for the top-level tools, and
    // the parent's display matrix further down. A tool's own result goes to frameMatrix.
    EXPECT_EQ(matrices[0], W0);
    EXPECT_EQ(matrices[3], W0);
    EXPECT_EQ(matrices[1], a->displayMatrix(W0));
    EXPECT_EQ(matrices[2], b->displayMatrix(matrices[1]));
    EXPECT_EQ(W, W0) << "the root hands each child a copy";
    EXPECT_EQ(c->frameMatrix, c->displayMatrix(matrices[2]));
    EXPECT_EQ(c->previousFrameMatrix, lastFrame);

    // The update appends to the lists as it walks the tree, so they have to be emptied before a
    // second pass.
    tools.clear();
    matrices.clear();
    parents.clear();
    extras.clear();
    W = W0;
    // With false the walk stops at a and leaves out b and c. Called directly, a records the parent
    // index 7 and the extra value 3 it was given, instead of its own index as under the root.
    a->update(tools, matrices, parents, extras, false, W, 7, 3);
    EXPECT_EQ(tools, (std::vector<Tool*>{a}));
    EXPECT_EQ(parents, (std::vector<int32_t>{7}));
    EXPECT_EQ(extras, (std::vector<int32_t>{3}));
    EXPECT_EQ(W, a->displayMatrix(W0)) << "the caller's matrix becomes the display matrix";
}

// While the physics runs, the flattening hands each element part the display matrix of its tool.
TEST_F(ToolTransformTest, WhileThePhysicsRunsElementsFollowTheirToolsFrame)
{
    struct FollowingElement : KindElement {
        FollowingElement() : KindElement(ElementKindSimCloth) {}
        // Simulated cloth is never shared, so constructing the tool clones the element. Without
        // this override the clone would be a plain KindElement, which records no frames and would
        // make the static_cast below invalid.
        Element* clone() override { return new FollowingElement(*this); }
        void followToolFrame(const mat34& frame) override { frames.push_back(frame); }
        std::vector<mat34> frames;
    };
    Tool* tool = b->addChild(newTool(Shared<Element>(new FollowingElement)));
    tool->transform = translationBy(dvec3(0, 0, 3));
    // Fetched from the tool because it holds the clone, not the object passed to newTool.
    auto* element = static_cast<FollowingElement*>(tool->element());
    std::vector<Tool*> tools;
    std::vector<mat34> matrices;
    std::vector<int32_t> parents, extras;
    mat34 W;
    const bool wasRunning = gPhysicsRunning;
    gPhysicsRunning = false;
    root->update(tools, matrices, parents, extras, true, W, 0, -1);
    EXPECT_TRUE(element->frames.empty()) << "not while the physics stands still";
    gPhysicsRunning = true;
    W = mat34();
    root->update(tools, matrices, parents, extras, true, W, 0, -1);
    // Restored before the assertion, which leaves the test on failure and would otherwise let the
    // changed global reach later tests.
    gPhysicsRunning = wasRunning;
    ASSERT_EQ(element->frames.size(), 1u);
    EXPECT_EQ(element->frames[0], tool->frameMatrix);
}

TEST_F(ToolTransformTest, CameraFacingToolsTurnByTheInverseCameraRotationAfterTheirOwnFrame)
{
    const ViewMatrices saved = viewMatrices;
    viewMatrices.inverseCameraRotation = dmat3Multiply(rotationX(0.6), rotationZ(-0.4));
    const mat34 W0 = transform(shearXY(0.5), dvec3(3, -1, 2));
    // Taken before the flags change, as the reference without any turn towards the camera.
    const mat34 W = c->displayMatrix(W0);
    // Either camera-facing bit alone and both together must give the same result.
    for (uint16_t bits : {0x0040, 0x0080, 0x00C0}) {
        c->flags = uint16_t(Tool::FlagVisible | bits);
        const mat34 facing = c->displayMatrix(W0);
        expectNear(position(facing), position(W), 1e-12, "translation kept");
        // Directions ignore the translation, so this compares the linear parts: a direction first
        // goes through the tool's ordinary frame and is then turned by the inverse camera
        // rotation. The reverse order would differ, since W0 shears.
        for (const dvec3& p : points)
            expectNear(transformDirection(facing, p),
                       dmat3Transform(transformDirection(W, p), viewMatrices.inverseCameraRotation), 1e-9,
                       "own frame, then the camera's inverse turn");
    }
    viewMatrices = saved;
}

TEST_F(ToolTransformTest, ApplyTransformActsInTheToolsFrameAndChildrenStayInPlace)
{
    const mat34 worldB = b->worldMatrix(), worldC = c->worldMatrix();
    const mat34 localA = a->localMatrix();
    const mat34 M = transform(rotationZ(0.7), dvec3(1, 0, 0));
    // The local matrix becomes M followed by the old one. To stay put, a child's local matrix has
    // to end in the inverse of M, which then cancels against the M now at the start of its
    // parent's.
    a->applyTransform(M, false);
    expectSameMap(a->localMatrix(), {M, localA}, "M first, in the tool's own frame");
    expectSameMap(b->worldMatrix(), {worldB}, "child");
    expectSameMap(c->worldMatrix(), {worldC}, "grandchild");

    // The same rule in its simplest form: the tool moves by (1, 0, 0) while its child, which has a
    // turned pivot of its own, keeps its world matrix.
    Tool* plain = addToRoot();
    Tool* child = plain->addChild(newTool());
    child->pivot = transform(rotationX(0.4), dvec3(0, 1, 0));
    const mat34 childWorld = child->worldMatrix();
    plain->applyTransform(translationBy(dvec3(1, 0, 0)), false);
    expectNear(position(plain->worldMatrix()), dvec3(1, 0, 0), 1e-12, "moved by (1, 0, 0)");
    expectSameMap(child->worldMatrix(), {childWorld}, "its child stays");
}

struct PlacementCase {
    std::string name;
    std::function<void(Tool&, const mat34&)> apply;
    bool toolStays;  // the tool's world matrix
    bool childStays; // its child's
};

// What each operation keeps in place: the gestures that act through applyTransform move the tool
// and leave its children where they are in the world; a pivot move keeps both.
TEST_F(ToolTransformTest, OperationsKeepTheWorldPlacementsTheySay)
{
    const std::vector<PlacementCase> cases = {
        {"applyTransform", [](Tool& t, const mat34& M) { t.applyTransform(M, false); }, false, true},
        {"transformPivotKeepPlacement", [](Tool& t, const mat34& M) { t.transformPivotKeepPlacement(M, false); }, true,
         true},
        {"multiplyTransform", [](Tool& t, const mat34& M) { t.multiplyTransform(M, false); }, false, false},
        {"multiplyPivot", [](Tool& t, const mat34& M) { t.multiplyPivot(M, false); }, false, false},
        {"rotate",
         [](Tool& t, const mat34& M) {
             mat34 out;
             t.rotate(out, M, false);
         },
         false, true},
        {"rotate about a constraint",
         [](Tool& t, const mat34& M) {
             mat34 out;
             t.rotationConstraint = vec3(0, 1, 1);
             t.rotate(out, M, false);
         },
         false, true},
        {"translateAlongAxis", [](Tool& t, const mat34& M) { t.translateAlongAxis(M, false); }, false, true},
    };
    // Contains both a turn and a move, so that an operation which should move the tool cannot pass
    // by coincidence as having kept it.
    const mat34 M = transform(dmat3Multiply(rotationZ(0.8), rotationX(0.3)), dvec3(0.5, -1, 2));
    for (const PlacementCase& c : cases) {
        // A fresh tool for each case, because the operations change matrices and one case also
        // sets a constraint that would carry over.
        Tool* tool = a->addChild(newTool());
        tool->transform = transform(shearXY(0.2), dvec3(1, 1, 0));
        tool->pivot = transform(rotationX(-0.4), dvec3(0, 2, 0));
        Tool* child = tool->addChild(newTool());
        child->pivot = transform(scale(1, 2, 1), dvec3(3, 0, 0));
        const mat34 toolWorld = tool->worldMatrix(), childWorld = child->worldMatrix();
        c.apply(*tool, M);
        // The largest distance a sample point travels. Below 1e-9 counts as staying, and since the
        // result is compared with the flag, a case marked as moving fails when nothing moves.
        double toolShift = 0.0, childShift = 0.0;
        for (const dvec3& p : points) {
            toolShift = std::max(
                toolShift, length(mat34TransformPoint(tool->worldMatrix(), p) - mat34TransformPoint(toolWorld, p)));
            childShift = std::max(
                childShift, length(mat34TransformPoint(child->worldMatrix(), p) - mat34TransformPoint(childWorld, p)));
        }
        EXPECT_EQ(toolShift < 1e-9, c.toolStays) << c.name;
        EXPECT_EQ(childShift < 1e-9, c.childStays) << c.name;
    }
}

TEST_F(ToolTransformTest, PivotMovesKeepThePlacementAndSingularMatricesAreIgnored)
{
    const mat34 local = b->localMatrix();
    // The transform gains the inverse of M at its end and the pivot gains M at its start. The two
    // meet in the middle and cancel, so the local matrix stays the same even with an uneven scale
    // in M.
    b->transformPivotKeepPlacement(transform(dmat3Multiply(rotationX(0.3), scale(2, 1, 1)), dvec3(0, 4, 0)), false);
    expectSameMap(b->localMatrix(), {local}, "local matrix");

    const mat34 transformBefore = b->transform, pivotBefore = b->pivot, childPivot = c->pivot;
    // A scale of 0 in y flattens space and has no inverse. Both operations need the inverse to
    // hold something in place, so they must leave the tool and the child's pivot exactly as they
    // were.
    const mat34 flat = transform(scale(1, 0, 1), dvec3(1, 1, 1));
    b->applyTransform(flat, false);
    b->transformPivotKeepPlacement(flat, false);
    EXPECT_EQ(b->transform, transformBefore);
    EXPECT_EQ(b->pivot, pivotBefore);
    EXPECT_EQ(c->pivot, childPivot);
}

TEST_F(ToolTransformTest, MatrixOperationsTable)
{
    const mat34 M = transform(dmat3Multiply(rotationZ(0.5), scale(1, 2, 1)), dvec3(0, 1, -2));
    struct Row {
        std::string name;
        std::function<void(Tool*)> apply;
        std::function<std::vector<mat34>(const Tool&)> transformByHand;
        std::function<std::vector<mat34>(const Tool&)> pivotByHand;
    };
    const std::vector<Row> rows = {
        {"multiplyTransform", [&](Tool* t) { t->multiplyTransform(M, false); },
         [&](const Tool& t) {
             // M acts after the transform and, in multiplyPivot below, before the pivot. Both put
             // it at the seam between the two, so they change the local matrix alike and differ in
             // which matrix stores it.
             return std::vector<mat34>{t.transform, M};
         },
         [&](const Tool& t) { return std::vector<mat34>{t.pivot}; }},
        {"multiplyTransformAlt", [&](Tool* t) { t->multiplyTransformAlt(M, false); },
         [&](const Tool& t) {
             return std::vector<mat34>{t.transform, M};
         },
         [&](const Tool& t) { return std::vector<mat34>{t.pivot}; }},
        {"multiplyPivot", [&](Tool* t) { t->multiplyPivot(M, false); },
         [&](const Tool& t) { return std::vector<mat34>{t.transform}; },
         [&](const Tool& t) {
             return std::vector<mat34>{M, t.pivot};
         }},
        {"transformPivotKeepPlacement", [&](Tool* t) { t->transformPivotKeepPlacement(M, false); },
         [&](const Tool& t) {
             // The inverse here cancels the M in front of the pivot, which is what keeps the
             // placement.
             return std::vector<mat34>{t.transform, mat34Inverse(M)};
         },
         [&](const Tool& t) {
             return std::vector<mat34>{M, t.pivot};
         }},
        {"translate", [&](Tool* t) { t->translate(M, M, mat34Inverse(M), false); },
         [&](const Tool& t) {
             return std::vector<mat34>{t.transform, M};
         },
         [&](const Tool& t) {
             // The second argument goes in front of the pivot and the third behind it. The first
             // goes to the transform alone.
             return std::vector<mat34>{M, t.pivot, mat34Inverse(M)};
         }},
    };
    for (const Row& row : rows) {
        // Worked out before the operation, since the lists copy b's current matrices. The rows run
        // on the same tool, each starting from what the one before left.
        const std::vector<mat34> transformByHand = row.transformByHand(*b), pivotByHand = row.pivotByHand(*b);
        row.apply(b);
        expectSameMap(b->transform, transformByHand, row.name + " transform");
        expectSameMap(b->pivot, pivotByHand, row.name + " pivot");
    }
}

TEST_F(ToolTransformTest, TranslateKeepsOnlyTheConstrainedParts)
{
    b->rotationConstraint = vec3(0, 0, 1);
    b->translationConstraint = vec3(1, 0, 0);
    const mat34 before = b->transform;
    const mat34 M = transform(dmat3Multiply(rotationX(0.2), rotationZ(0.6)), dvec3(2, 3, 4));
    // Identities as second and third argument leave the pivot unchanged, so the constrained move
    // shows in the transform alone.
    b->translate(M, mat34(), mat34(), false);
    // M also turns about x, so the share about z cannot be read off as 0.6. The angle about the
    // constraint axis is extracted and the rest of the turn dropped; of the move (2, 3, 4) only
    // the x part, 2, remains.
    const double theta = rotationAngleAboutAxis(M.linear(), dvec3(0, 0, 1));
    const mat34 C = transform(rotationZ(theta), dvec3(2, 0, 0));
    expectSameMap(b->transform, {before, C}, "turn about z, move along x");
}

TEST_F(ToolTransformTest, TranslateAlongAxisMovesAlongTheConstraint)
{
    Tool* tool = addToRoot();
    tool->translationConstraint = vec3(1, 0, 0);
    // The move is projected onto the constraint axis: (2, 3, 0) along x leaves (2, 0, 0).
    tool->translateAlongAxis(translationBy(dvec3(2, 3, 0)), false);
    expectNear(position(tool->worldMatrix()), dvec3(2, 0, 0), 1e-12, "constrained");

    Tool* free = addToRoot();
    free->translateAlongAxisLocal(translationBy(dvec3(2, 3, 0)), false);
    expectNear(position(free->worldMatrix()), dvec3(2, 3, 0), 1e-12, "free");
}

// A ring of the moved tool and three copies: a selected one along another axis at twice the scale,
// a selected one without constraint, and one along an axis but not selected. A copy moves by the
// driver's distance times its scale, in its own frame (where its scale applies once more).
TEST_F(ToolTransformTest, LinkedTranslationMovesCopiesByTheDriversDistanceInTheirScale)
{
    Tool* moved = addToRoot();
    moved->translationConstraint = vec3(1, 0, 0);
    Tool* along = moved->clone(true, transform(scale(2, 2, 2), dvec3()), mat34());
    along->translationConstraint = vec3(0, 1, 0);
    Tool* free = moved->clone(true, mat34(), mat34());
    // A zero vector means no constraint. It has to be set, because a clone takes over the
    // constraint of its source, as unselected does here.
    free->translationConstraint = vec3();
    Tool* unselected = moved->clone(false, mat34(), mat34());
    for (Tool* copy : {along, free, unselected})
        root->addChild(copy);
    // Cleared after the loop, since addChild selects the tools it receives.
    unselected->setSelectedFlag(false);

    // The driver's own axis is x, so (3, 5, 0) gives a distance of 3, and this number is what the
    // copies receive.
    moved->translateAlongAxis(translationBy(dvec3(3, 5, 0)), true);
    expectNear(position(moved->worldMatrix()), dvec3(3, 0, 0), 1e-12, "moved");
    // The distance 3 times the scale 2 gives 6 in the copy's frame, and its scale takes that to 12
    // in the world, along the copy's y axis.
    expectNear(position(along->worldMatrix()), dvec3(0, 12, 0), 1e-12, "along its own axis, 2 x 3 in its frame");
    expectNear(position(free->worldMatrix()), dvec3(), 1e-12, "a free copy follows only a free move");
    expectNear(position(unselected->worldMatrix()), dvec3(), 1e-12, "not selected");

    moved->translationConstraint = vec3();
    // Without a constraint on the driver the whole move (1, 1, 0) is passed on, and to free copies
    // only. The constrained copy therefore still stands at 12.
    moved->translateAlongAxis(translationBy(dvec3(1, 1, 0)), true);
    expectNear(position(free->worldMatrix()), dvec3(1, 1, 0), 1e-12, "free follows a free move");
    expectNear(position(along->worldMatrix()), dvec3(0, 12, 0), 1e-12, "constrained does not");
}

// Gears: the driver turns 30 degrees about z; a copy with multiplier 2 about x turns 60 degrees.
TEST_F(ToolTransformTest, LinkedRotationTurnsConstrainedCopiesByTheirMultiplier)
{
    Tool* driver = addToRoot();
    // Has length 2 on purpose: the constraint gives a direction, and its length must not enlarge
    // the turn of 30 degrees.
    driver->rotationConstraint = vec3(0, 0, 2);
    driver->translationConstraint = vec3(1, 0, 0);
    Tool* gear = driver->clone(true, mat34(), mat34());
    gear->rotationConstraint = vec3(1, 0, 0);
    gear->rotationMultiplier = 2.0f;
    Tool* free = driver->clone(true, mat34(), mat34());
    free->rotationConstraint = vec3();
    for (Tool* copy : {gear, free})
        root->addChild(copy);

    mat34 out;
    // The move (5, 5, 5) must vanish, because a constrained turn keeps just the angle about its
    // axis. The applied turn is handed back in out.
    driver->rotate(out, transform(rotationZ(30 * kDegree), dvec3(5, 5, 5)), true);
    expectSameMap(out, {transform(rotationZ(30 * kDegree), dvec3())}, "applied turn, no translation");
    expectSameMap(driver->localMatrix(), {transform(rotationZ(30 * kDegree), dvec3())}, "driver");
    expectSameMap(gear->localMatrix(), {transform(rotationX(60 * kDegree), dvec3())}, "gear");
    expectSameMap(free->localMatrix(), {mat34()}, "free copy");
    // The x axis turned by 30 degrees is about (0.866, 0.5, 0). The tolerance is wider than
    // elsewhere because constraints are stored as floats.
    expectNear(dvec3(driver->translationConstraint), dvec3(std::cos(30 * kDegree), std::sin(30 * kDegree), 0), 1e-6,
               "translation constraint turns along");
}

TEST_F(ToolTransformTest, FreeRotationsFollowTheirOperation)
{
    const mat34 M = transform(rotationZ(0.4), dvec3(0, 0, 1));
    Tool* tool = addToRoot();
    tool->translationConstraint = vec3(1, 0, 0);
    // Filled with an arbitrary value, so that an untouched out can be told from one that was
    // written.
    mat34 out = translationBy(dvec3(9, 9, 9));

    tool->rotate(out, M, false);
    expectSameMap(tool->localMatrix(), {M}, "rotate applies M");
    EXPECT_EQ(tool->translationConstraint, vec3(1, 0, 0)) << "rotate leaves the constraint";
    EXPECT_EQ(out, translationBy(dvec3(9, 9, 9))) << "nothing answered without constraint";

    // rotate has already changed the tool, so the expectation starts from its present transform
    // and not from the identity.
    const mat34 transformBefore = tool->transform;
    tool->rotateAboutAxis(out, M, false);
    expectSameMap(tool->transform, {transformBefore, M}, "rotateAboutAxis multiplies the transform");
    // Mapping as a point includes the translation of M, unlike a direction: (1, 0, 0) becomes (cos
    // 0.4, sin 0.4, 1), about (0.921, 0.389, 1).
    expectNear(dvec3(tool->translationConstraint), mat34TransformPoint(M, dvec3(1, 0, 0)), 1e-6,
               "constraint mapped as a point");

    const mat34 pivotBefore = tool->pivot;
    tool->rotatePivotAboutAxis(out, M, false);
    // M goes in front of the pivot, whereas rotateAboutAxis puts it behind the transform.
    expectSameMap(tool->pivot, {M, pivotBefore}, "rotatePivotAboutAxis multiplies the pivot");
}

TEST_F(ToolTransformTest, LinkedMatrixOperationsReachTheSelectedRingMembersOnly)
{
    Tool* tool = addToRoot();
    Tool* selected = tool->clone(true, mat34(), mat34());
    Tool* unselected = tool->clone(false, mat34(), mat34());
    root->addChild(selected);
    root->addChild(unselected);
    unselected->setSelectedFlag(false);
    // The tool acted on is deselected as well, to show that a linked call does not favour it over
    // other ring members.
    tool->setSelectedFlag(false);
    const mat34 M = translationBy(dvec3(0, 2, 0));

    tool->multiplyTransform(M, true);
    EXPECT_EQ(tool->transform, mat34()) << "this tool only when selected";
    EXPECT_EQ(selected->transform, M);
    EXPECT_EQ(unselected->transform, mat34());

    tool->setSelectedFlag(true);
    // The tool is selected now and moves to 2 in y for the first time. The selected copy already
    // stood at 2 from the multiplyTransform above and reaches 4.
    tool->applyTransform(M, true);
    expectNear(position(tool->localMatrix()), dvec3(0, 2, 0), 1e-12, "selected now");
    expectNear(position(selected->localMatrix()), dvec3(0, 4, 0), 1e-12, "selected copy");
    EXPECT_EQ(unselected->localMatrix(), mat34());
}

} // namespace
} // namespace tav::test
