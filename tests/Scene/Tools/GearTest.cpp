// Gears: the mesh follows the six values through construction, edits, undo, redo and loading; the
// profile flips as one history step; a sculpt stroke makes a plain object of a gear; damaged tooth
// counts are clamped on read; and the placement of a gear meshing with another.

#include "Scene/ToolRecordFixtures.h"

#include "OpenGL/Input/Gesture.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Math/Rotation.h"
#include "Scene/Tools/Gear.h"
#include "Scene/Tools/GearMeshingCheck.h"
#include "Support/ElementDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace tav::test {
namespace {

// Compares gears with meshes built directly from the same values, mostly by vertex count, which
// changes with the number of teeth. Setting a gear's fields does not touch its mesh: buildMesh()
// follows an edit, while undo, loading and takeMeshingProfile rebuild it themselves. The later
// tests move from one gear to two, first the numbers for placing a second gear on a rim, then its
// profile, and finally the turn that sets its teeth into the gaps, where the real meshes are
// checked against each other.
class GearTest : public SceneTest {
protected:
    // The measures are those used by vertexCountOfGear(), so the two can be compared for any tooth
    // count.
    Gear* addGear(int32_t teeth)
    {
        return static_cast<Gear*>(
            root->addChild(new Gear(teeth, 0.8f, 0.95f, 1.05f, 0.2f, 0.0f, mat34(), mat34(), Material())));
    }
};

int vertexCountOfGear(int teeth)
{
    std::unique_ptr<Mesh> mesh(makeGearMesh(teeth, 0.8f, 0.95f, 1.05f, 0.2f, 0.0f));
    return mesh->vertexCount;
}

// Answers -1 when the element is not a mesh, a number no built gear can have.
int meshVertices(const Gear& gear)
{
    const auto* mesh = dynamic_cast<const Mesh*>(gear.element());
    return mesh ? mesh->vertexCount : -1;
}

TEST_F(GearTest, TooFewTeethBecomeTwoAndTheMultiplierFollowsTheTeeth)
{
    // Both counts are raised to 2, and the multiplier is then 1 / 2.
    for (int32_t teeth : {0, 1}) {
        SCOPED_TRACE(teeth);
        Gear* gear = addGear(teeth);
        EXPECT_EQ(gear->teeth, 2);
        EXPECT_EQ(meshVertices(*gear), vertexCountOfGear(2));
        EXPECT_FLOAT_EQ(gear->rotationMultiplier, 0.5f);
        EXPECT_EQ(gear->rotationConstraint, vec3(0, 0, 1));
        EXPECT_TRUE(gear->flags & Tool::FlagGearMark);
    }
    Gear* turning = addGear(24);
    // The size of the multiplier comes from the teeth and its sign from the value already there,
    // so -1 with 12 teeth becomes -1/12 when the mesh is built.
    turning->rotationMultiplier = -1.0f;
    turning->teeth = 12;
    turning->buildMesh();
    EXPECT_FLOAT_EQ(turning->rotationMultiplier, -1.0f / 12.0f) << "the sign is kept";
}

TEST_F(GearTest, UndoAndRedoOfAnEditRebuildTheMesh)
{
    Gear* gear = addGear(24);
    history.clearCommands();
    // Pushed before the fields change, because the step takes the values the gear has at this
    // moment as the ones to return to.
    history.pushCommand(new CommandGearSave(gear));
    gear->teeth = 30;
    gear->outerRadius = 1.2f;
    gear->buildMesh();
    ASSERT_EQ(meshVertices(*gear), vertexCountOfGear(30));

    history.moveTo(-1);
    EXPECT_EQ(gear->teeth, 24);
    EXPECT_FLOAT_EQ(gear->outerRadius, 1.05f);
    EXPECT_EQ(meshVertices(*gear), vertexCountOfGear(24));
    EXPECT_EQ(history.last()->name(), "Gear Parameters");
    // The edited values were not known when the step was made, so the redo depends on the undo
    // having kept them.
    history.moveTo(0);
    EXPECT_EQ(gear->teeth, 30);
    EXPECT_EQ(meshVertices(*gear), vertexCountOfGear(30));
}

TEST_F(GearTest, FlippingTheProfileTwiceGivesTheRadiiBackInOneMergedStep)
{
    Gear* gear = addGear(24);
    Gear* other = addGear(12);
    history.clearCommands();
    // Flipping mirrors the radii about 1: 0.8 becomes 2 - 0.8 = 1.2 and 1.05 becomes 0.95. The
    // inner radius is then the larger one, and a second flip gives the old values back.
    gear->flipProfile();
    EXPECT_FLOAT_EQ(gear->innerRadius, 1.2f);
    EXPECT_FLOAT_EQ(gear->outerRadius, 0.95f);
    gear->flipProfile();
    EXPECT_FLOAT_EQ(gear->innerRadius, 0.8f);
    EXPECT_FLOAT_EQ(gear->middleRadius, 0.95f);
    EXPECT_FLOAT_EQ(gear->outerRadius, 1.05f);
    // Two flips of the same gear in a row are merged into the first step.
    EXPECT_EQ(history.count(), 1);

    // Another gear's flip is a step of its own.
    other->flipProfile();
    EXPECT_EQ(history.count(), 2);
}

TEST_F(GearTest, ALoadedGearHasTheMeshOfItsStoredValues)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    // The gear's own part of the record: the tooth count as an integer, then inner, middle and
    // outer radius, height and angle as floats.
    const std::string own = ByteWriter().i32(10).f32(0.8f).f32(0.95f).f32(1.05f).f32(0.2f).f32(0.0f).bytes();
    history.recording = false;
    LoadedTools loaded(toolRecord(ToolTagGear, toolBody().bytes() + own));
    history.recording = true;
    auto* gear = static_cast<Gear*>(loaded[0]);
    EXPECT_EQ(meshVertices(*gear), vertexCountOfGear(10));
    // The multiplier is not among the stored values; it follows from the 10 teeth.
    EXPECT_FLOAT_EQ(gear->rotationMultiplier, 0.1f);
}

