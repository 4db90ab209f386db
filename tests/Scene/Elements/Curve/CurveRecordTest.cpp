// The framing of the curve records: the normalisation head of a curve in every layout and the
// generating-curve reference of a derived curve.

#include "Scene/Elements/Curve/Curve.h"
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

class CurveRecordTest : public ::testing::Test {
protected:
    void SetUp() override { elementsAtStart = Element::COUNT; }
    void TearDown() override { EXPECT_EQ(Element::COUNT, elementsAtStart); }

    int elementsAtStart = 0;
};

std::unique_ptr<Element> readOne(const std::string& record)
{
    RecordFile file(record);
    return std::unique_ptr<Element>(readElement(file.input()));
}

TEST_F(CurveRecordTest, AnEmptyCurveWrites34Bytes)
{
    Curve curve;
    curve.normScale = 2.0f;
    const std::string record = savedRecord(curve);
    EXPECT_EQ(record.size(), 34u);
    EXPECT_EQ(curve.recordSize(), 34);
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    const auto read = readOne(record);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->normScale, 2.0f);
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
    const std::string record = savedRecord(derived, ElementIndexMap{{&derived, 0}, {source.object, 1}});
    EXPECT_EQ(record, ByteWriter().u32(ElementTagUCurve).i32(16).f32(0.5f).i32(1).bytes());

    std::vector<Shared<Element>> elements;
    elements.emplace_back(readOne(record).release());
    elements.emplace_back(readOne(savedRecord(*source)).release());
    ASSERT_TRUE(elements[0] && elements[1]);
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
    auto derived = [&](size_t i) -> UCurve& { return *static_cast<UCurve*>(elements[i].object); };

    derived(0).sourceIndex = 0; // itself
    derived(1).sourceIndex = 2; // 1 -> 2 -> 1
    derived(2).sourceIndex = 1;
    derived(3).sourceIndex = int32_t(DERIVED); // a sprite
    for (size_t i = 4; i + 1 < DERIVED; ++i)
        derived(i).sourceIndex = int32_t(i + 1); // a chain of 96
    for (Shared<Element>& element : elements)
        element->updateSubElements(elements);
    EXPECT_FALSE(derived(0).source);
    EXPECT_TRUE(derived(1).source);
    EXPECT_FALSE(derived(2).source);
    EXPECT_FALSE(derived(3).source);
    std::vector<Element*> chain;
    derived(4).collectElements(chain);
    EXPECT_LE(chain.size(), MAX_COLLECTED_SUB_ELEMENTS + size_t(MAX_REFERENCE_NESTING) + 1);
    for (size_t i = 0; i < DERIVED; ++i)
        derived(i).source = Shared<Curve>();
}

} // namespace
} // namespace tav::test
