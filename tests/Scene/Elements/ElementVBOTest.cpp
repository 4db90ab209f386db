/*
 * Follows the buffers and vertex arrays of a layer through their life: creation, binding, change,
 * rebuild, copy, assignment and destruction. Most tests use a mesh with a fixed layout key, so its
 * array is found under key 1 in vertexArrays, and ask GL itself whether the name is bound or still
 * exists. The current binding is shared through OpenGLManager, so tests set it to 0 between steps
 * to keep an earlier bind from answering for a later one. The remaining tests cover dirty marks,
 * the reset of stroke state and the end of a render.
 */
#include "Scene/Elements/ElementVBO.h"

#include "OpenGL/Device/GL.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "Scene/Base/FrameNumber.h"
#include "Support/ElementDoubles.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

class ElementVBOTest : public ElementCountFixture<GLTest> {
protected:
    void TearDown() override
    {
        // The manager outlives the test's mesh, so the binding is cleared before the next test
        // starts.
        OpenGLManager::instance().setVertexArray(0);
        ElementCountFixture::TearDown();
    }

    static GLint boundVertexArray()
    {
        GLint name = 0;
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &name);
        return name;
    }

    const TRenderState pass{rtSIMPLE};
};

// A layer whose only layout key is given.
class KeyedMesh : public TestMesh {
public:
    // Ignores the pass and the object shader, so a test controls the key by setting the field; 0
    // stands for no layout.
    uint32_t vertexArrayKey(const TRenderState&, bool) const override { return key; }
    uint32_t key = 1;
};

TEST_F(ElementVBOTest, BufferCountsOfTheLayers)
{
    // The least a concrete layer has to override, so the count comes from the base constructor.
    struct PlainLayer : ElementVBO {
        PlainLayer() : ElementVBO(0) {}
        int Type() const override { return ElementKindCurve; }
        Shader* shaderFor(const TRenderState&) override { return nullptr; }
        uint32_t chunkTag() const override { return 0; }
    };
    struct TestCurve : CurveVBO {
        TestCurve() : CurveVBO(0) {}
        int Type() const override { return ElementKindCurve; }
        uint32_t chunkTag() const override { return 0; }
    };
    EXPECT_EQ(PlainLayer().buffers.size(), 1u);
    EXPECT_EQ(TestCurve().buffers.size(), 1u);
    EXPECT_EQ(TestMesh().buffers.size(), 6u);
}

TEST_F(ElementVBOTest, CreatedMeshBuffersAreDirtyWithoutGLNamesUntilCleared)
{
    TestMesh mesh(1);
    mesh.createBuffers();
    ASSERT_EQ(mesh.buffers.size(), 6u);
    for (const Shared<VertexBuffer>& buffer : mesh.buffers) {
        EXPECT_TRUE(buffer->dirty);
        // GL never hands out name 0 for a buffer, so 0 shows that creation made no GL object yet.
        EXPECT_EQ(buffer->id, 0u);
    }
    EXPECT_EQ(mesh.getDataType(), 1);
    EXPECT_TRUE(mesh.isDataType1());
    EXPECT_TRUE(mesh.buffersDirty());
    mesh.setBuffersDirty(false);
    EXPECT_FALSE(mesh.buffersDirty());
    // One dirty buffer out of six is enough to make the whole layer dirty.
    mesh.buffers[4]->dirty = true;
    EXPECT_TRUE(mesh.buffersDirty());
}

TEST_F(ElementVBOTest, BindVertexArrayMakesThenReusesAndMakesAgainAfterDeletion)
{
    KeyedMesh mesh;
    // The result tells what happened: 0 for a newly made array, 1 for one found under the key, -1
    // for key 0.
    EXPECT_EQ(mesh.bindVertexArray(pass, false), 0);
    const GLint first = boundVertexArray();
    EXPECT_NE(first, 0);
    // Unbinding first means the second call has to bind the array again itself for the next check
    // to hold.
    OpenGLManager::instance().setVertexArray(0);

    EXPECT_EQ(mesh.bindVertexArray(pass, false), 1);
    EXPECT_EQ(boundVertexArray(), first);

    mesh.deleteVertexArrays();
    EXPECT_TRUE(mesh.vertexArrays.empty());
    EXPECT_FALSE(glIsVertexArray(GLuint(first)));
    EXPECT_EQ(mesh.bindVertexArray(pass, false), 0);
}

TEST_F(ElementVBOTest, KeyZeroBindsNothing)
{
    KeyedMesh mesh;
    mesh.key = 0;
    const GLint before = boundVertexArray();
    EXPECT_EQ(mesh.bindVertexArray(pass, false), -1);
    EXPECT_TRUE(mesh.vertexArrays.empty());
    EXPECT_EQ(boundVertexArray(), before);
}