// A damaged record may state any tooth count; the mesh is built from it while the file loads.
TEST_F(GearTest, StoredToothCountsOutsideTheirRangeAreClampedWithAWarning)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    // The rows sit on both sides of each limit: 1001 and 1 are changed with a warning, 1000 and 2
    // pass without one.
    const struct {
        int32_t stored;
        int32_t read;
        int warnings;
    } cases[] = {
        {std::numeric_limits<int32_t>::max(), Gear::MAX_TEETH, 1},
        {100000, Gear::MAX_TEETH, 1},
        {1001, Gear::MAX_TEETH, 1},
        {-7, 2, 1},
        {1, 2, 1},
        {1000, 1000, 0},
        {2, 2, 0},
    };
    history.recording = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        LogLines log;
        const std::string own = ByteWriter().i32(c.stored).f32(0.8f).f32(0.95f).f32(1.05f).f32(0.2f).f32(0).bytes();
        const std::string body = toolBody().bytes() + own;
        RecordFile file(body);
        // Reads the body directly with its tag and size. The tool is owned here and never joins
        // the tree.
        std::unique_ptr<Tool> tool(readToolRecord(file.input(), ToolTagGear, int32_t(body.size())));
        ASSERT_TRUE(tool);
        EXPECT_EQ(static_cast<Gear*>(tool.get())->teeth, c.read);
        // Counts all logged lines, so an accepted value must load without any message.
        EXPECT_EQ(int(log.texts().size()), c.warnings);
    }
    history.recording = true;
}

TEST_F(GearTest, ASculptStrokeLeavesAPlainObjectInOneSculptPrimitiveStep)
{
    Gear* gear = addGear(24);
    auto* sculpted = new StrokeRecordingElement;
    // Replaces the gear's mesh by a double that records the strokes it receives. The raw pointer
    // is kept to recognise the element later in the replacement tool.
    gear->setSharedElement(Shared<Element>(sculpted));
    history.clearCommands();

    Sculptor stroke;
    std::deque<Sculptor*> strokes{&stroke};
    for (int32_t phase : {Gesture::BEGIN, Gesture::MOVE, Gesture::END}) {
        stroke.phase = phase;
        // The child is looked up anew for each phase, since the stroke puts a plain tool in the
        // gear's place and the pointer to the gear no longer names what stands in the tree.
        root->children.front()->applyStroke(strokes);
    }
    EXPECT_EQ(sculpted->strokeCalls.size(), 3u);
    ASSERT_EQ(root->children.size(), 1u);
    Tool* replacement = root->children.front();
    EXPECT_EQ(replacement->type(), Tool::TypeSimple);
    // The element moves over to the plain tool instead of being copied, which is why all three
    // phases arrive at the same double.
    EXPECT_EQ(replacement->element(), sculpted);
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history.last()->name(), "Sculpt Primitive");

    history.moveTo(-1);
    EXPECT_EQ(root->children.front(), gear) << "one undo gives the gear back";
}

