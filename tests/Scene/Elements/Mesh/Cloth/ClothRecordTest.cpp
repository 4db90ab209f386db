// The records that mesh-like kinds append to the mesh record: cloth constraints and the simulated
// cloth's reference shape and parameters.

#include "Scene/Base/FrameNumber.h"
#include "Scene/Elements/ElementFactory.h"
#include "Scene/Elements/Mesh/Cloth/Cloth.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/RecordFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

using ClothRecordTest = MeshTest;

// Saves and reads cloth records of a single triangle and checks both the values and the exact byte
// counts. Records in the current format come from saving an object; older ones are put together by
// hand from a mesh record's body and the cloth's own bytes, then framed with the kind's tag. A
// scene version object declared beforehand decides which fields the reader expects, so it must
// match the bytes. Each read must end exactly at the record's end. Values that a version does not
// store have to come out as defaults or be derived from the mesh.
template <class Kind>
std::unique_ptr<Kind> triangleOf()
{
    auto kind = std::make_unique<Kind>();
    const auto triangle = buildMesh(singleTriangle());
    // Assigning through the Mesh reference copies only the mesh part; the kind's own members keep
    // the values of a new object.
    static_cast<Mesh&>(*kind) = *triangle;
    return kind;
}

// The cast relies on the record's tag matching Kind, as readElement() picks the type from the
// record. The caller owns the result and checks it for null before use.
template <class Kind>
std::unique_ptr<Kind> readKind(const std::string& record)
{
    RecordFile file(record);
    Element* element = readElement(file.input());
    EXPECT_TRUE(file.input().atEnd());
    return std::unique_ptr<Kind>(static_cast<Kind*>(element));
}

TEST_F(ClothRecordTest, ClothKeepsItsConstraintsAndSimulateFlag)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    auto cloth = triangleOf<Cloth>();
    cloth->simulate = false;
    cloth->constraintPairs = {{0, 1}, {1, 2}};
    cloth->restLengths = {1.0f, 1.5f};
    const std::string record = savedRecord(*cloth);
    EXPECT_EQ(record.size(), size_t(cloth->recordSize()));
    // The triangle's mesh record takes 99 bytes, two pairs of two 32-bit indices 16, and two float
    // lengths 8. The last 9 are the simulate byte and the two 32-bit counts.
    EXPECT_EQ(cloth->recordSize(), 99 + 16 + 8 + 9);
    EXPECT_EQ(record.substr(0, 4), ByteWriter().u32(ElementTagCloth).bytes());
    const auto read = readKind<Cloth>(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Type(), ElementKindCloth);
    EXPECT_FALSE(read->simulate);
    EXPECT_EQ(read->constraintPairs, cloth->constraintPairs);
    EXPECT_EQ(read->restLengths, cloth->restLengths);
}

// A cloth's clone is a new cloth of the mesh: simulated, building its own constraints.
TEST_F(ClothRecordTest, ClonesKeepTheirKindAndBuildTheirOwnConstraints)
{
    auto clay = triangleOf<Clay>();
    const std::unique_ptr<Element> clayCopy(clay->clone());
    EXPECT_EQ(clayCopy->Type(), ElementKindClay);

    auto cloth = triangleOf<Cloth>();
    // Set away from its default to show that mesh values do reach the clone, while the cloth's own
    // values below do not.
    cloth->normScale = 2.0f;
    // Switched off so that the clone's true can only come from a new cloth and not from a copy.
    cloth->simulate = false;
    cloth->constraintPairs = {{0, 1}};
    cloth->restLengths = {0.5f};
    const std::unique_ptr<Element> copy(cloth->clone());
    ASSERT_EQ(copy->Type(), ElementKindCloth);
    const auto* clothCopy = static_cast<const Cloth*>(copy.get());
    EXPECT_TRUE(clothCopy->simulate);
    EXPECT_TRUE(clothCopy->constraintPairs.empty());
    EXPECT_TRUE(clothCopy->restLengths.empty());
    EXPECT_EQ(clothCopy->normScale, 2.0f);
}

