/*
 * Feeds records to readElement and checks what it builds, how far it moves the stream and what it
 * leaves in the shared flags, the discard count and the log. Good records come from saving a
 * default element, sometimes with the tag swapped; damaged, obsolete and unknown ones are put
 * together from bytes. Tests that go on reading after a null result check that the stream stands
 * exactly at the next record.
 */
#include "Scene/Elements/ElementFactory.h"

#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/Curve/UCurve.h"
#include "Scene/Elements/Decal.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Cloth/Cloth.h"
#include "Scene/Elements/Mesh/Cloth/SimCloth.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Revoluton.h"
#include "Scene/Elements/SolidTube.h"
#include "Scene/Elements/Sprite.h"
#include "Scene/Elements/Tube.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/RecordFixtures.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tav::test {
namespace {

class ElementFactoryTest : public ::testing::Test {
protected:
    void SetUp() override { elementsAtStart = Element::COUNT; }
    // Whatever a test builds must be gone when its body ends, so an element left behind by a
    // discarded record fails here.
    void TearDown() override { EXPECT_EQ(Element::COUNT, elementsAtStart); }

    // The saved record of a default element of the kind, under another tag when one is given.
    template <class Kind>
    static std::string recordOf(uint32_t tag = 0)
    {
        Kind element;
        std::string record = savedRecord(element);
        // The tag is the first four bytes, so swapping them changes what the factory sees while
        // size and body stay as saved. Zero keeps the saved tag.
        if (tag)
            record.replace(0, 4, ByteWriter().u32(tag).bytes());
        return record;
    }

