// The swept-element record: its layout, the layouts of older files and of files without header,
// and the curve references it resolves.

#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/ElementFactory.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Revoluton.h"
#include "Scene/Elements/SolidTube.h"
#include "Scene/Elements/Tube.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/RecordFixtures.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

// Checks how tubes, solid tubes and revolutions, which sweep a section curve along an axis curve,
// are written to records and read back. Most tests set a SceneVersion, build the record bytes by
// hand with ByteWriter, frame them with a tag and pass them to readSwept. The last test skips the
// records and resolves curve indices against an element list. The fixture compares Element::COUNT
// before and after, so everything a test creates must be gone when its body ends.
class AxisSectionTest : public ::testing::Test {
protected:
    void SetUp() override { elementsAtStart = Element::COUNT; }
    void TearDown() override { EXPECT_EQ(Element::COUNT, elementsAtStart); }

    int elementsAtStart = 0;
};

// The caller owns the result. The cast is unchecked, so the record must carry the tag of a swept
// kind. Expecting the input to be at its end catches a reader that takes too few bytes for the
// version in force.
std::unique_ptr<AxisSection> readSwept(const std::string& record)
{
    RecordFile file(record);
    Element* element = readElement(file.input());
    EXPECT_TRUE(file.input().atEnd());
    return std::unique_ptr<AxisSection>(static_cast<AxisSection*>(element));
}

mat34 scaled(double s)
{
    // The twelve entries run in columns of three, which puts the diagonal at 0, 4 and 8.
    mat34 m;
    m[0] = m[4] = m[8] = s;
    return m;
}

mat34 someTransform()
{
    // One entry off the diagonal and one in the last column are set, so this matrix cannot be
    // confused with any of the implied scalings.
    mat34 m;
    m[9] = 5.0;
    m[1] = 0.5;
    return m;
}

TEST_F(AxisSectionTest, TheRecordHolds128BytesWithTheCurvesAsIndices)
{
    Shared<Curve> axis(new Curve());
    Shared<Curve> section(new Curve());
    Tube tube;
    tube.axis = axis;
    tube.section = section;
    tube.sectionTransform = someTransform();
    const std::string record = savedRecord(tube, ElementIndexMap{{axis.object, 4}, {section.object, 2}});
    // The 128 bytes include the tag and the length itself: 4 + 4 for those, 12 + 4 for the
    // normalisation head, 4 + 4 for the indices and 96 for the matrix.
    const std::string expected =
        ByteWriter().u32(ElementTagTube).i32(128).vec(vec3()).f32(1.0f).i32(4).i32(2).matrix(someTransform()).bytes();
    EXPECT_EQ(record, expected);
    EXPECT_EQ(tube.recordSize(), 128);
}

// Before 20190731 the record has no normalisation head: the axis index comes first.
TEST_F(AxisSectionTest, RecordsBefore20190731StartWithTheAxisIndex)
{
    // The version is not an argument of readSwept, so it has to be set before the record is read.
    SceneVersion version(20190730);
    const auto read = readSwept(framed(ElementTagTube, ByteWriter().i32(3).i32(5).bytes()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->axisIndex, 3);
    EXPECT_EQ(read->sectionIndex, 5);
    EXPECT_EQ(read->normScale, 1.0f);
}

// When stored is set the body carries a matrix and implied is ignored; otherwise implied is the
// matrix the reader has to supply itself.
struct TransformCase {
    uint32_t tag;
    int32_t version;
    bool stored;
    mat34 implied;
};

TEST_F(AxisSectionTest, TheSectionTransformIsStoredOrImpliedByVersionAndKind)
{
    // The rows sit on both sides of version limits. For a revolution the implied scale is 1 at
    // 20161026, 2 a day later, 1 again at 20180605 and 2 from the next day. Tubes store their
    // matrix at 20210108, while a revolution of that version still implies it.
    const TransformCase cases[] = {
        {ElementTagRevoluton, 20161026, false, scaled(1.0)}, {ElementTagRevoluton, 20161027, false, scaled(2.0)},
        {ElementTagRevoluton, 20180605, false, scaled(1.0)}, {ElementTagRevoluton, 20180606, false, scaled(2.0)},
        {ElementTagRevoluton, 20210108, false, scaled(2.0)}, {ElementTagRevoluton, 20210211, true, mat34()},
        {ElementTagTube, 20210107, false, mat34()},          {ElementTagTube, 20210108, true, mat34()},
        {ElementTagSolidTube, 20210108, true, mat34()},      {ElementTagSolidTube, 20190801, false, mat34()},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.version);
        SceneVersion version(c.version);
        ByteWriter body;
        // Without this condition the older rows would have 16 extra bytes in front, and the reader
        // would take them for the indices.
        if (c.version >= 20190731)
            body.vec(vec3()).f32(1.0f);
        body.i32(0).i32(1);
        if (c.stored)
            body.matrix(someTransform());
        const auto read = readSwept(framed(c.tag, body.bytes()));
        ASSERT_TRUE(read);
        EXPECT_EQ(read->sectionTransform, c.stored ? someTransform() : c.implied);
    }
}

