// Importing a file as a new scene object by its extension.

#include "Scene/File/ImportFile.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/ToolTree/Tool.h"

#include <gtest/gtest.h>

#include <memory>

namespace tav::test {
namespace {

using ImportFileTest = SceneFileTest;

// OBJ vertex numbers run through the whole file, so the faces of b start at 4, after the three
// vertices of a. Object a has one triangle and b has two, which lets a test tell them apart.
const char* const TWO_OBJECTS = "o a\n"
                                "v 0 0 0\nv 2 0 0\nv 0 1 0\nf 1 2 3\n"
                                "o b\n"
                                "v 0 0 4\nv 2 0 4\nv 0 1 4\nv 1 1 4\nf 4 5 6\nf 5 7 6\n";

void expectImportedMaterial(const Tool& tool)
{
    EXPECT_EQ(tool.material.value, 1.0f);
    EXPECT_EQ(tool.material.flags, 0x740u);
}

// The longest side of the box, 4 along z, gives the scale 1/4, and the box centre (1, 0.5, 2)
// times -1/4 gives the offset (-0.25, -0.125, -0.5). The upper-case extension must be recognised
// too.
TEST_F(ImportFileTest, SeveralObjectsBecomeAGroupInTheUnitBox)
{
    writeFileBytes(path("two.OBJ"), TWO_OBJECTS);
    std::unique_ptr<Tool> group(importFile(path("two.OBJ")));
    ASSERT_TRUE(group);
    EXPECT_EQ(group->element(), nullptr);
    ASSERT_EQ(group->children.size(), 2u);
    expectImportedMaterial(*group);
    // The box runs from (0, 0, 0) to (2, 1, 4): scaled by 1/4 and centred.
    EXPECT_EQ(group->transform, diagonalTransform(0.25, dvec3(-0.25, -0.125, -0.5)));
    EXPECT_EQ(group->pivot, mat34());
    for (Tool* child : group->children) {
        const auto* mesh = static_cast<const Mesh*>(child->element());
        ASSERT_TRUE(mesh);
        EXPECT_EQ(mesh->check(), "");
        EXPECT_EQ(child->transform, mat34());
        // The pivot undoes the mesh's own normalisation, so both objects keep their places
        // relative to each other under the group's single transform.
        EXPECT_EQ(child->pivot, mesh->denormalizationMatrix());
        expectImportedMaterial(*child);
    }
    // Two faces here mean the second child is b, so the children follow the file's order.
    EXPECT_EQ(static_cast<const Mesh*>(group->children[1]->element())->faces.size(), 2u);
}

TEST_F(ImportFileTest, OneObjectBecomesAToolAtTheOrigin)
{
    writeFileBytes(path("one.obj"), "v 0 0 0\nv 2 0 0\nv 0 1 0\nf 1 2 3\n");
    std::unique_ptr<Tool> tool(importFile(path("one.obj")));
    ASSERT_TRUE(tool);
    ASSERT_TRUE(tool->element());
    EXPECT_EQ(tool->element()->Type(), ElementKindMesh);
    EXPECT_EQ(tool->transform, mat34());
    // Unlike a child of a group, a lone object gets no denormalising pivot, so its position and
    // size in the file are not carried over.
    EXPECT_EQ(tool->pivot, mat34());
    expectImportedMaterial(*tool);
}

TEST_F(ImportFileTest, NothingToImportGivesNull)
{
    writeFileBytes(path("points.obj"), "v 0 0 0\nv 1 0 0\nv 0 1 0\n");
    // This text would import as a mesh under an .obj name, so only the extension can turn it away.
    writeFileBytes(path("notes.txt"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    writeFileBytes(path("noextension"), "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    LogCapture log;
    EXPECT_EQ(importFile(path("points.obj")), nullptr);
    EXPECT_EQ(log.levelOf("No mesh to import in points.obj"), 2);
    EXPECT_EQ(importFile(path("missing.obj")), nullptr);
    EXPECT_EQ(importFile(path("notes.txt")), nullptr);
    EXPECT_EQ(importFile(path("noextension")), nullptr);
    EXPECT_EQ(importFile(folder.path().toStdString()), nullptr);
}

} // namespace
} // namespace tav::test