TEST(ComputeMeshingGearTest, PlacesTheNewGearOnTheFirstGearsRim)
{
    const dvec3 z(0, 0, 1);
    struct Case {
        const char* name;
        dvec3 wanted;
        int32_t N1;
        double A1;
        dvec3 contact, centre;
        int32_t teeth;
        double size;
        dvec3 axis;
        double angle;
    };
    // The angle between z and the tilted axis (-1, 0, 2) / sqrt(5), converted from radians to
    // degrees.
    const double tilt = std::acos(2.0 / std::sqrt(5.0)) * 57.29577951308232;
    // The contact is the rim point towards the wanted centre, and its distance to that centre
    // times N1 gives the teeth. For (3, 0, 1) the distance is sqrt(5), so 24 * 2.236 = 53.7 rounds
    // to 54 and the size is 2 * 54 / 24 = 4.5. With 2 teeth and a distance of 2.25 the product 4.5
    // becomes 5. The results stay between 3 and the largest count a gear takes.
    const Case cases[] = {
        {"in the plane", dvec3(3, 0, 0), 24, 10.0, dvec3(1, 0, 0), dvec3(3, 0, 0), 48, 4.0, z, -10.0},
        {"above the plane", dvec3(3, 0, 1), 24, 0.0, dvec3(1, 0, 0), dvec3(), 54, 4.5,
         normalizedVec3d(dvec3(-1, 0, 2)), -tilt},
        {"at the first centre", dvec3(), 24, 0.0, dvec3(), dvec3(), 3, 0.25, z, 0.0},
        {"half a tooth rounds away from zero", dvec3(3.25, 0, 0), 2, 0.0, dvec3(1, 0, 0), dvec3(), 5, 5.0, z, 0.0},
        {"on the rim", dvec3(1, 0, 0), 24, 0.0, dvec3(1, 0, 0), dvec3(1, 0, 0), 3, 0.25, z, 0.0},
        {"far off: the most teeth a gear takes", dvec3(101, 0, 0), 24, 0.0, dvec3(1, 0, 0),
         dvec3(1 + 1000.0 / 24, 0, 0), Gear::MAX_TEETH, 2000.0 / 24, z, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MeshingGear g = computeMeshingGear(dvec3(), z, 1.0, c.N1, c.A1, c.wanted);
        EXPECT_EQ(g.teeth, c.teeth);
        EXPECT_NEAR(g.size, c.size, 1e-12);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(g.contact[k], c.contact[k], 1e-12);
            EXPECT_NEAR(g.axis[k], c.axis[k], 1e-12);
        }
        EXPECT_NEAR(g.angle, c.angle, 1e-9);
        // A zero centre in a row means that none is stated, unless the wanted centre is zero too.
        // Rows without one are still held to the distance check below.
        if (c.centre != dvec3() || c.wanted == dvec3()) {
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(g.centre[k], c.centre[k], 1e-9);
        }
        // The new centre lies r2 = size / 2 from the contact, towards the wanted centre.
        if (c.wanted != c.contact)
            EXPECT_NEAR(length(g.centre - g.contact), g.size / 2.0, 1e-9);
    }
}

// The new gear takes the reference's tooth size: 24 to 48 teeth halves the radii's distances from 1
// and the thickness; the same values again rebuild nothing.
TEST_F(GearTest, AMeshingProfileKeepsTheReferencesToothSize)
{
    Gear* reference = addGear(24);
    // Differs from the angle passed below, so the test shows that the new gear takes the argument
    // and not the reference's angle.
    reference->angle = 5.0f;
    Gear* placed = addGear(24);
    // The ratio of the teeth is 24 / 48 = 0.5, so the inner radius becomes 1 - 0.2 * 0.5 = 0.9 and
    // the outer 1 + 0.05 * 0.5 = 1.025.
    ASSERT_TRUE(placed->takeMeshingProfile(*reference, 48, -5.0f));
    EXPECT_EQ(placed->teeth, 48);
    EXPECT_FLOAT_EQ(placed->innerRadius, 0.9f);
    EXPECT_FLOAT_EQ(placed->middleRadius, 0.975f);
    EXPECT_FLOAT_EQ(placed->outerRadius, 1.025f);
    EXPECT_FLOAT_EQ(placed->height, 0.1f);
    EXPECT_FLOAT_EQ(placed->angle, -5.0f);
    EXPECT_EQ(meshVertices(*placed), vertexCountOfGear(48));
    const Element* built = placed->element();
    // The answer tells whether anything changed. Comparing the element pointer then confirms that
    // the mesh was not replaced.
    EXPECT_FALSE(placed->takeMeshingProfile(*reference, 48, -5.0f));
    EXPECT_EQ(placed->element(), built) << "nothing changed, nothing rebuilt";
}

