// OBJ files of single meshes: the text the writer makes, what the readers make of text written by
// other programs (every face-part form, relative numbers, repeated corners, several objects,
// normal numbers), damaged and hostile files, a round trip, and a real-sized sphere.

#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Mesh/Obj/ObjReader.h"
#include "Scene/RecordFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <fstream>
#include <random>
#include <sstream>

namespace tav::test {
namespace {

// Files of this process cannot grow past the limit while it lives (writes fail instead).
class FileSizeLimit {
public:
    // The default action of SIGXFSZ ends the process. While it is ignored, a write past the limit
    // returns an error instead, which is the failure the exporter has to handle.
    explicit FileSizeLimit(rlim_t bytes) : previousHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limit = previous;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // A copy would restore the limit and the handler a second time, at a moment of its own.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        // The limit goes back before the handler, so there is no moment in which the low limit is
        // in force and the signal can end the process.
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous{};
    void (*previousHandler)(int);
};

class MeshObjTest : public MeshTest {
protected:
    std::string path(const std::string& name) const
    {
        return folder.filePath(QString::fromStdString(name)).toStdString();
    }

    // Writes the text into the test's folder and returns the full path. The stream is a temporary
    // that closes at the end of its statement, so the file is complete before a reader opens it.
    // Binary mode keeps "\r\n" and lone "\r" as given, and the default name is the one that the
    // expected warnings quote.
    std::string write(const std::string& text, const std::string& name = "in.obj") const
    {
        const std::string file = path(name);
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    static std::string read(const std::string& file)
    {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // What exportObj writes for the mesh.
    std::string exported(const Mesh& mesh) const
    {
        EXPECT_TRUE(mesh.exportObj(path("exported.obj")));
        return read(path("exported.obj"));
    }

    // Reads the text with the reader that makes one mesh per object, for tests that don't look at
    // the bounding box. Each call overwrites in.obj, so the text of an earlier call is gone.
    std::vector<std::unique_ptr<Mesh>> meshesOf(const std::string& text, bool ignoreNormals = false)
    {
        Box box;
        return readObjMeshes(write(text), box, ignoreNormals);
    }

    // The one mesh of the text, read with Mesh::readObj.
    std::unique_ptr<Mesh> meshOf(const std::string& text, bool ignoreNormals = false)
    {
        auto mesh = std::make_unique<Mesh>(0);
        EXPECT_TRUE(mesh->readObj(write(text), ignoreNormals));
        return mesh;
    }

    // The folder is deleted with the fixture, and every test has a fixture of its own, so tests
    // can use the same file names without meeting each other's files.
    QTemporaryDir folder;
};

// The corners of every face as vertex positions, face by face, in the order a file lists them.
std::vector<std::vector<vec3>> facePositions(const Mesh& mesh)
{
    // Positions are compared instead of indices, so two meshes count as equal even if their
    // vertices or edges are numbered differently. The order of the faces and the first corner of
    // each still matter.
    std::vector<std::vector<vec3>> faces;
    for (const MeshFace& face : mesh.faces) {
        faces.emplace_back();
        for (int k : mesh.faceEdges(face))
            faces.back().push_back(mesh.verts[size_t(mesh.edges[size_t(k)].v1)].pos);
    }
    return faces;
}

// The part that the smooth and the sharp cube have in common: everything between the header line
// and the normals or faces.
const char* const CUBE_OBJ_BODY = "\n"
                                  "o Object1\n"
                                  "# 8 verts, 6 faces\n"
                                  "\n"
                                  "v 0 0 0\n"
                                  "v 1 0 0\n"
                                  "v 1 1 0\n"
                                  "v 0 1 0\n"
                                  "v 0 0 1\n"
                                  "v 1 0 1\n"
                                  "v 1 1 1\n"
                                  "v 0 1 1\n";

// ---- writing --------------------------------------------------------------------------------------

TEST_F(MeshObjTest, SmoothCubeIsWrittenWithoutNormals)
{
    EXPECT_EQ(exported(*buildMesh(tav::test::cube())),
              std::string("# Tarvisel OBJ export\n") + CUBE_OBJ_BODY
                  + "f 1 4 3 2\n"
                    "f 5 6 7 8\n"
                    "f 1 2 6 5\n"
                    "f 2 3 7 6\n"
                    "f 3 4 8 7\n"
                    "f 4 1 5 8\n");
}

// Every edge sharp at 30 degrees and every corner given its face's normal: three wedges per vertex.
std::unique_ptr<Mesh> sharpCubeWithNormals()
{
    auto mesh = sharpCube();
    mesh->updateNormals();
    return mesh;
}

TEST_F(MeshObjTest, SharpCubeIsWrittenWithItsWedgeNormals)
{
    const auto cube = sharpCubeWithNormals();
    ASSERT_EQ(cube->check(), "");
    // The normals are listed vertex by vertex, three wedges each, so vertex v owns the numbers
    // 3(v-1)+1 to 3v. Vertex 2 has 4, 5 and 6, and its corners read 2//4, 2//5 and 2//6 in the
    // three faces that meet there. Equal normals are not merged, which gives 24 lines for 6
    // directions.
    EXPECT_EQ(exported(*cube),
              std::string("# Tarvisel OBJ export\n") + CUBE_OBJ_BODY
                  + "vn 0 -1 0\n"
                    "vn 0 0 -1\n"
                    "vn -1 0 0\n"
                    "vn 0 0 -1\n"
                    "vn 0 -1 0\n"
                    "vn 1 0 0\n"
                    "vn 0 0 -1\n"
                    "vn 1 0 0\n"
                    "vn 0 1 0\n"
                    "vn 0 0 -1\n"
                    "vn 0 1 0\n"
                    "vn -1 0 0\n"
                    "vn 0 0 1\n"
                    "vn 0 -1 0\n"
                    "vn -1 0 0\n"
                    "vn 0 -1 0\n"
                    "vn 0 0 1\n"
                    "vn 1 0 0\n"
                    "vn 1 0 0\n"
                    "vn 0 0 1\n"
                    "vn 0 1 0\n"
                    "vn 0 1 0\n"
                    "vn 0 0 1\n"
                    "vn -1 0 0\n"
                    "f 1//2 4//10 3//7 2//4\n"
                    "f 5//13 6//17 7//20 8//23\n"
                    "f 1//1 2//5 6//16 5//14\n"
                    "f 2//6 3//8 7//19 6//18\n"
                    "f 3//9 4//11 8//22 7//21\n"
                    "f 4//12 1//3 5//15 8//24\n");
}

// What every corner of a written face names: the face's own normal, whatever the transform.
TEST_F(MeshObjTest, WrittenNormalsAreFaceNormalsUnderAnyTransform)
{
    const auto cube = sharpCubeWithNormals();
    // A shear tells a correct normal transform from a plain one. Here x' = 3x + y, so the side x =
    // 1 becomes x' = 3 + y with the normal (1, -1, 0)/√2, while putting (1, 0, 0) through the
    // matrix itself would give (3, 0, 0).
    mat34 shear;
    shear.m[0] = 3.0;
    shear.m[3] = 1.0; // y also moves x
    std::ostringstream out;
    int objects = 0, vertexBase = 0, normalBase = 0;
    cube->writeObj(out, objects, vertexBase, normalBase, shear, false);
    // The counter has moved on by the normals written, 8 vertices with 3 wedges each, so that a
    // following object could number its own from there.
    EXPECT_EQ(normalBase, 24);
    std::vector<dvec3> positions, normals;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string keyword;
        fields >> keyword;
        dvec3 v;
        if (keyword == "v" || keyword == "vn") {
            fields >> v.x >> v.y >> v.z;
            (keyword == "v" ? positions : normals).push_back(v);
            continue;
        }
        if (keyword != "f")
            continue;
        std::vector<std::pair<int, int>> corners;
        for (std::string part; fields >> part;)
            corners.emplace_back(std::stoi(part), std::stoi(part.substr(part.find("//") + 2)));
        const dvec3 a = positions[size_t(corners[0].first - 1)], b = positions[size_t(corners[1].first - 1)];
        const dvec3 c = positions[size_t(corners[2].first - 1)];
        // Three corners are enough, because an affine map keeps each cube side flat. The order of
        // the corners gives the direction, so a face wound the wrong way fails the dot product
        // below with -1.
        const dvec3 faceNormal = normalizedVec3d(cross(b - a, c - a));
        for (const auto& corner : corners) {
            const dvec3 n = normals[size_t(corner.second - 1)];
            EXPECT_NEAR(length(n), 1.0, 1e-5);
            EXPECT_NEAR(dot(n, faceNormal), 1.0, 1e-5) << line;
        }
    }
}

// A flipped material turns the faces round and the normals over; a mirroring transform turns the
// faces round once more but leaves the normals, which it already maps outwards.
TEST_F(MeshObjTest, FlipAndMirrorDecideTheWinding)
{
    struct Case {
        bool flip;
        double xScale;
        const char* firstFace;
        const char* firstNormal;
    };
    // Each of flip and mirror reverses the corner list 1 4 3 2 into 2 3 4 1, and both together
    // cancel out to 1 4 3 2. The normal number stays with its vertex in either order: 2 is always
    // paired with 4.
    for (const Case& c :
         {Case{false, 1, "f 1//2 4//10 3//7 2//4", "vn 0 -1 0"}, Case{true, 1, "f 2//4 3//7 4//10 1//2", "vn 0 1 0"},
          Case{false, -1, "f 2//4 3//7 4//10 1//2", "vn 0 -1 0"},
          Case{true, -1, "f 1//2 4//10 3//7 2//4", "vn 0 1 0"}}) {
        mat34 T;
        // A negative x scale makes the determinant negative, which is what mirrors the cube.
        T.m[0] = c.xScale;
        std::ostringstream out;
        int objects = 0, vertexBase = 0, normalBase = 0;
        sharpCubeWithNormals()->writeObj(out, objects, vertexBase, normalBase, T, c.flip);
        const std::string text = out.str();
        // The newline in front ties the match to the start of a line, and the one behind rules out
        // a longer line with the same beginning.
        EXPECT_NE(text.find(std::string("\n") + c.firstFace + "\n"), std::string::npos) << c.flip << c.xScale;
        EXPECT_NE(text.find(std::string("\n") + c.firstNormal + "\n"), std::string::npos) << c.flip << c.xScale;
    }
}

TEST_F(MeshObjTest, ExportThatCannotBeWrittenLeavesTheOldFile)
{
    LogLines log;
    const auto cube = buildMesh(tav::test::cube());
    EXPECT_FALSE(cube->exportObj(path("missing/folder/cube.obj")));
    EXPECT_EQ(log.count("Cannot save " + path("missing/folder/cube.obj")), 1);

    // A folder in place of the file: the rename fails, the folder stays.
    const std::string target = path("taken.obj");
    QDir().mkpath(QString::fromStdString(target));
    EXPECT_FALSE(cube->exportObj(target));
    EXPECT_TRUE(QFileInfo(QString::fromStdString(target)).isDir());

    // A disk that fills up half-way.
    const std::string existing = write("keep me", "existing.obj");
    {
        // The limit covers this block only. 100 bytes are used up within the first few of the
        // grid's 441 vertex lines, so the export fails after it has begun to write, and the old
        // content has to survive that.
        FileSizeLimit limit(100);
        EXPECT_FALSE(buildMesh(grid(20))->exportObj(existing));
    }
    EXPECT_EQ(read(existing), "keep me");
    // The filter lists plain files only, so the folder taken.obj doesn't appear. A leftover from
    // any of the three failed exports into this folder would.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"existing.obj"}) << "no temporary file is left";
}

// ---- reading ------------------------------------------------------------------------------------

const char* const FOUR_VERTICES = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n";

TEST_F(MeshObjTest, FacePartFormsAndRelativeNumbersNameTheSameVertices)
{
    // The two triangles that every spelling below has to produce: file numbers 1 2 3 and 2 4 3, in
    // that corner order.
    const std::vector<std::vector<vec3>> expected = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                                     {{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}};
    // Relative numbers count back from the last vertex read: with four vertices -4 is 1, -3 is 2,
    // -2 is 3 and -1 is 4, so "f -3 -1 -2" is 2 4 3. The texts have no vt or vn lines, so the
    // numbers after the slashes refer to nothing, and the faces must be built all the same.
    for (const std::string faces :
         {"f 1 2 3\nf 2 4 3\n", "f 1/1 2/2 3/3\nf 2/9 4/9 3/9\n", "f 1//1 2//2 3//3\nf 2//4 4//5 3//6\n",
          "f 1/1/1 2/2/2 3/3/3\nf 2/1/1 4/2/2 3/3/3\n", "f -4 -3 -2\nf -3 -1 -2\n", "f 1 -3/5 3//-1\nf 2 4 -2\n"}) {
        const auto mesh = meshOf(FOUR_VERTICES + faces);
        EXPECT_EQ(mesh->check(), "") << faces;
        EXPECT_EQ(facePositions(*mesh), expected) << faces;
    }
}

TEST_F(MeshObjTest, RepeatedAndUnreadableCornersAreLeftOut)
{
    struct Case {
        std::string faces;
        size_t faceCount;
        int skipped;
    };
    // A repeated corner, a word or a 0 costs only that corner: "1 x 2 0 3" still gives the
    // triangle 1 2 3. A number out of range costs the whole face: 9 is past the four vertices, and
    // -7 would be 4 - 7 + 1 = -2. "1 1 2" is skipped because two distinct corners remain.
    for (const Case& c :
         {Case{"f 1 2 2 3\n", 1, 0}, Case{"f 1 2 1 3\n", 1, 0}, Case{"f 1 x 2 0 3\n", 1, 0}, Case{"f 1 1 2\n", 0, 1},
          Case{"f 1 2 9\nf 1 2 3\nf 1 -7 3\n", 1, 2}, Case{"f 1 2\nf \nf\n", 0, 2}}) {
        LogLines log;
        const auto meshes = meshesOf(FOUR_VERTICES + c.faces);
        // The vertices alone make a mesh, even when every face of it is skipped.
        ASSERT_EQ(meshes.size(), 1u) << c.faces;
        EXPECT_EQ(meshes[0]->faces.size(), c.faceCount) << c.faces;
        if (c.faceCount > 0) {
            EXPECT_EQ(meshes[0]->faceSideCount(meshes[0]->faces[0]), 3) << c.faces;
        }
        const std::string warning = "Skipped " + std::to_string(c.skipped)
            + " faces of in.obj that name a vertex out of range or have fewer than 3 distinct corners.";
        // The skipped faces are summed into one warning per file, and a file that loses none gets
        // no warning.
        EXPECT_EQ(log.count(warning), c.skipped > 0 ? 1 : 0) << c.faces;
    }
}

TEST_F(MeshObjTest, EachObjectBecomesAMeshNumberedFileWide)
{
    LogLines log;
    Box box;
    // Vertices 1 to 3 belong to the first object and 4 to 7 to the second, so "f -1 -2 -3" is 7 6
    // 5. Two faces are skipped: the one ahead of all vertices and the last one, whose numbers
    // exist in the file but belong to another object's mesh.
    const auto meshes = readObjMeshes(write("f 1 2 3\n" // before any vertex
                                            "o first\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n"
                                            "o second\nv 5 5 5\nv 6 5 5\nv 5 6 5\nv 5 5 6\n"
                                            "f 4 5 6\nf -1 -2 -3\nf 1 2 3\n"), // the last names the first object
                                      box, false);
    ASSERT_EQ(meshes.size(), 2u);
    EXPECT_EQ(meshes[0]->faces.size(), 1u);
    EXPECT_EQ(meshes[1]->faces.size(), 2u);
    EXPECT_EQ(facePositions(*meshes[1])[0], (std::vector<vec3>{{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}));
    EXPECT_EQ(meshes[1]->verts.size(), 4u);
    // The box covers both meshes: its minimum comes from the first object and its maximum from the
    // second.
    EXPECT_EQ(box.min, dvec3(0, 0, 0));
    EXPECT_EQ(box.max, dvec3(6, 6, 6));
    EXPECT_EQ(log.count("Skipped 2 faces of in.obj that name a vertex out of range or have fewer than 3 distinct "
                        "corners."),
              1);
    for (const auto& mesh : meshes)
        EXPECT_EQ(mesh->check(), "");

    // Into one mesh every object's vertices count on.
    const auto one = meshOf("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nv 1 1 0\nf 2 4 3\n");
    // The second face mixes vertices from before and after the first face. The two share the edge
    // 2-3, which makes them one component.
    EXPECT_EQ(one->faces.size(), 2u);
    EXPECT_EQ(one->componentCount, 1);
}

// A file large enough to be parsed in several parts, whose later parts meet relative numbers
// before they know the lines ahead of them: a strip of quads, each with its own normal.
TEST_F(MeshObjTest, RelativeNumbersResolveAcrossParallelParts)
{
    const int quads = 50000;
    std::ostringstream relative, absolute;
    relative << "v 0 0 0\nv 0 1 0\n";
    absolute << "v 0 0 0\nv 0 1 0\n";
    for (int i = 1; i <= quads; ++i) {
        // Each step adds two vertices and closes the quad with the two before them. At i = 1 there
        // are four vertices, so -4 -2 -1 -3 means 1 3 4 2.
        relative << "v " << i << " 0 0\nv " << i << " 1 0\nvn 0 0 1\nf -4//-1 -2//-1 -1//-1 -3//-1\n";
        absolute << "v " << i << " 0 0\nv " << i << " 1 0\nvn 0 0 1\n";
    }
    // The same quads in absolute numbers, listed after all the vertices: i = 1 gives 1 3 4 2, each
    // corner with normal 1.
    for (int i = 1; i <= quads; ++i)
        absolute << "f " << 2 * i - 1 << "//" << i << ' ' << 2 * i + 1 << "//" << i << ' ' << 2 * i + 2 << "//" << i
                 << ' ' << 2 * i << "//" << i << '\n';
    ASSERT_GT(relative.str().size(), size_t(2) << 20) << "two parts at least";
    const auto fromRelative = meshOf(relative.str());
    const auto fromAbsolute = meshOf(absolute.str());
    EXPECT_EQ(fromRelative->check(), "");
    EXPECT_EQ(fromRelative->faces.size(), size_t(quads));
    EXPECT_EQ(facePositions(*fromRelative), facePositions(*fromAbsolute));
    // The strip has quads - 1 inner edges, each with two half-edges. All the normals are equal in
    // value, so these edges are sharp only because their numbers differ; a relative normal number
    // resolved wrongly at a part's start could show up here.
    EXPECT_EQ(sharpHalfEdges(*fromRelative), 2 * (quads - 1));
    EXPECT_EQ(sharpHalfEdges(*fromAbsolute), 2 * (quads - 1));
}

// Two triangles on the edge 2-3 (file numbers); the normal numbers at its two ends decide.
TEST_F(MeshObjTest, DifferentNormalNumbersAtAnEdgeMakeItSharp)
{
    struct Case {
        std::string faces;
        bool ignoreNormals;
        int sharpHalfEdges;
    };
    // In the first case both faces use normal 2 at vertex 2 and normal 3 at vertex 3, so the edge
    // is smooth. In the second, vertex 2 has 2 in one face and 5 in the other, and a difference at
    // one end is enough for both half-edges. In the third, the texture numbers 1 and 7 don't
    // count, but 3 against 9 does. No vn line exists in these texts: the numbers are compared, not
    // the vectors.
    const std::vector<Case> cases = {
        {"f 1//1 2//2 3//3\nf 2//2 4//4 3//3\n", false, 0},
        {"f 1//1 2//2 3//3\nf 2//5 4//4 3//3\n", false, 2},
        {"f 1/1/1 2/1/2 3/1/3\nf 2/7/2 4/7/4 3/7/9\n", false, 2},
        {"f 1//1 2//2 3//3\nf 2//5 4//4 3//3\n", true, 0},
        // Normals for only some corners of a face give nothing to compare.
        {"f 1//1 2//2 3//3\nf 2//5 4 3//3\n", false, 0},
        // Wound against the first face, turned round by the repair: its corners keep their numbers.
        {"f 1//1 2//2 3//3\nf 2//2 3//3 4//4\n", false, 0},
        {"f 1//1 2//2 3//3\nf 2//2 3//8 4//4\n", false, 2},
    };
    for (const Case& c : cases) {
        const auto mesh = meshOf(FOUR_VERTICES + c.faces, c.ignoreNormals);
        ASSERT_EQ(mesh->check(), "") << c.faces;
        EXPECT_EQ(sharpHalfEdges(*mesh), c.sharpHalfEdges) << c.faces;
    }
}

TEST_F(MeshObjTest, LineEndsAndNumberFormsOfOtherPrograms)
{
    const std::vector<vec3> expected = {{1.5f, -2, 0.5f}, {0, 0, 100}, {0, 0, 0}, {0, 0, 3}};
    // The first three texts differ only in their line ends, and the first has none after its last
    // face. The fourth adds indents, tabs, extra numbers after z, unused keywords and a comment
    // behind a face. In the last, a number that can't be read or overflows counts as 0 but keeps
    // its place: "1.5abc nan inf" is (0, 0, 0), and "1e999 -- 3" is (0, 0, 3).
    for (const std::string text :
         {"v +1.5 -2 .5\nv 0 0 1e2\nv 0 0 0\nv 0 0 3\nf 1 2 3\nf 1 3 4",
          "v +1.5 -2 .5\r\nv 0 0 1e2\r\nv 0 0 0\r\nv 0 0 3\r\nf 1 2 3\r\nf 1 3 4\r\n",
          "v +1.5 -2 .5\rv 0 0 1e2\rv 0 0 0\rv 0 0 3\rf 1 2 3\rf 1 3 4\r",
          "# comment\n\n  v\t+1.5  -2\t.5\nv 0 0 1e2 1 0 0\nv 0 0 0\nvt 0 1\nvn 0 0 1\nv 0 0 3\ng g\nusemtl m\nf 1 2 "
          "3\nf 1 3 4 "
          "# trailing\n",
          "v +1.5 -2 .5\nv 0 0 100.0000000000000000000000000\nv 1.5abc nan inf\nv 1e999 -- 3\nf 1 2 3\nf 1 3 4"}) {
        const auto mesh = meshOf(text);
        ASSERT_EQ(mesh->verts.size(), 4u) << text;
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ(mesh->verts[i].pos, expected[i]) << text << " vertex " << i;
        EXPECT_EQ(mesh->faces.size(), 2u) << text;
    }
    // Coordinates missing at the end of a line are 0, and the numbers of the next line are not
    // drawn in to fill them.
    const auto short_ = meshOf("v 1 2\nv 3\nv\nf 1 2 3\n");
    EXPECT_EQ(short_->verts[0].pos, vec3(1, 2, 0));
    EXPECT_EQ(short_->verts[1].pos, vec3(3, 0, 0));
}

TEST_F(MeshObjTest, EmptyMissingAndJunkFilesGiveNoMesh)
{
    Box box;
    EXPECT_TRUE(readObjMeshes(path("none.obj"), box, false).empty());
    EXPECT_TRUE(box.isEmpty());
    // The mesh starts out full, so the check after the failed read shows that readObj empties it
    // even when there is no file.
    auto mesh = buildMesh(tav::test::cube());
    EXPECT_FALSE(mesh->readObj(path("none.obj"), false));
    EXPECT_TRUE(mesh->isEmpty());

    EXPECT_TRUE(meshesOf("").empty());
    EXPECT_TRUE(meshesOf("\n\r\n# nothing\n").empty());
    // An empty file is not a failure: meshOf expects readObj to return true, and the mesh just has
    // nothing in it. The reader of several meshes returns no mesh at all for the same text.
    EXPECT_TRUE(meshOf("")->isEmpty());

    // The fixed seed gives the same junk in every run, so a failure can be repeated.
    std::mt19937 random(14);
    for (int round = 0; round < 20; ++round) {
        std::string junk(size_t(4096), '\0');
        for (char& c : junk)
            c = char(random() % 4 == 0 ? "vf \n/-1"[random() % 7] : random());
        for (const auto& m : meshesOf(junk))
            if (!m->isEmpty())
                EXPECT_EQ(m->check(), "");
    }
}

TEST_F(MeshObjTest, ExportedMeshReadsBackEqual)
{
    auto source = buildMesh(grid(12), 1);
    // One vertex gets values that are hard to print: six decimals, a small negative number that
    // may need an exponent, and seven digits before the point.
    source->verts[5].pos = vec3(0.123456f, -7.5e-5f, 1234567.0f);
    ASSERT_TRUE(source->exportObj(path("grid.obj")));
    Mesh back(0);
    ASSERT_TRUE(back.readObj(path("grid.obj"), false));
    EXPECT_EQ(back.check(), "");
    ASSERT_EQ(back.verts.size(), source->verts.size());
    EXPECT_EQ(back.faces.size(), source->faces.size());
    EXPECT_EQ(back.edges.size(), source->edges.size());
    for (size_t i = 0; i < back.verts.size(); ++i) {
        const vec3 a = source->verts[i].pos, b = back.verts[i].pos;
        // The tolerance is 1e-5 for coordinates up to 1 and grows with the value beyond that,
        // since the text keeps a limited number of digits. For 1234567 it is about 12.
        EXPECT_NEAR(b.x, a.x, 1e-5f * std::max(1.0f, std::abs(a.x))) << i;
        EXPECT_NEAR(b.y, a.y, 1e-5f * std::max(1.0f, std::abs(a.y))) << i;
        EXPECT_NEAR(b.z, a.z, 1e-5f * std::max(1.0f, std::abs(a.z))) << i;
    }
    // The faces come back as quads: neither the writer nor the reader splits them into triangles.
    EXPECT_EQ(facePositions(back).front().size(), 4u);
}

// A sphere as another program would write it: texture coordinates, per-vertex normals and
// 100,000 triangles (250 segments, 201 rings).
std::string sphereObj(int segments, int rings)
{
    std::ostringstream out;
    out << "# sphere\nmtllib sphere.mtl\no Sphere\nv 0 0 1\n";
    const double pi = 3.14159265358979323846;
    // The rings between the poles are numbered 1 to rings - 1. The poles are single vertices,
    // written before and after this loop, so the north pole is number 1 and the south pole is the
    // last.
    for (int r = 1; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const double theta = pi * r / rings, phi = 2 * pi * s / segments;
            out << "v " << std::sin(theta) * std::cos(phi) << ' ' << std::sin(theta) * std::sin(phi) << ' '
                << std::cos(theta) << '\n';
        }
    out << "v 0 0 -1\nvt 0 0\n";
    // With 250 segments and 201 rings this is 2 + 200 * 250 = 50002.
    const int vertices = 2 + (rings - 1) * segments;
    for (int v = 1; v <= vertices; ++v)
        out << "vn 0 0 " << v << '\n';
    // A corner uses its vertex number as its normal number too, so all faces around a vertex agree
    // on it and no edge turns sharp.
    auto corner = [](int v) { return std::to_string(v) + "/1/" + std::to_string(v); };
    // File number of a ring's vertex: ring 1 starts at 2, right after the north pole. The
    // remainder closes the ring, so with 250 segments ringVertex(1, 250) is 2 again and no seam
    // opens.
    auto ringVertex = [&](int r, int s) { return 2 + (r - 1) * segments + (s % segments); };
    out << "usemtl skin\ns 1\n";
    for (int s = 0; s < segments; ++s)
        out << "f " << corner(1) << ' ' << corner(ringVertex(1, s)) << ' ' << corner(ringVertex(1, s + 1)) << '\n';
    // The 199 bands between neighbouring rings give 199 * 250 * 2 = 99500 triangles, and the two
    // caps add 250 each.
    for (int r = 1; r + 1 < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            const int a = ringVertex(r, s), b = ringVertex(r + 1, s), c = ringVertex(r + 1, s + 1),
                      d = ringVertex(r, s + 1);
            out << "f " << corner(a) << ' ' << corner(b) << ' ' << corner(c) << '\n';
            out << "f " << corner(a) << ' ' << corner(c) << ' ' << corner(d) << '\n';
        }
    // The ring's corners are named in the opposite order to the north cap, because this pole lies
    // on the other side of its ring; the winding stays the same all over the sphere.
    for (int s = 0; s < segments; ++s)
        out << "f " << corner(vertices) << ' ' << corner(ringVertex(rings - 1, s + 1)) << ' '
            << corner(ringVertex(rings - 1, s)) << '\n';
    return out.str();
}

TEST_F(MeshObjTest, ARealSizedSphereImportsWhole)
{
    LogLines log;
    const auto meshes = meshesOf(sphereObj(250, 201));
    ASSERT_EQ(meshes.size(), 1u);
    const Mesh& sphere = *meshes[0];
    EXPECT_EQ(sphere.check(), "");
    EXPECT_EQ(sphere.verts.size(), 50002u);
    EXPECT_EQ(sphere.faces.size(), 100000u);
    // Three half-edges for each triangle. Together with the vertex count this shows that no vertex
    // was split and no face dropped.
    EXPECT_EQ(sphere.edges.size(), 300000u);
    EXPECT_EQ(sphere.componentCount, 1);
    EXPECT_EQ(sharpHalfEdges(sphere), 0);
    // The material file that the text names does not exist, and that alone must not cause a
    // message.
    EXPECT_TRUE(log.texts().empty());
}

} // namespace
} // namespace tav::test
