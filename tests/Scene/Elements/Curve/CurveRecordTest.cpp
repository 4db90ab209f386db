// The curve records: golden bytes, round trips, the layouts of older files, records that
// contradict themselves, and the generating-curve reference of a derived curve.

#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/CurveFixtures.h"
#include "Scene/Elements/Curve/UCurve.h"
#include "Scene/Elements/ElementFactory.h"
#include "Scene/Elements/Sprite.h"
#include "Scene/Elements/SubElementReference.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/RecordFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

// Compares the element count before and after each test. TearDown runs once the locals of the test
// body are gone, so a reader that refuses a record without deleting its half-built element fails
// here.
class CurveRecordTest : public ::testing::Test {
protected:
    void SetUp() override { elementsAtStart = Element::COUNT; }
    void TearDown() override { EXPECT_EQ(Element::COUNT, elementsAtStart); }

    int elementsAtStart = 0;
};

// Reads one framed record and hands the element to the caller, or null when the record is refused.
// The layout follows the SceneVersion in force, so callers set one up first.
std::unique_ptr<Element> readOne(const std::string& record)
{
    RecordFile file(record);
    return std::unique_ptr<Element>(readElement(file.input()));
}

TEST_F(CurveRecordTest, AnEmptyCurveWrites34Bytes)
{
    Curve curve;
    curve.normOffset = vec3(1, 2, 3);
    curve.normScale = 2.0f;
    const std::string record = savedRecord(curve);
    // The length counts the whole record: 8 bytes of tag and length, 12 of offset, 4 of scale, the
    // data type and oriented bytes, and two counts of 4 each, which makes 34.
    EXPECT_EQ(record,
              ByteWriter().u32(ElementTagCurve).i32(34).vec(vec3(1, 2, 3)).f32(2).u8(0).u8(0).i32(0).i32(0).bytes());
    EXPECT_EQ(curve.recordSize(), 34);
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    const auto read = readOne(record);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->isEmpty());
    EXPECT_EQ(read->normOffset, vec3(1, 2, 3));
    EXPECT_EQ(read->normScale, 2.0f);
}

// Three oriented points, two segments of data type 1: 34 + 3 x 15 + 2 x 41 bytes. The open ends
// are corners and their segments sharp there; a visit mark is written as 0xF0 with the flag bits.
TEST_F(CurveRecordTest, AnOrientedChainWithMaterialsWrites161Bytes)
{
    auto curve = orientedChain(pointsAlong(3, vec3(1, 0, 0)));
    curve->setDataType(1);
    curve->pointData[1].scale = floatToHalf(0.5f);
    curve->segmentMaterials[1].b = {1, 2, 3, 4};
    curve->points[2].setFlag(CurvePoint::VISITED, true);
    const std::string record = savedRecord(*curve);
    ByteWriter expected;
    expected.u32(ElementTagCurve).i32(161).vec(vec3()).f32(1).u8(1).u8(1).i32(3);
    // An oriented point takes 12 + 1 + 2 = 15 bytes, the last two being its scale as a half:
    // 0x3C00 is 1 and 0x3800 is the 0.5 set above.
    expected.vec(vec3(0, 0, 0)).u8(0x07).u16(0x3C00);
    expected.vec(vec3(1, 0, 0)).u8(0x01).u16(0x3800);
    expected.vec(vec3(2, 0, 0)).u8(0xF7).u16(0x3C00);
    expected.i32(2);
    const auto defaults = [&expected] {
        for (uint32_t word : Material::DEFAULT_WORDS)
            expected.u32(word);
    };
    // A segment takes 4 + 4 + 1 bytes and two materials of 16, hence 41. Its flag byte is 0x05 for
    // the segment whose a is the open end and 0x09 for the one whose b is: 4 marks sharp at a and
    // 8 sharp at b, next to the common bit 1.
    expected.i32(curve->segments[0].a).i32(curve->segments[0].b).u8(0x05);
    defaults();
    defaults();
    expected.i32(curve->segments[1].a).i32(curve->segments[1].b).u8(0x09);
    defaults();
    expected.u32(1).u32(2).u32(3).u32(4);
    EXPECT_EQ(record, expected.bytes());
    EXPECT_EQ(curve->recordSize(), 161);
    // The expected bytes above took the ends from the curve itself, so these two checks tie the
    // outer ends to points 0 and 2.
    EXPECT_EQ(curve->segments[0].a, 0);
    EXPECT_EQ(curve->segments[1].b, 2);
}