TEST_F(ClothRecordTest, ClothOfOlderFilesSkipsItsValuesAndConstraintsOfMissingVerticesGo)
{
    const std::string meshPart = savedRecord(*buildMesh(singleTriangle())).substr(8);
    {
        SceneVersion version(20240808);
        // The flag byte and a count of 2 are followed by eight bytes of table. They must be
        // skipped, not left over, or the end check in readKind() fails.
        const std::string body = meshPart + ByteWriter().u8(1).i32(2).zeros(8).bytes();
        const auto read = readKind<Cloth>(framed(ElementTagCloth, body));
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->constraintPairs.empty());
    }
    {
        SceneVersion version(CURRENT_SCENE_FILE_VERSION);
        // The bytes are the flag, the pair count, the pair 0-9, the length count and the length.
        // The triangle has only vertices 0 to 2, so the pair goes and must take its rest length
        // with it to keep the two arrays parallel.
        const std::string body = meshPart + ByteWriter().u8(1).i32(1).i32(0).i32(9).i32(1).f32(1).bytes();
        // The same constraint between existing vertices is kept.
        const std::string kept = meshPart + ByteWriter().u8(1).i32(1).i32(0).i32(2).i32(1).f32(1).bytes();
        EXPECT_EQ(readKind<Cloth>(framed(ElementTagCloth, kept))->constraintPairs.size(), 1u);
        const auto read = readKind<Cloth>(framed(ElementTagCloth, body));
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->constraintPairs.empty());
        EXPECT_TRUE(read->restLengths.empty());
    }
}

TEST_F(ClothRecordTest, SimulatedClothKeepsReferenceShapeAndParameters)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    auto cloth = triangleOf<SimCloth>();
    cloth->simulateOn = true;
    // A key holds one vertex in its low 16 bits and the other in its high 16 bits: 0 and 1 give
    // 65536, 1 and 2 give 131073. This limits vertex indices to 65535.
    cloth->constraints = {{0u | 1u << 16, 1.0f}, {1u | 2u << 16, 1.25f}};
    // Lifted to z = 1, away from the triangle's own positions, so that a reader falling back to
    // the vertices would be noticed.
    cloth->referencePositions = {vec3(0, 0, 1), vec3(1, 0, 1), vec3(0, 1, 1)};
    cloth->totalMass = 3.0f;
    cloth->restVolume = 0.5;
    cloth->windDirection = vec3(0, 0, 1);
    cloth->windDirectionJitter = vec2(0.3f, 2.0f);
    cloth->selfCollision = 2;
    cloth->collidersOn = false;
    cloth->thickness = 0.05f;
    const std::string record = savedRecord(*cloth);
    // Two constraints of a key and a float take 16 bytes and three reference positions 36. The
    // remaining 92 are the flag byte, the 32-bit constraint count and 87 bytes of parameters.
    EXPECT_EQ(cloth->recordSize(), 99 + 16 + 36 + 92);
    EXPECT_EQ(record.size(), size_t(cloth->recordSize()));
    const auto read = readKind<SimCloth>(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Type(), ElementKindSimCloth);
    EXPECT_TRUE(read->simulateOn);
    EXPECT_EQ(read->constraints, cloth->constraints);
    EXPECT_EQ(read->referencePositions, cloth->referencePositions);
    EXPECT_EQ(read->totalMass, 3.0f);
    EXPECT_EQ(read->restVolume, 0.5);
    EXPECT_EQ(read->windDirection, vec3(0, 0, 1));
    EXPECT_EQ(read->windDirectionJitter, vec2(0.3f, 2.0f));
    EXPECT_EQ(read->selfCollision, 2);
    EXPECT_FALSE(read->collidersOn);
    EXPECT_EQ(read->thickness, 0.05f);
}

// Before 20250206 the reference shape is the stored positions; before 20250203 nothing follows
// the constraints. Constraints naming missing vertices are dropped.
TEST_F(ClothRecordTest, OlderSimulatedClothTakesItsPositionsAsReference)
{
    // This version lies before both gates, so the body below ends right after its constraints.
    SceneVersion version(20250202);
    const std::string meshPart = savedRecord(*buildMesh(singleTriangle())).substr(8);
    const std::string body =
        meshPart + ByteWriter().u8(0).i32(2).u32(0u | 1u << 16).f32(1).u32(0u | 7u << 16).f32(2).bytes();
    const auto read = readKind<SimCloth>(framed(ElementTagSimCloth, body));
    ASSERT_TRUE(read);
    // The second key names vertex 7, which the triangle lacks, so only 0-1 remains.
    EXPECT_EQ(read->constraints.size(), 1u);
    ASSERT_EQ(read->referencePositions.size(), 3u);
    EXPECT_EQ(read->referencePositions[1], read->verts[1].pos);
    EXPECT_EQ(read->totalMass, 1.0f);
}