// A file without header read with the nested layout holds the two curves as element records.
TEST_F(AxisSectionTest, FilesWithoutHeaderNestTheCurveRecords)
{
    SceneVersion version(0, true);
    // The curve's scale of 3 differs from the tube's 2, which shows that each head reached its own
    // element.
    const std::string curve = framed(ElementTagCurve, ByteWriter().vec(vec3(0, 0, 7)).f32(3.0f).i32(0).i32(0).bytes());
    const std::string tube = ByteWriter().vec(vec3(1, 1, 1)).f32(2.0f).raw(curve).raw(curve).bytes();
    const auto read = readSwept(framed(ElementTagTube, tube));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->normScale, 2.0f);
    ASSERT_TRUE(read->axis && read->section);
    EXPECT_EQ(read->axis->normScale, 3.0f);
    EXPECT_EQ(read->sectionTransform, mat34());
}

TEST_F(AxisSectionTest, OlderRevolutionRecordsStoreTheSectionAsASideCount)
{
    SceneVersion version(0, true);
    const std::string curve = framed(ElementTagCurve, ByteWriter().vec(vec3()).f32(1.0f).i32(0).i32(0).bytes());
    // Only one curve record follows the side count of 6. It becomes the axis, so the section has
    // to be created by the reader.
    const std::string body = ByteWriter().vec(vec3()).f32(1.0f).i32(6).raw(curve).bytes();
    const auto read = readSwept(framed(ElementTagRevolutonOlder, body));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Type(), ElementKindRevoluton);
    EXPECT_TRUE(read->axis);
    EXPECT_TRUE(read->section);
}

// An index where the nested layout expects a record reads as an unknown tag: the attempt stops
// and the reader may retry with the other layout.
TEST_F(AxisSectionTest, AnIndexWhereANestedRecordBelongsStopsTheAttempt)
{
    SceneVersion version(0, true);
    LogLines log;
    const std::string body = ByteWriter().vec(vec3()).f32(1.0f).i32(3).i32(4).bytes();
    // Read directly and not through readSwept, which would demand that the input is used up. The 3
    // stands where the axis record's tag belongs, hence the number in the logged error.
    RecordFile file(framed(ElementTagTube, body));
    std::unique_ptr<Element> element(readElement(file.input()));
    EXPECT_TRUE(elementErrorFlag);
    EXPECT_EQ(log.count("Load element error: 3"), 1);
}

TEST_F(AxisSectionTest, OnlyCurvesBecomeTheAxisAndSection)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    std::vector<Shared<Element>> elements;
    elements.emplace_back(new Tube());
    elements.emplace_back(new Mesh());
    elements.emplace_back(new Curve());
    auto* tube = static_cast<Tube*>(elements[0].object);
    // Index 1 is the mesh, which is refused as an axis and has its index reset to -1. Index 2 is
    // the curve and is accepted.
    tube->axisIndex = 1;
    tube->sectionIndex = 2;
    tube->updateSubElements(elements);
    EXPECT_FALSE(tube->axis);
    EXPECT_EQ(tube->section.object, elements[2].object);
    EXPECT_EQ(tube->axisIndex, -1);
    std::vector<Element*> collected;
    // The tube lists itself first, then its section; the empty axis adds no null entry.
    tube->collectElements(collected);
    EXPECT_EQ(collected, (std::vector<Element*>{tube, elements[2].object}));
    tube->section = Shared<Curve>();
}

} // namespace
} // namespace tav::test
