// The OBJ export of a whole scene and the save dispatch that reaches it.

#include "Scene/File/ObjExport.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/File/SceneFileFixtures.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/SceneFixtures.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/ToolTree/Tool.h"

#include <gtest/gtest.h>

#include <sstream>

namespace tav::test {
namespace {

using ObjExportTest = SceneFileTest;

// Splits an exported file into lines so that the tests can check records by their prefix, whatever
// else stands between them.
struct ObjText {
    std::vector<std::string> lines;

    explicit ObjText(const Bytes& text)
    {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }

    std::vector<std::string> starting(const std::string& prefix) const
    {
        // compare clamps its length to the line, so a line shorter than the prefix, even an empty
        // one, just fails to match.
        std::vector<std::string> found;
        for (const std::string& line : lines)
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(line);
        return found;
    }

    // The vertex lines of object k (from 0), as points.
    std::vector<dvec3> vertices(size_t object) const
    {
        std::vector<dvec3> points;
        size_t objects = 0;
        for (const std::string& line : lines) {
            // Counts the "o " lines met so far. Object 0 therefore owns the lines read while the
            // count is 1, and vertices before the first "o " line belong to no object.
            objects += line.compare(0, 2, "o ") == 0;
            // The space in the prefix keeps out other records that begin with v, such as vn and
            // vt.
            if (objects == object + 1 && line.compare(0, 2, "v ") == 0) {
                std::istringstream fields(line.substr(2));
                dvec3 p;
                fields >> p.x >> p.y >> p.z;
                points.push_back(p);
            }
        }
        return points;
    }
};

void expectNear(const std::vector<dvec3>& actual, const std::vector<dvec3>& expected)
{
    // The sizes must agree before the loop, which indexes both lists by the length of the first.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_NEAR((&actual[i].x)[axis], (&expected[i].x)[axis], 1e-4) << "vertex " << i;
}

// The mesh's positions through the element normalisation, the tool's local matrix and the parent
// matrix, then normalised by the scene's sphere.
std::vector<dvec3> placed(const Mesh& mesh, const Tool& tool, const mat34& parent, const Scene& scene)
{
    std::vector<dvec3> points;
    for (const MeshVertex& v : mesh.verts) {
        // The innermost call runs first: mesh to element space, then the tool's matrix, then the
        // parent's. Swapping them would give other points as soon as a matrix both turns or scales
        // and moves.
        const dvec3 world = mat34TransformPoint(
            parent,
            mat34TransformPoint(tool.localMatrix(), mat34TransformPoint(mesh.normalizationMatrix(1.0f), dvec3(v.pos))));
        points.push_back((world - scene.centre) / scene.radius);
    }
    return points;
}

// One tool sits under a parent without an element and the other directly under the root, so the
// test covers nested matrices as well as a shared mesh. The parent adds its matrix but no object
// of its own.
TEST_F(ObjExportTest, ToolsSharingAMeshAreWrittenOnceEach)
{
    auto scene = newScene();
    // A centre away from the origin and a radius other than 1 make a missing scene normalisation
    // show up in the vertices.
    scene->centre = dvec3(1, 2, 3);
    scene->radius = 4.0;
    Shared<Element> cube(cubeMesh());
    const auto& mesh = static_cast<const Mesh&>(*cube.object);
    Tool* parent = scene->root->addChild(distinctTool(2));
    Tool* first = parent->addChild(distinctTool(4, cube));
    Tool* second = scene->root->addChild(distinctTool(6, cube));
    const std::string file = path("scene.obj");
    ASSERT_TRUE(exportObj(*scene, {scene->root.get()}, file, 0));

    const ObjText text(readFileBytes(file));
    EXPECT_EQ(text.lines.at(0), "# Vandrelis OBJ export");
    EXPECT_EQ(text.starting("# Global: "), std::vector<std::string>{"# Global: 2 objects, 16 vertices, 12 faces"});
    EXPECT_EQ(text.starting("o "), (std::vector<std::string>{"o Object1", "o Object2"}));
    expectNear(text.vertices(0), placed(mesh, *first, parent->localMatrix(), *scene));
    // The second tool hangs from the root, so the identity stands in for a parent matrix.
    expectNear(text.vertices(1), placed(mesh, *second, mat34(), *scene));
    const std::vector<std::string> faces = text.starting("f ");
    ASSERT_EQ(faces.size(), 12u);
    EXPECT_EQ(faces[0], "f 1 3 4 2");
    // The first cube used numbers 1 to 8, so each index of the same face grows by 8: 1 3 4 2
    // becomes 9 11 12 10.
    EXPECT_EQ(faces[6], "f 9 11 12 10") << "the second object's numbers follow the first's vertices";
    // Locals are destroyed in reverse order, so without this the scene would outlive cube, which
    // was declared after it.
    scene.reset();
}

TEST_F(ObjExportTest, AFlippedMaterialTurnsTheFacesRound)
{
    auto scene = newScene();
    Shared<Element> cube(cubeMesh());
    scene->root->addChild(new Tool(cube, mat34(), mat34(), Material()));
    Material flipped;
    flipped.setFlipped(true);
    // Both tools share one mesh and differ only in their material, so the turned faces can come
    // only from the flip.
    scene->root->addChild(new Tool(cube, mat34(), mat34(), flipped));
    ASSERT_TRUE(scene->saveScene(path("flip.obj")));
    const std::vector<std::string> faces = ObjText(readFileBytes(path("flip.obj"))).starting("f ");
    ASSERT_EQ(faces.size(), 12u);
    EXPECT_EQ(faces[0], "f 1 3 4 2");
    // Unflipped, this face would read 9 11 12 10; the flip writes the same four corners backwards.
    EXPECT_EQ(faces[6], "f 10 12 11 9");
    scene.reset();
}

TEST_F(ObjExportTest, SaveDispatchWritesTheBaseNameWithObj)
{
    auto scene = newScene();
    scene->root->addChild(distinctTool(1, Shared<Element>(cubeMesh())));
    scene->root->addChild(distinctTool(3)); // no element: nothing to write
    // Only the part after the last dot counts as the extension: "Scene.v2" survives as the base
    // name, and "Obj" is accepted but written as "obj".
    EXPECT_TRUE(scene->saveScene(path("Scene.v2.Obj")));
    const Bytes text = readFileBytes(path("Scene.v2.obj"));
    EXPECT_NE(text.find("# Global: 1 objects, 8 vertices, 6 faces\n"), std::string::npos);
    EXPECT_FALSE(scene->saveScene(path("scene.txt")));

    LogCapture log;
    // The extension is fine here, but the folder does not exist, so the failure comes from opening
    // the file and has to be logged.
    EXPECT_FALSE(scene->saveScene(path("missing/scene.obj")));
    EXPECT_TRUE(log.contains("Cannot save " + path("missing/scene.obj")));
    scene.reset();
}

// A bone bakes itself: its mesh is written, and what the bake made leaves the scene again.
TEST_F(ObjExportTest, SelfBakingToolsAreWrittenThroughTheirBake)
{
    auto scene = newScene();
    // The clay is built from this cube, which stays alive as the reference for the expected
    // vertices.
    std::unique_ptr<Mesh> cube(cubeMesh());
    Tool* bone = scene->root->addChild(new TypedTool(Tool::TypeBone, Shared<Element>(new Clay(*cube))));
    // Taken before the save, so that a tool left behind by the bake would raise the later count.
    const int tools = Tool::COUNT;
    ASSERT_TRUE(scene->saveScene(path("bone.obj")));
    const ObjText text(readFileBytes(path("bone.obj")));
    EXPECT_EQ(text.starting("# Global: "), std::vector<std::string>{"# Global: 1 objects, 8 vertices, 6 faces"});
    expectNear(text.vertices(0), placed(*cube, *bone, mat34(), *scene));
    EXPECT_EQ(scene->root->children.size(), 1u);
    // Tools held by the history would still be counted, so it is emptied before the comparison.
    History::instance().clear();
    EXPECT_EQ(Tool::COUNT, tools);
    scene.reset();
}

TEST_F(ObjExportTest, AnEmptySceneWritesItsHeaderOnly)
{
    auto scene = newScene();
    ASSERT_TRUE(scene->saveScene(path("empty.obj")));
    // Comparing the whole file also fixes the blank line after the title and the totals line,
    // which is written even when all its counts are zero.
    EXPECT_EQ(readFileBytes(path("empty.obj")), "# Vandrelis OBJ export\n\n# Global: 0 objects, 0 vertices, 0 faces\n");
}

} // namespace
} // namespace tav::test