// A record of each version on both sides of every gate: what it holds is read and the rest keeps
// its default; rewritten in the current version its size is its byte count.
TEST_F(ClothRecordTest, SimulatedClothRecordsOfEveryGateReadAndRewrite)
{
    const std::string meshPart = savedRecord(*buildMesh(singleTriangle())).substr(8);
    // At z = 5 these differ from the stored vertices, which shows which of the two the reader took
    // as reference.
    const vec3 reference[3] = {vec3(0, 0, 5), vec3(1, 0, 5), vec3(0, 1, 5)};
    // The versions come in pairs, the last without a field and the first with it. 20250203 and
    // 20250205 lie between two gates: they store parameters but no reference shape.
    for (int32_t version :
         {20250202, 20250203, 20250205, 20250206, 20250224, 20250225, 20250321, 20250322, 20250325, 20250326}) {
        SCOPED_TRACE(version);
        ByteWriter body;
        body.raw(meshPart).u8(1).i32(2).u32(0u | 1u << 16).f32(1.0f).u32(1u | 2u << 16).f32(1.5f);
        // The reference shape precedes the parameters in the stream although its gate is the later
        // one, so these two blocks cannot be swapped.
        if (version >= 20250206)
            for (const vec3& p : reference)
                body.vec(p);
        if (version >= 20250203) {
            // The values checked below differ from the defaults, such as a mass of 2 against 1 and
            // a gravity of 9 against 10, so a field left unread shows up.
            body.f32(0.005f).f32(2.0f).f32(0.001f).f32(0.02f).f32(1.5f).f64(0.25);
            body.vec(vec3(0, 0, -1)).f32(9.0f).vec(vec3(0, 1, 0)).f32(4.0f).u8(0).u8(1).u8(1);
            if (version > 20250224)
                body.u8(0).u8(0).f32(0.2f).f32(3.0f).f32(0.4f).f32(5.0f);
            if (version > 20250321)
                body.u8(2);
            if (version > 20250325)
                body.u8(0).f32(0.05f);
        }
        SceneVersion reading(version);
        const auto read = readKind<SimCloth>(framed(ElementTagSimCloth, body.bytes()));
        ASSERT_TRUE(read);
        EXPECT_TRUE(read->simulateOn);
        EXPECT_EQ(SimCloth::simulated().count(read.get()), 1u) << "a loaded running cloth is simulated";
        EXPECT_EQ(read->constraints.size(), 2u);
        // Previous positions are not in the record; the load has to create one per vertex.
        EXPECT_EQ(read->previousPositions.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
            EXPECT_EQ(read->referencePositions[i], version >= 20250206 ? reference[i] : read->verts[i].pos);
        const bool parameters = version >= 20250203;
        EXPECT_EQ(read->totalMass, parameters ? 2.0f : 1.0f);
        // Without a stored volume the rest volume is taken from the loaded mesh itself.
        EXPECT_EQ(read->restVolume, parameters ? 0.25 : read->signedVolumeTimes6());
        EXPECT_EQ(read->gravity, parameters ? 9.0f : 10.0f);
        // The stored byte is 0 and the default is on, so the flag is off exactly when parameters
        // were read. The wind jitter and collider flags below work the same way at their own
        // gates.
        EXPECT_EQ(read->gravityOn, !parameters);
        EXPECT_EQ(read->pressureOn, parameters);
        EXPECT_EQ(read->windJitterOn, version <= 20250224);
        EXPECT_EQ(read->windDirectionJitter, version > 20250224 ? vec2(0.4f, 5.0f) : vec2(0.1f, 1.0f));
        EXPECT_EQ(read->selfCollision, version > 20250321 ? 2 : 0);
        EXPECT_EQ(read->collidersOn, version <= 20250325);
        EXPECT_EQ(read->thickness, version > 20250325 ? 0.05f : 0.01f);

        // From here the current version is in force, so the old cloth is written with all fields,
        // defaults included, and read back as such.
        SceneVersion writing(CURRENT_SCENE_FILE_VERSION);
        const std::string rewritten = savedRecord(*read);
        EXPECT_EQ(rewritten.size(), size_t(read->recordSize()));
        const auto again = readKind<SimCloth>(rewritten);
        ASSERT_TRUE(again);
        EXPECT_EQ(savedRecord(*again), rewritten) << "constraints in the same order";
    }
}

// Without constraints the record leaves the step its previous positions all the same: one per
// vertex, at rest.
TEST_F(ClothRecordTest, ASimulatedClothWithoutConstraintsStepsClean)
{
    const std::string meshPart = savedRecord(*buildMesh(singleTriangle())).substr(8);
    SceneVersion version(20250202);
    // The flag is on and the count is 0, so the cloth runs with nothing to hold its vertices
    // together.
    const auto read = readKind<SimCloth>(framed(ElementTagSimCloth, meshPart + ByteWriter().u8(1).i32(0).bytes()));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->previousPositions.size(), 3u);
    EXPECT_TRUE(read->constraints.empty()) << "not rebuilt by the load";
    const float y = read->verts[0].pos.y;
    ++gFrameNumber;
    read->simulate(read->substepLength);
    // The vertices start at rest and gravity is on by default, so a single substep must already
    // lower them.
    EXPECT_LT(read->verts[0].pos.y, y) << "it falls";
}

} // namespace
} // namespace tav::test