TEST_F(CurveRecordTest, SavingWhatWasLoadedGivesTheSameBytes)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    // The three curves cover both kinds of segment data, materials for type 1 and plain values for
    // type 2, as well as open and closed, oriented and not oriented.
    std::vector<std::unique_ptr<Curve>> curves;
    curves.push_back(orientedChain(pointsAlong(3, vec3(1, 0, 0))));
    curves.back()->setDataType(1);
    curves.back()->segmentMaterials[0].a = {9, 8, 7, 6};
    curves.push_back(orientedChain(unitSquare(), true, {true, false, true, false}));
    curves.back()->setDataType(2);
    curves.back()->segmentValues[3] = 0xDEADBEEFu;
    curves.back()->pointData[2].scale = floatToHalf(1.75f);
    curves.push_back(std::make_unique<Curve>(pointsAlong(5, vec3(0, 1, 1)), false, 1));
    for (const auto& curve : curves) {
        const std::string record = savedRecord(*curve);
        const auto read = readOne(record);
        ASSERT_TRUE(read);
        const auto& loaded = static_cast<const Curve&>(*read);
        EXPECT_EQ(loaded.check(), "");
        // The record has no field for the twist, so a loaded curve has none.
        EXPECT_EQ(loaded.twist, 0.0f);
        EXPECT_EQ(savedRecord(loaded), record);
    }
}

// One sample each side of every gate: the leading words (20180605), the legacy segment form
// (20060412) and the material form inside current records (20211202).
TEST_F(CurveRecordTest, OlderLayoutsReadTheirOwnFields)
{
    const auto legacyPoints = [](ByteWriter& body) {
        body.i32(2);
        body.vec(vec3(0, 0, 0)).f32(2.0f).f32(0.5f).u8(1);
        body.vec(vec3(1, 0, 0)).f32(1.0f).f32(0.25f).u8(0);
    };
    struct LegacyCase {
        int32_t version;
        bool leadingWords;
        size_t segmentBytes;
    };
    // The versions come in neighbouring pairs, so a gate moved by a single day fails one of them.
    // The first pair differs in the leading words, the second in the size of a segment.
    for (const LegacyCase& c : {LegacyCase{20180604, true, 49}, LegacyCase{20180605, false, 49},
                                LegacyCase{20060411, true, 29}, LegacyCase{20060412, true, 49}}) {
        SCOPED_TRACE(c.version);
        SceneVersion version(c.version);
        ByteWriter body;
        if (c.leadingWords)
            body.i32(11).i32(22);
        body.vec(vec3(5, 5, 5)).f32(3);
        legacyPoints(body);
        // One segment follows its count: end a, a block, end b, a block and the flag byte. That is
        // 4 + 20 + 4 + 20 + 1 = 49 bytes, or 4 + 8 + 4 + 12 + 1 = 29 in the oldest form.
        body.i32(1).i32(0);
        body.zeros(c.segmentBytes == 49 ? 20 : 8).i32(1);
        body.zeros(c.segmentBytes == 49 ? 20 : 12).u8(2);
        const auto read = readOne(framed(ElementTagCurve, body.bytes()));
        ASSERT_TRUE(read);
        const auto& curve = static_cast<const Curve&>(*read);
        EXPECT_EQ(curve.check(), "");
        // The legacy form stores neither of these two properties. Its points carry scales, so the
        // curve comes out oriented, and the blocks of its segments are not kept as segment data.
        EXPECT_TRUE(curve.oriented);
        EXPECT_EQ(curve.getDataType(), 0);
        // Had the leading words been taken for the offset, the scale would be read two words early
        // and come out as 5.
        EXPECT_EQ(curve.normScale, 3.0f);
        ASSERT_EQ(curve.points.size(), 2u);
        EXPECT_EQ(halfToFloat(curve.pointData[0].scale), 2.0f);
        EXPECT_EQ(halfToFloat(curve.pointData[1].aux), 0.25f);
        EXPECT_TRUE(curve.points[0].corner());
        // Sharp at b from the flag bit 1.
        EXPECT_TRUE(curve.segments[0].sharpB());
    }

    // Before 20211202 the materials of a current record take the 20-byte channel form.
    SceneVersion version(20211201);
    ByteWriter body;
    // The oriented byte is 0, so the points are 13 bytes each, without a scale.
    body.vec(vec3()).f32(1).u8(1).u8(0).i32(2).vec(vec3()).u8(1).vec(vec3(1, 0, 0)).u8(1).i32(1).i32(0).i32(1).u8(1);
    // Each end is four colour channels, four light channels and two signed values: 8 + 8 + 4 = 20
    // bytes.
    for (int end = 0; end < 2; ++end)
        body.u16(0xFFFF).u16(0).u16(0x8000).u16(0xFFFF).zeros(8).i16(0).i16(0);
    const auto read = readOne(framed(ElementTagCurve, body.bytes()));
    ASSERT_TRUE(read);
    const auto& curve = static_cast<const Curve&>(*read);
    ASSERT_EQ(curve.segmentMaterials.size(), 1u);
    Material expected;
    const uint16_t colour[4] = {0xFFFF, 0, 0x8000, 0xFFFF};
    const uint16_t light[4] = {0, 0, 0, 0};
    // The expected words come from packChannels, so the test checks which channels are read and in
    // what order, and takes the packing itself as given.
    expected.packChannels(colour, light, 0, 0);
    EXPECT_EQ(curve.segmentMaterials[0].a, expected.words);
    EXPECT_EQ(curve.segmentMaterials[0].b, expected.words);
}

