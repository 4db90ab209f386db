/*
 * Runs the slice mesher on fields drawn by a fragment shader, using a sphere whose radius is a
 * uniform. Each test calls slice(), which builds the program from its text, has sliceFieldOnGpu
 * mesh the box from -1 to 1 and returns the mesh, or null if the voxel size is refused. A second
 * program text, derived from the first, lets layers be drawn side by side and must lead to the
 * same mesh.
 */
#include "OpenGL/Voxel/GpuFieldSlices.h"

#include "Communicate.h"
#include "Math/Angles.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Voxel/VoxelFixtures.h"
#include "OpenGL/Voxel/VoxelLimits.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Support/ElementDoubles.h"
#include "Support/GLTest.h"

#include <QSignalSpy>

#include <cmath>
#include <memory>
#include <string>

namespace tav::test {
namespace {

// A voxel program of a sphere of radius "iRadius"; with materials its red grows linearly along x,
// on the packed channels' scale.
const char* const SPHERE_PROGRAM = R"(#define VERTEX_SHADER
#include ":/shaders/Include/SliceVertex.h"

#define FRAGMENT_SHADER
uniform float SDF_slice;
uniform float iVoxelSize;
uniform vec3 iOffset;
uniform float iRadius;
layout(location = 0) out float oDistance;
layout(location = 1) out vec4 oColorAlpha;
layout(location = 2) out vec4 oLightThick;
layout(location = 3) out vec2 oRoughMetal;
void main()
{
    vec3 p = vec3(gl_FragCoord.xy, SDF_slice) * iVoxelSize + iOffset;
    oDistance = length(p) - iRadius;
    oColorAlpha = vec4(4000.0 + 3000.0 * p.x, 0.0, 0.0, 8191.0);
    oLightThick = vec4(0.0);
    oRoughMetal = vec2(2048.0);
}
)";

// The same sphere from a program that takes its layer's tile corner off the pixel position, which
// lets the layers be drawn side by side.
std::string sideBySideSphereProgram()
{
    std::string text = SPHERE_PROGRAM;
    // Replaces the first match only. If the text is missing, find gives npos and
    // std::string::replace throws, so an edit to the sphere program cannot silently leave this
    // variant unchanged.
    const auto replace = [&text](const std::string& from, const std::string& to) {
        text.replace(text.find(from), from.size(), to);
    };
    replace("uniform float SDF_slice;", "uniform float SDF_slice;\nuniform vec2 iSliceTile;");
    // Taking off the corner brings a pixel back to its layer's own coordinates: with a tile
    // starting at 128, pixel centre 130.5 becomes 2.5.
    replace("vec3(gl_FragCoord.xy,", "vec3(gl_FragCoord.xy - iSliceTile,");
    return text;
}

class GpuFieldSlicesTest : public ElementCountFixture<GLTest> {
protected:
    std::unique_ptr<Mesh> slice(float radius, double voxelSize, bool materials,
                                const std::string& programText = SPHERE_PROGRAM)
    {
        // The local handle keeps the program alive while sliceFieldOnGpu works with the reference
        // to it.
        Shared<Shader> program = ShaderManager::instance().buildProgram(programText, "", "");
        // setUniform names no program, so the radius is set in a callback handed to the slicer and
        // not here. A null result becomes an empty pointer that tests can check.
        return std::unique_ptr<Mesh>(sliceFieldOnGpu(*program, dvec3(-1.0), dvec3(1.0), voxelSize, materials,
                                                     [radius] { Shader::setUniform("iRadius", radius); }));
    }

    QSignalSpy log{&Communicate::instance(), &Communicate::LogInfo};
};

TEST_F(GpuFieldSlicesTest, SphereProgramGivesAClosedTrueSphere)
{
    auto mesh = slice(1.0f, 0.1, false);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getDataType(), 0);
    EXPECT_EQ(mesh->check(), "");
    EXPECT_EQ(borderHalfEdges(*mesh), 0);
    // Only the largest deviation is kept, so a bad mesh gives one failure with its worst error
    // instead of one per vertex.
    double worst = 0;
    for (const MeshVertex& v : mesh->verts)
        worst = std::max(worst, std::fabs(double(length(v.pos)) - 1.0));
    EXPECT_LT(worst, 0.002);
    EXPECT_NEAR(enclosedVolume(*mesh), 4.0 / 3.0 * PI, 4.0 / 3.0 * PI * 0.015);
    EXPECT_NEAR(surfaceArea(*mesh), 4.0 * PI, 4.0 * PI * 0.015);
    EXPECT_EQ(log.count(), 0);
}

TEST_F(GpuFieldSlicesTest, FieldNegativeAtTheBorderIsReportedOpen)
{
    // A radius of 1.3 passes through the six faces of the box, at distance 1, but not its corners,
    // at about 1.73, so the surface is cut open at the faces.
    auto mesh = slice(1.3f, 0.1, false);
    ASSERT_TRUE(mesh);
    EXPECT_GT(borderHalfEdges(*mesh), 0);
    ASSERT_EQ(log.count(), 1);
    EXPECT_EQ(log.at(0).at(0).toString(), "Mesh with holes!");
}

TEST_F(GpuFieldSlicesTest, MaterialOutputsReachTheCorners)
{
    auto mesh = slice(0.8f, 0.1, true);
    ASSERT_TRUE(mesh);
    EXPECT_EQ(mesh->getDataType(), 1);
    EXPECT_EQ(borderHalfEdges(*mesh), 0);
    ASSERT_EQ(mesh->edgeAttributes.size(), mesh->edges.size());
    for (size_t k = 0; k < mesh->edges.size(); ++k) {
        // The shader's red depends on x alone, so each corner can be checked from its vertex: x =
        // -0.8 should give 1600 and x = 0.8 should give 6400.
        const float x = mesh->verts[size_t(mesh->edges[k].v1)].pos.x;
        EXPECT_NEAR(float(mesh->edgeAttributes[k][0] >> 19), 4000.0f + 3000.0f * x, 2.0f) << "corner " << k;
    }
}

TEST_F(GpuFieldSlicesTest, LayersDrawnSideBySideGiveTheMeshOfOneLayerABatch)
{
    // With materials the layers at this size fill several batches of tiles.
    for (const bool materials : {false, true}) {
        SCOPED_TRACE(materials ? "materials" : "distance");
        // The plain program has no tile uniform, so its layers cannot share a target; its mesh
        // serves as the reference.
        auto alone = slice(0.8f, 0.02, materials);
        auto sideBySide = slice(0.8f, 0.02, materials, sideBySideSphereProgram());
        ASSERT_TRUE(alone && sideBySide);
        // Two empty meshes would also compare equal, so the reference must have vertices.
        EXPECT_GT(alone->vertexCount, 0);
        expectSameRecords(*sideBySide, *alone);
    }
}

TEST_F(GpuFieldSlicesTest, UnusableVoxelSizesMakeNoMesh)
{
    for (const double size : {0.0, -1.0, double(NAN), 1e-7}) {
        // Cleared in each pass so that every size has to produce its own single message.
        log.clear();
        EXPECT_FALSE(slice(1.0f, size, false)) << size;
        ASSERT_EQ(log.count(), 1) << size;
        EXPECT_EQ(log.at(0).at(0).toString(), VOXEL_SIZE_TOO_SMALL);
    }
}

} // namespace
} // namespace tav::test