    SceneVersion version{CURRENT_SCENE_FILE_VERSION};
    int elementsAtStart = 0;
};

struct TagCase {
    uint32_t tag;
    // Called inside the loop, so a record is saved when its own case runs.
    std::function<std::string()> record;
    int kind;
};

TEST_F(ElementFactoryTest, EveryRecognisedTagBuildsItsKind)
{
    // The last two cases carry text that is no saved curve, yet an element of kind 5 is expected
    // from them.
    const TagCase cases[] = {
        {ElementTagMesh, [] { return recordOf<Mesh>(); }, 1},
        {ElementTagClay, [] { return recordOf<Clay>(); }, 3},
        {ElementTagCloth, [] { return recordOf<Cloth>(); }, 4},
        {ElementTagCurve, [] { return recordOf<Curve>(); }, 5},
        {ElementTagCurveOlder, [] { return recordOf<Curve>(ElementTagCurveOlder); }, 5},
        {ElementTagUCurve, [] { return recordOf<UCurve>(); }, 6},
        {ElementTagRevoluton, [] { return recordOf<Revoluton>(); }, 7},
        {ElementTagRevolutonOlder, [] { return recordOf<Revoluton>(ElementTagRevolutonOlder); }, 7},
        {ElementTagTube, [] { return recordOf<Tube>(); }, 8},
        {ElementTagTubeOlder, [] { return recordOf<Tube>(ElementTagTubeOlder); }, 8},
        {ElementTagSolidTube, [] { return recordOf<SolidTube>(); }, 9},
        {ElementTagSprite, [] { return recordOf<Sprite>(); }, 11},
        {ElementTagSpriteOlder, [] { return recordOf<Sprite>(ElementTagSpriteOlder); }, 11},
        {ElementTagDecal, [] { return recordOf<Decal>(); }, 13},
        {ElementTagSimCloth, [] { return recordOf<SimCloth>(); }, 17},
        {ElementTagObsoleteCurve, [] { return framed(ElementTagObsoleteCurve, "any body"); }, 5},
        {ElementTagObsoleteTube, [] { return framed(ElementTagObsoleteTube, "any body"); }, 5},
    };
    for (const TagCase& c : cases) {
        SCOPED_TRACE(c.tag);
        const std::string record = c.record();
        // The tail shows a read that goes too far: the position must stop at the record's size,
        // not at the end of the file.
        RecordFile file(record + "tail");
        std::unique_ptr<Element> element(readElement(file.input()));
        ASSERT_TRUE(element);
        EXPECT_EQ(element->Type(), c.kind);
        EXPECT_FALSE(elementErrorFlag);
        // The older tag must set the flag and the others must clear it. The tube case that follows
        // it fails if the flag is left standing.
        EXPECT_EQ(olderRevolutionRecordFlag, c.tag == ElementTagRevolutonOlder);
        EXPECT_EQ(file.input().position(), int64_t(record.size()));
    }
}

TEST_F(ElementFactoryTest, SplinesAreStoredAsTheCurvesTheyReadBackAs)
{
    // The older curve tag is accepted on reading, but saving must write the current one.
    EXPECT_EQ(recordOf<Curve>().substr(0, 4), ByteWriter().u32(ElementTagCurve).bytes());
    EXPECT_EQ(recordOf<UCurve>().substr(0, 4), ByteWriter().u32(ElementTagUCurve).bytes());
}

TEST_F(ElementFactoryTest, ObsoleteRecordsAreSkippedByTheirSize)
{
    for (uint32_t tag : {0xE0000007u, 0xE0000008u, 0xE1000001u, 0xE1200002u, 0xEEEEEEEEu}) {
        SCOPED_TRACE(tag);
        // The mesh behind the obsolete record proves that the skip ends exactly on the next tag.
        // Null without the error flag means that reading can go on.
        RecordFile file(framed(tag, "twelve bytes") + recordOf<Mesh>());
        EXPECT_EQ(readElement(file.input()), nullptr);
        EXPECT_FALSE(elementErrorFlag);
        std::unique_ptr<Element> next(readElement(file.input()));
        ASSERT_TRUE(next);
        EXPECT_EQ(next->Type(), ElementKindMesh);
    }
}

TEST_F(ElementFactoryTest, AnUnknownTagIsReportedAndStopsTheChunk)
{
    LogLines log;
    RecordFile file(framed(0xE0000010u, "body"));
    EXPECT_EQ(readElement(file.input()), nullptr);
    EXPECT_TRUE(elementErrorFlag);
    // The stream stays just after the four tag bytes, with size and body unread. The log prints
    // the tag as a signed number: 0xE0000010 - 2^32 = -536870896.
    EXPECT_EQ(file.input().position(), 4);
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Load element error: -536870896"});
}

TEST_F(ElementFactoryTest, TheQuietFlagDropsOneReportOnly)
{
    LogLines log;
    // Quiet is used up by the first report, so the second unknown tag is logged again.
    Communicate::instance().setQuiet();
    RecordFile first(framed(0xE0000010u, ""));
    RecordFile second(framed(0xE0000010u, ""));
    EXPECT_EQ(readElement(first.input()), nullptr);
    EXPECT_TRUE(log.texts().empty());
    EXPECT_EQ(readElement(second.input()), nullptr);
    EXPECT_EQ(log.texts().size(), 1u);
}

TEST_F(ElementFactoryTest, TheEndOfTheStreamRightAfterATagGivesNothing)
{
    LogLines log;
    // With no size after the tag this is taken as the end of the data, not as damage: no error, no
    // log line and no discard.
    RecordFile file(ByteWriter().u32(ElementTagMesh).bytes());
    EXPECT_EQ(readElement(file.input()), nullptr);
    EXPECT_FALSE(elementErrorFlag);
    EXPECT_TRUE(log.texts().empty());
    EXPECT_EQ(discardedElementCount, 0);
}

// Before 20170421 the size field holds the body length alone.
TEST_F(ElementFactoryTest, SizesCountTheirHeaderFrom20170421)
{
    const std::string body = "0123456789";
    // For the same ten bytes the older record stores 10 and the newer 18, which adds 8 for tag and
    // size. Read by the newer rule, the older one would stop 8 bytes early.
    const std::string older = ByteWriter().u32(0xEEEEEEEEu).i32(int32_t(body.size())).raw(body).bytes();
    const std::string newer = framed(0xEEEEEEEEu, body);
    EXPECT_EQ(newer.size(), older.size());
    {
        SceneVersion v(20170420);
        RecordFile file(older);
        readElement(file.input());
        EXPECT_TRUE(file.input().atEnd());
    }
    {
        SceneVersion v(20170421);
        RecordFile file(newer);
        readElement(file.input());
        EXPECT_TRUE(file.input().atEnd());
    }
}

// A record whose size the data cannot hold, or whose kind finds it unusable, is discarded and
// counted; the factory goes on after it.
TEST_F(ElementFactoryTest, DamagedRecordsAreDiscardedAndCounted)
{
    const std::string badDataType = [] {
        std::string record = recordOf<Mesh>();
        // This byte lies past the 8-byte header, so tag and size stay valid and the damage shows
        // up when the mesh itself is read.
        record[24] = 7;
        return record;
    }();
    // Keeps the whole header and 12 bytes of body, less than the size field promises.
    const std::string cutShort = recordOf<Mesh>().substr(0, 20);
    const std::string negativeSize = ByteWriter().u32(ElementTagMesh).i32(-100).bytes();
    for (const std::string& record : {badDataType, cutShort, negativeSize}) {
        SCOPED_TRACE(record.size());
        // The count adds up over reads, so it starts from zero for each record.
        discardedElementCount = 0;
        RecordFile file(record);
        EXPECT_EQ(readElement(file.input()), nullptr);
        EXPECT_EQ(discardedElementCount, 1);
        // The stream must stay usable, or the records after a damaged one would be lost.
        EXPECT_FALSE(file.input().failed());
    }
}

} // namespace
} // namespace tav::test