// Two gears in one plane, the new one on the reference's rim (its frame turned by meshingTurn
// before it is placed), have their teeth in each other's gaps, however either frame is turned,
// flipped or mirrored; half a pitch more puts tooth on tooth.
TEST_F(GearTest, TheMeshingTurnSetsTheTeethIntoTheGaps)
{
    // Flips y, which reverses the sense in which angles run around the gear.
    const dmat3 mirrorY{{1, 0, 0, 0, -1, 0, 0, 0, 1}};
    const dmat3 tilted = rotationFromAngles(0.4, -0.3, 0.2);
    struct Case {
        const char* name;
        dmat3 first;
        double firstRadius;
        int32_t firstTeeth, newTeeth;
        double direction; // of the contact, in the first gear's plane
        dmat3 newTurn;    // before the first gear's rotation
    };
    const Case cases[] = {
        {"a spur pair", dmat3(), 1.0, 24, 48, 0.0, dmat3()},
        {"turned frames", rotationZ(0.37), 1.5, 24, 36, 1.1, rotationZ(-1.1)},
        {"a smaller new gear", rotationZ(2.0), 1.0, 30, 10, -1.6, rotationZ(0.3)},
        {"the new gear upside down", dmat3(), 1.0, 24, 40, 0.7, dmat3Multiply(rotationZ(0.5), rotationX(M_PI))},
        {"a mirrored reference", mirrorY, 1.0, 24, 30, 2.5, rotationZ(0.2)},
        {"a tilted plane", tilted, 0.8, 20, 28, -2.9, rotationZ(0.8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Gear* first = addGear(c.firstTeeth);
        Gear* placed = addGear(24);
        // Gives the second gear its final teeth and tooth size first, because the check below
        // works on the vertices of both meshes.
        placed->takeMeshingProfile(*first, c.newTeeth, 0.0f);
        const dvec3 centre(0.5, -1.0, 2.0);
        const mat34 firstFrame = toMat34(scaledMatrix(c.first, c.firstRadius), centre);
        const dvec3 along = transformVector(c.first, dvec3(std::cos(c.direction), std::sin(c.direction), 0.0));
        // Radii in proportion to the teeth give both gears the same pitch on the rim: 1.5 with 24
        // teeth against 36 teeth makes 2.25.
        const double newRadius = c.firstRadius * c.newTeeth / c.firstTeeth;
        const dvec3 contact = centre + along * c.firstRadius;
        // The new frame is scaled, turned by newTurn and then by the first gear's rotation, which
        // keeps both gears in one plane. Its centre lies one new radius beyond the contact, so the
        // two rims touch there.
        const mat34 newFrame =
            toMat34(scaledMatrix(dmat3Multiply(c.newTurn, c.first), newRadius), contact + along * newRadius);
        // The turn is in radians and is composed in front of the new frame, so it acts about the
        // new gear's own axis.
        const double turn = meshingTurn(firstFrame, c.firstTeeth, newFrame, c.newTeeth, contact);
        EXPECT_EQ(meshingFault(*first, firstFrame, *placed, composeTransforms(toMat34(rotationZ(turn)), newFrame)), "");
        // A whole pitch is 2 pi / N, so this moves a tooth to where a gap was; for 48 teeth it is
        // 3.75 degrees.
        const double halfPitch = M_PI / c.newTeeth;
        EXPECT_NE(meshingFault(*first, firstFrame, *placed,
                               composeTransforms(toMat34(rotationZ(turn + halfPitch)), newFrame)),
                  "")
            << "the check tells tooth on tooth";
    }
}

} // namespace
} // namespace tav::test
