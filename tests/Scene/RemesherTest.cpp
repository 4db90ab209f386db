// The remesher bridge, run against small fake remeshers that the tests write: one that succeeds,
// one that fails, one that crashes, one that leaves nothing, one that never ends, all kept where
// spaces and quotes in the paths would break a command line.

#include "Scene/Remesher.h"

#include "DataFolder.h"
#include "Scene/Base/Settings.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/RecordFixtures.h"
#include "Scene/SceneFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <fstream>
#include <sstream>

namespace tav::test {
namespace {

// A closed solid of four triangles: each edge is used by two faces in opposite directions. Its 4
// faces cannot be confused with the 6 of the cube that goes in.
const char* const TETRAHEDRON_OBJ = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\nf 1 3 2\nf 1 2 4\nf 1 4 3\nf 2 3 4\n";

class RemesherTest : public SceneTest {
protected:
    void SetUp() override
    {
        SceneTest::SetUp();
        // Both settings are globals of the program, so they are kept here and put back in the
        // tear-down; otherwise later tests would inherit paths into a deleted folder.
        savedFolder = dataFolder;
        savedProgram = instantMeshesPath;
        const QString base = temporary.path() + "/data \"folder\" with 'quotes'";
        QDir().mkpath(base);
        QDir().mkpath(base + "/programs; rm -rf");
        dataFolder = base.toStdString() + "/";
        programs = base.toStdString() + "/programs; rm -rf/";
        std::ofstream(programs + "result.obj") << TETRAHEDRON_OBJ;
    }

    void TearDown() override
    {
        dataFolder = savedFolder;
        instantMeshesPath = savedProgram;
        SceneTest::TearDown();
    }