TEST_F(ElementVBOTest, ChangedDeletesTheVertexArraysAndRecreatesTheBuffers)
{
    KeyedMesh mesh;
    mesh.bindVertexArray(pass, false);
    const GLuint array = mesh.vertexArrays.at(1);
    OpenGLManager::instance().setVertexArray(0);
    const VertexBuffer* oldBuffer = mesh.buffers[0].object;
    mesh.setBuffersDirty(false);
    // Moves the frame on, so a stamp left from construction cannot equal the current number by
    // chance.
    gFrameNumber += 3;

    mesh.changed(0);
    EXPECT_EQ(mesh.changeStamp, gFrameNumber);
    EXPECT_FALSE(glIsVertexArray(array));
    EXPECT_TRUE(mesh.vertexArrays.empty());
    EXPECT_NE(mesh.buffers[0].object, oldBuffer);
    EXPECT_TRUE(mesh.buffersDirty());
}

TEST_F(ElementVBOTest, RebuildDeletesTheVertexArraysOnlyWhenBuffersWereDirty)
{
    KeyedMesh mesh;
    mesh.setBuffersDirty(false);
    mesh.bindVertexArray(pass, false);
    OpenGLManager::instance().setVertexArray(0);
    // Returns true although nothing was dirty, so the result does not tell whether arrays were
    // dropped.
    EXPECT_TRUE(mesh.rebuildIfNeeded());
    EXPECT_EQ(mesh.vertexArrays.size(), 1u);

    mesh.invalidate();
    EXPECT_TRUE(mesh.rebuildIfNeeded());
    EXPECT_TRUE(mesh.vertexArrays.empty());
}

TEST_F(ElementVBOTest, InvalidateEndsTheStrokeStateAndRestoresASwitchedDataType)
{
    TestMesh mesh(1);
    mesh.setBuffersDirty(false);
    mesh.deforming = true;
    mesh.paintSteps = 2;
    mesh.restartPositions = true;
    mesh.paintFromStart = true;
    mesh.paintSwitchedType = true;
    // With the flag set, invalidate takes the data type back from savedDataType, here from 1 to 2.
    mesh.savedDataType = 2;
    gFrameNumber += 1;

    mesh.invalidate();
    EXPECT_FALSE(mesh.deforming);
    EXPECT_EQ(mesh.paintSteps, 0);
    EXPECT_FALSE(mesh.restartPositions);
    EXPECT_FALSE(mesh.paintFromStart);
    EXPECT_FALSE(mesh.paintSwitchedType);
    EXPECT_EQ(mesh.dataType, 2);
    EXPECT_TRUE(mesh.buffersDirty());
    EXPECT_EQ(mesh.changeStamp, gFrameNumber);

    // The first invalidate cleared the flag, so this saved value must be ignored and the type
    // stays 2.
    mesh.savedDataType = 0;
    mesh.invalidate();
    EXPECT_EQ(mesh.dataType, 2) << "no switch to undo";
}

TEST_F(ElementVBOTest, CopySharesBuffersButNotTheSourcesVertexArrays)
{
    KeyedMesh source;
    source.bindVertexArray(pass, false);
    OpenGLManager::instance().setVertexArray(0);
    const GLuint array = source.vertexArrays.at(1);

    auto copy = std::make_unique<KeyedMesh>(source);
    EXPECT_NE(copy->id, source.id);
    EXPECT_TRUE(copy->vertexArrays.empty());
    EXPECT_EQ(copy->buffers[0].object, source.buffers[0].object);
    // Gives the copy buffers of its own, so it no longer writes to those it shared with the
    // source.
    copy->copyNormalization(source);
    EXPECT_NE(copy->buffers[0].object, source.buffers[0].object);
    // A copy that had taken over the array names would delete the source's array here.
    copy.reset();

    EXPECT_TRUE(glIsVertexArray(array)) << "destroying the copy took the source's vertex array";
    EXPECT_EQ(source.bindVertexArray(pass, false), 1);
}

TEST_F(ElementVBOTest, AssignmentDropsTheTargetsOwnVertexArrays)
{
    KeyedMesh source, target;
    target.bindVertexArray(pass, false);
    OpenGLManager::instance().setVertexArray(0);
    const GLuint targetArray = target.vertexArrays.at(1);

    // The target must delete its own array: the name would otherwise be lost, and the layout would
    // still point at buffers the target no longer holds.
    target = source;
    EXPECT_TRUE(target.vertexArrays.empty());
    EXPECT_FALSE(glIsVertexArray(targetArray));
    EXPECT_EQ(target.buffers[0].object, source.buffers[0].object);
}

TEST_F(ElementVBOTest, DestructionDeletesTheVertexArrays)
{
    // Kept outside the inner scope so the name can be queried after the mesh is destroyed.
    GLuint array = 0;
    {
        KeyedMesh mesh;
        mesh.bindVertexArray(pass, false);
        OpenGLManager::instance().setVertexArray(0);
        array = mesh.vertexArrays.at(1);
    }
    EXPECT_FALSE(glIsVertexArray(array));
}

TEST_F(ElementVBOTest, EndRenderClearsArraysReady)
{
    TestMesh mesh;
    mesh.arraysReady = true;
    ASSERT_TRUE(mesh.beginRender(pass, false));
    mesh.endRender(pass, false);
    EXPECT_FALSE(mesh.arraysReady);
}

} // namespace
} // namespace tav::test