TEST_F(CurveRecordTest, RecordsThatContradictThemselvesAreRefusedWithOneWarning)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    // Data type 0, not oriented, then the given counts and entries.
    const auto record = [](int32_t points, int32_t segments, std::vector<std::pair<int32_t, int32_t>> ends) {
        ByteWriter body;
        body.vec(vec3()).f32(1).u8(0).u8(0).i32(points);
        // At most three points are written whatever the count says, so a larger count asks for
        // more than the record holds, and a negative one writes none.
        for (int32_t i = 0; i < std::min(points, 3); ++i)
            body.vec(vec3(float(i), 0, 0)).u8(1);
        body.i32(segments);
        for (const auto& [a, b] : ends)
            body.i32(a).i32(b).u8(1);
        // The frame gets the true length of the body, so a refusal has to come from the contents
        // and not from the framing.
        return framed(ElementTagCurve, body.bytes());
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each case breaks one rule. Index 3 is the first past three points, and the segments 0-1, 1-2
    // and 2-1 put three at point 1.
    const std::vector<Case> cases = {
        {"point count past the bytes", record(4, 0, {})},
        {"segment count past the bytes", record(3, 3, {{0, 1}, {1, 2}})},
        {"end past the points", record(3, 2, {{0, 1}, {1, 3}})},
        {"end -1", record(3, 2, {{-1, 1}, {1, 2}})},
        {"count past the bound", record(MAX_CURVE_POINTS + 1, 0, {})},
        {"negative count", record(-2, 0, {})},
        {"three segments at a point", record(3, 3, {{0, 1}, {1, 2}, {2, 1}})},
        {"unknown data type",
         framed(ElementTagCurve, ByteWriter().vec(vec3()).f32(1).u8(3).u8(0).i32(0).i32(0).bytes())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log is collected anew for each case, so the single line expected below belongs to
        // this record alone.
        LogLines log;
        EXPECT_FALSE(readOne(c.bytes));
        const std::vector<std::string> lines = log.texts();
        ASSERT_EQ(lines.size(), 1u);
        // rfind with position 0 tests the start of the line only; the reason after the prefix is
        // left open.
        EXPECT_EQ(lines[0].rfind("A damaged curve was not loaded: ", 0), 0u) << lines[0];
    }
}

// Records before 20180605 start with two unused words, except in a file without header read in
// the nested layout; the legacy form has no data-type and oriented bytes.
TEST_F(CurveRecordTest, TheNormalisationHeadFollowsTheLeadingWordsOfOlderRecords)
{
    struct Case {
        int32_t version;
        bool headerless;
        bool leadingWords;
    };
    // The last two cases share version 0 and differ only in the header, which shows that the
    // version alone does not decide about the leading words.
    for (const Case& c :
         {Case{20180604, false, true}, Case{20180605, false, false}, Case{0, false, true}, Case{0, true, false}}) {
        SCOPED_TRACE(c.version);
        SceneVersion version(c.version, c.headerless);
        ByteWriter body;
        if (c.leadingWords)
            body.i32(11).i32(22);
        body.vec(vec3(1, 2, 3)).f32(4).i32(0).i32(0);
        const auto read = readOne(framed(ElementTagCurve, body.bytes()));
        ASSERT_TRUE(read);
        // Three different components make a shift by one or two words visible.
        EXPECT_EQ(read->normOffset, vec3(1, 2, 3));
        EXPECT_EQ(read->normScale, 4.0f);
    }
}

TEST_F(CurveRecordTest, ADerivedCurveRefersToItsSourceByIndex)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    Shared<Curve> source(new Curve());
    UCurve derived;
    derived.detail = 0.5f;
    derived.source = source;
    // The map gives the indices in the file. The source is 1 there, and that index is what the
    // record holds: 8 bytes of head, the detail and the index make 16.
    const std::string record = savedRecord(derived, ElementIndexMap{{&derived, 0}, {source.object, 1}});
    EXPECT_EQ(record, ByteWriter().u32(ElementTagUCurve).i32(16).f32(0.5f).i32(1).bytes());

    // The elements must stand at the positions the map gave them, because the stored index is
    // looked up in this vector.
    std::vector<Shared<Element>> elements;
    elements.emplace_back(readOne(record).release());
    elements.emplace_back(readOne(savedRecord(*source)).release());
    ASSERT_TRUE(elements[0] && elements[1]);
    // Reading leaves just a number in sourceIndex. This second step, run once all elements exist,
    // turns it into a shared reference.
    elements[0]->updateSubElements(elements);
    auto* read = static_cast<UCurve*>(elements[0].object);
    EXPECT_EQ(read->detail, 0.5f);
    EXPECT_EQ(read->source.object, elements[1].object);
    std::vector<Element*> collected;
    read->collectElements(collected);
    EXPECT_EQ(collected, (std::vector<Element*>{elements[0].object, elements[1].object}));
}