    // A fake remesher running the shell script body; its arguments go to "arguments.txt" beside it.
    void useRemesher(const std::string& body)
    {
        instantMeshesPath = programs + "Instant Meshes \"fake\"";
        // printf repeats its format for each argument, so every argument takes its own line and a
        // path split at a space would show as several. The stream is a temporary, closed at the
        // end of the statement, so the script is complete before it runs.
        std::ofstream(instantMeshesPath) << "#!/bin/sh\n"
                                         << "printf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments.txt\"\n"
                                         << body << "\n";
        QFile::setPermissions(QString::fromStdString(instantMeshesPath),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    std::string arguments() const
    {
        std::ifstream in(programs + "arguments.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string input() const { return dataFolder + "vandrelis_in.obj"; }
    std::string output() const { return dataFolder + "vandrelis_out.obj"; }

    // A tool carrying a cube read from an OBJ text, normalised like a mesh in the scene.
    Tool* cubeTool()
    {
        const std::string file = dataFolder + "cube.obj";
        std::ofstream(file) << "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                               "f 1 4 3 2\nf 5 6 7 8\nf 1 2 6 5\nf 2 3 7 6\nf 3 4 8 7\nf 4 1 5 8\n";
        auto* mesh = new Mesh(0);
        EXPECT_TRUE(mesh->readObj(file, false));
        // An OBJ file carries neither value, so a result that has them must have taken them from
        // this tool's mesh. They are set after the read so that reading cannot replace them.
        mesh->normOffset = vec3(0.5f, 0.25f, 1.0f);
        mesh->normScale = 3.0f;
        return addToRoot(Shared<Element>(mesh));
    }

    QTemporaryDir temporary;
    std::string savedFolder;
    std::string savedProgram;
    std::string programs;
};

TEST_F(RemesherTest, TheBatchRunReadsTheResultBack)
{
    // The batch arguments are -b, -o, output, input, so $3 is the output path.
    useRemesher("cp \"$(dirname \"$0\")/result.obj\" \"$3\"");
    Tool* tool = cubeTool();
    // The caller owns the returned mesh; it must be freed before the tear-down compares the
    // element count.
    std::unique_ptr<Mesh> result(remeshWithInstantMeshes(tool, true));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->check(), "");
    EXPECT_EQ(result->getDataType(), 0);
    EXPECT_EQ(result->faces.size(), 4u);
    EXPECT_EQ(result->normOffset, vec3(0.5f, 0.25f, 1.0f));
    EXPECT_EQ(result->normScale, 3.0f);
    EXPECT_EQ(arguments(), "-b\n-o\n" + output() + "\n" + input() + "\n") << "every path reaches it whole";
    EXPECT_EQ(static_cast<Mesh*>(tool->element())->faces.size(), 6u) << "the tool keeps its mesh";
}

TEST_F(RemesherTest, TheManualRunOpensTheInput)
{
    // The input is the sole argument here, so the script finds the output's folder from $1.
    useRemesher("cp \"$(dirname \"$0\")/result.obj\" \"$(dirname \"$1\")/vandrelis_out.obj\"");
    std::unique_ptr<Mesh> result(remeshWithInstantMeshes(cubeTool(), false));
    ASSERT_TRUE(result);
    EXPECT_EQ(arguments(), input() + "\n");
    std::ifstream written(input());
    std::string header;
    std::getline(written, header);
    EXPECT_EQ(header, "# Tarvisel OBJ export");
}

TEST_F(RemesherTest, AFailingRemesherLeavesNothing)
{
    struct Case {
        std::string body;
        std::string message;
    };
    // An exit code and a death by signal give the same message; the shell sends the signal to
    // itself through $$.
    const std::vector<Case> cases = {
        {"exit 1", "Instant Meshes finished with error."},
        {"kill -SEGV $$", "Instant Meshes finished with error."},
        {"exit 0", "Cannot find output from Instant Meshes."},
        {"echo 'not an obj' > \"$3\"", "Cannot import non-manifold mesh."},
    };
    for (const Case& c : cases) {
        useRemesher(c.body);
        // The case that exits with 0 and writes nothing must still report a missing output, so the
        // bridge has to remove this file before it starts the program.
        std::ofstream(output()) << TETRAHEDRON_OBJ; // an earlier run's output
        LogLines log;
        EXPECT_EQ(remeshWithInstantMeshes(cubeTool(), true), nullptr) << c.body;
        EXPECT_EQ(log.count(c.message), 1) << c.body;
    }

    // A program that cannot be started is reported like one that fails.
    instantMeshesPath = programs + "missing";
    LogLines log;
    EXPECT_EQ(remeshWithInstantMeshes(cubeTool(), true), nullptr);
    EXPECT_EQ(log.count("Instant Meshes finished with error."), 1);
}

TEST_F(RemesherTest, ARemesherThatNeverEndsIsStopped)
{
    // exec puts sleep in the shell's place, so stopping the process leaves no sleep behind. With a
    // limit of 300 the call must return within 20 seconds, long before the 60 are over.
    useRemesher("exec sleep 60");
    LogLines log;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(remeshWithInstantMeshes(cubeTool(), true, 300), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    ASSERT_EQ(log.texts().size(), 1u);
    EXPECT_NE(log.texts()[0].find("did not finish"), std::string::npos);
}

TEST_F(RemesherTest, AnElementThatIsNoMeshIsRemeshedThroughItsMesh)
{
    useRemesher("cp \"$(dirname \"$0\")/result.obj\" \"$3\"");
    auto* clay = new Clay();
    std::ofstream(dataFolder + "clay.obj") << TETRAHEDRON_OBJ;
    ASSERT_TRUE(clay->readObj(dataFolder + "clay.obj", false));
    Tool* tool = addToRoot(Shared<Element>(clay));
    // Counted with the clay already alive, so the result alone may raise it: a temporary mesh left
    // behind would give elements + 2.
    const int elements = Element::COUNT;
    std::unique_ptr<Mesh> result(remeshWithInstantMeshes(tool, true));
    ASSERT_TRUE(result);
    EXPECT_EQ(Element::COUNT, elements + 1) << "the clay's temporary mesh is gone";
    EXPECT_EQ(clay->faces.size(), 4u);

    // A curve, a tool without an element and a null tool have no mesh to offer, and the answer is
    // null for each.
    EXPECT_EQ(remeshWithInstantMeshes(addToRoot(elementOfKind(ElementKindCurve)), true), nullptr);
    EXPECT_EQ(remeshWithInstantMeshes(addToRoot(), true), nullptr);
    EXPECT_EQ(remeshWithInstantMeshes(nullptr, true), nullptr);
}

} // namespace
} // namespace tav::test
