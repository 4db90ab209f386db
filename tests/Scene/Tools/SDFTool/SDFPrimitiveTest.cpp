// The stored SDF primitive: fields by file version and the conversions of older forms.

#include "Scene/RecordFixtures.h"

#include "Scene/File/Records/SceneStream.h"
#include "Scene/Tools/SDFTool/SDFPrimitive.h"

#include <gtest/gtest.h>

namespace tav::test {
namespace {

// Parses the bytes under the file version the caller has set, so a SceneVersion must be alive
// before the call. Reading must use up every byte: a field too many or too few for that version
// fails here, before the caller looks at values.
SDFPrimitive readPrimitive(const std::string& bytes)
{
    RecordFile file(bytes);
    SDFPrimitive primitive;
    primitive.read(file.input());
    EXPECT_TRUE(file.input().atEnd());
    EXPECT_FALSE(file.input().failed());
    return primitive;
}

TEST(SDFPrimitiveTest, TheCurrentFormIs167BytesAndComesBack)
{
    // The same version governs both the write and the read back; it must outlive both.
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    SDFPrimitive primitive;
    primitive.dims = vec3(1, 2, 3);
    primitive.shape = SDFPrimitive::BEZIER_SHAPE;
    // In memory this operation is 4, while the file uses its own numbering, which the byte check
    // below relies on.
    primitive.operation = 4;
    primitive.priority = 5;
    primitive.bezier[1] = vec4(9, 8, 7, 6);
    std::ostringstream out;
    primitive.write(out);
    EXPECT_EQ(out.str().size(), 167u);
    EXPECT_EQ(uint8_t(out.str()[29]), 2); // "Sub" is stored as file code 2
    const SDFPrimitive read = readPrimitive(out.str());
    EXPECT_EQ(read.dims, primitive.dims);
    EXPECT_EQ(read.operation, 4);
    EXPECT_EQ(read.priority, 5);
    EXPECT_EQ(read.bezier[1], primitive.bezier[1]);
}

// Files before 20230302 store the dimensions, three floats and four bytes only; a torus of such a
// file is closed.
TEST(SDFPrimitiveTest, TheOldestFormKeepsTheDefaultsOfTheRest)
{
    // One day before the version that adds a fourth float, so the record is 12 + 12 + 4 = 28
    // bytes.
    SceneVersion version(20230301);
    const std::string bytes =
        ByteWriter().vec(vec3(1, 0.5f, 90)).f32(0.1f).f32(0.2f).f32(0.3f).u8(4).u8(7).u8(0).u8(1).bytes();
    const SDFPrimitive read = readPrimitive(bytes);
    EXPECT_EQ(read.shape, 4);
    // The stored angle of 90 is replaced by 360.
    EXPECT_EQ(read.dims, vec3(1, 0.5f, 360));
    // The third float fills only the first falloff component; the second, like the array fields
    // below, keeps its default.
    EXPECT_EQ(read.falloff, vec2(0.3f, 0.0f));
    EXPECT_EQ(read.operation, 2); // file code 7 is "Avoid"
    EXPECT_EQ(read.arrayStep, vec3(2, 2, 2));
    EXPECT_EQ(read.arrayAngle, 6.2831855f);
}

// Shape 6 stores one radius and a length, (0.5, 2). On reading it becomes shape 7, which has a
// radius per end, so 0.5 is doubled up and the length moves to z.
TEST(SDFPrimitiveTest, LegacyCapsulesBecomeCapsules)
{
    SceneVersion version(20230302);
    const std::string bytes =
        ByteWriter().vec(vec3(0.5f, 2, 0)).f32(0).f32(0).f32(0).f32(0).u8(6).u8(1).u8(0).u8(0).bytes();
    const SDFPrimitive read = readPrimitive(bytes);
    EXPECT_EQ(read.shape, 7);
    EXPECT_EQ(read.dims, vec3(0.5f, 0.5f, 2));
}

TEST(SDFPrimitiveTest, UnknownOperationCodesBecomeNoOperation)
{
    SceneVersion version(CURRENT_SCENE_FILE_VERSION);
    SDFPrimitive primitive;
    std::ostringstream out;
    primitive.write(out);
    std::string bytes = out.str();
    // Byte 29 is the operation's file code. 200 matches none, and the reader must fall back to 0
    // without failing or losing its place.
    bytes[29] = char(200);
    EXPECT_EQ(readPrimitive(bytes).operation, 0);
}

} // namespace
} // namespace tav::test
