/*
 * Checks a vertex buffer's life in GL: no name before the first upload, data sent only while the
 * dirty flag is set, and the name deleted with the object. The helpers ask GL itself for the size
 * and contents, so the results do not rest on the object's own fields.
 */
#include "OpenGL/Device/VertexBuffer.h"

#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <array>

namespace tav {
namespace {

GLint storeSize(GLuint buffer)
{
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return size;
}

// The buffer must hold at least 12 bytes, or GL refuses the read and the zeros stay.
std::array<float, 3> firstFloats(GLuint buffer)
{
    std::array<float, 3> values{};
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof(values), values.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return values;
}

class VertexBufferTest : public test::GLTest {};

TEST_F(VertexBufferTest, UploadCreatesTheBufferAndSendsOnlyWhileDirty)
{
    VertexBuffer buffer;
    EXPECT_EQ(buffer.id, 0u);
    EXPECT_TRUE(buffer.dirty);

    const std::array<float, 3> first = {1, 2, 3};
    buffer.upload(first.data(), sizeof(first));
    EXPECT_NE(buffer.id, 0u);
    EXPECT_FALSE(buffer.dirty);
    EXPECT_EQ(buffer.size, int(sizeof(first)));
    EXPECT_EQ(firstFloats(buffer.id), first);

    const std::array<float, 3> ignored = {7, 8, 9};
    // The flag is clear after the first upload, so this call must leave the contents alone.
    buffer.upload(ignored.data(), sizeof(ignored));
    EXPECT_EQ(firstFloats(buffer.id), first);

    const std::array<float, 6> larger = {4, 5, 6, 0, 0, 0};
    // The caller sets the flag when its data changes. The new data is 24 bytes against 12, so the
    // store has to grow too.
    buffer.dirty = true;
    buffer.upload(larger.data(), sizeof(larger));
    EXPECT_EQ(buffer.size, int(sizeof(larger)));
    EXPECT_EQ(storeSize(buffer.id), GLint(sizeof(larger)));
    EXPECT_EQ(firstFloats(buffer.id), (std::array<float, 3>{4, 5, 6}));
}

TEST_F(VertexBufferTest, DestructionDeletesTheBuffer)
{
    GLuint name = 0;
    {
        VertexBuffer buffer;
        const float value = 1.0f;
        buffer.upload(&value, sizeof(value));
        name = buffer.id;
        // GL reports a generated name as a buffer only once it has been bound, which the upload
        // did.
        EXPECT_TRUE(glIsBuffer(name));
    }
    EXPECT_FALSE(glIsBuffer(name));
}

} // namespace
} // namespace tav