TEST_F(CurveRecordTest, DerivedCurvesOfOlderFilesSkipAWord)
{
    SceneVersion version(20181220);
    // The 99 stands between the detail and the index. If it were not skipped, it would be taken
    // for the source index.
    const auto read = readOne(framed(ElementTagUCurve, ByteWriter().f32(2.0f).i32(99).i32(3).bytes()));
    ASSERT_TRUE(read);
    EXPECT_EQ(static_cast<UCurve*>(read.get())->sourceIndex, 3);
}

// A reference from a file may name anything: only a curve that does not hold its owner, and that
// keeps the chain of references short, is taken.
TEST_F(CurveRecordTest, ReferencesToNonCurvesCyclesAndEndlessChainsAreRefused)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    std::vector<Shared<Element>> elements;
    constexpr size_t DERIVED = 100;
    for (size_t i = 0; i < DERIVED; ++i)
        elements.emplace_back(new UCurve());
    elements.emplace_back(new Sprite());
    // Valid for indices below DERIVED only, since the last element is the sprite and the cast is
    // unchecked.
    auto derived = [&](size_t i) -> UCurve& { return *static_cast<UCurve*>(elements[i].object); };

    derived(0).sourceIndex = 0; // itself
    derived(1).sourceIndex = 2; // 1 -> 2 -> 1
    derived(2).sourceIndex = 1;
    derived(3).sourceIndex = int32_t(DERIVED); // a sprite
    for (size_t i = 4; i + 1 < DERIVED; ++i)
        derived(i).sourceIndex = int32_t(i + 1); // a chain of 96
    // The references are resolved from the front. Element 1 takes 2 while 2 still has no source,
    // and when 2 then asks for 1 it would close the cycle, so the second request is the one
    // refused.
    for (Shared<Element>& element : elements)
        element->updateSubElements(elements);
    EXPECT_FALSE(derived(0).source);
    EXPECT_TRUE(derived(1).source);
    EXPECT_FALSE(derived(2).source);
    EXPECT_FALSE(derived(3).source);
    std::vector<Element*> chain;
    derived(4).collectElements(chain);
    // The chain could be 96 long, from element 4 to 99. The limit is written with the constants,
    // so it moves along with them.
    EXPECT_LE(chain.size(), MAX_COLLECTED_SUB_ELEMENTS + size_t(MAX_REFERENCE_NESTING) + 1);
    // Shared references in a cycle would keep each other alive. Dropping all of them here keeps a
    // failed check above from also upsetting the element count in TearDown.
    for (size_t i = 0; i < DERIVED; ++i)
        derived(i).source = Shared<Curve>();
}

} // namespace
} // namespace tav::test
