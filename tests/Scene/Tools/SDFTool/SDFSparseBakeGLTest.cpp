// The sparse bake of SDF groups on the real context: only the blocks the surface may cross are
// drawn and marched, and the mesh is the dense bake's, vertex for vertex and edge for edge.

#include "Math/Rotation.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Voxel/GpuFieldSlices.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Tools/SDFTool/SDFDistanceBound.h"
#include "Scene/Tools/SDFTool/SDFGroupLayout.h"
#include "Scene/Tools/SDFTool/SDFToolFixtures.h"
#include "Support/SDFProgramsSuite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace tav::test {
namespace {

// The first two are values of the primitive's blend field and ROUND_PIPE of its joint field, so
// the shared 1 does not clash.
constexpr uint8_t FILLET = 1, CHAMFER = 2, ROUND_PIPE = 1;

// Slices one group twice, densely and sparsely, through the same program and the same uploaded
// arrays, so that a difference between the meshes can come only from the blocks left out. The
// group's draw list must have been prepared before slice is called, since the evaluation mode and
// the capacity choose the program.
class SDFSparseBakeTest : public SDFProgramsSuite<SceneTest> {
protected:
    // The group's field sliced as its bake slices it, sparsely by the group's bound or densely.
    std::unique_ptr<Mesh> slice(SDFTool* R, bool materials, bool sparse, float& bound)
    {
        // Has to run first: the distance bound below is computed from the arrays this call fills,
        // and the group box given to the slicer comes from the same layout.
        EXPECT_TRUE(R->uniforms(R->memberList, materials, true, false));
        Shader* program = ShaderManager::instance().sdfGroupProgram(true, materials, R->evaluationMode == 0,
                                                                    R->sdfCapacity > SDF_UNIFORM_ARRAY_SLOTS);
        EXPECT_TRUE(program);
        bound = sdfGroupDistanceBound(SDFTool::uploadedArrays(), R->evaluationMode == 0);
        // A bound of 0 asks for the dense slicing; the computed bound is still handed back to the
        // caller in both cases.
        return std::unique_ptr<Mesh>(sliceFieldOnGpu(
            *program, R->groupBounds.min, R->groupBounds.max, R->voxelSize, materials,
            [&] { R->uniforms(R->memberList, materials, false, true); }, sparse ? bound : 0.0f));
    }
};

// Under the scene root the new tool heads a group, under another shape it becomes a member. The
// dims are full sizes, so a sphere of 2 has radius 1, and the brackets stay at 0.
SDFTool* addShape(Tool* parent, int shape, const vec3& dims, const dvec3& at, uint8_t operation = SDF_ADD,
                  uint8_t blend = 0, float falloff = 0.0f, int16_t priority = 0)
{
    SDFTool* tool = addSDFTool(parent, operation, priority);
    tool->primitive.shape = uint8_t(shape);
    tool->primitive.dims = dims;
    tool->primitive.blend = blend;
    tool->primitive.falloff = vec2(falloff, 0.0f);
    tool->transform.setTranslation(at);
    tool->voxelSize = 0.06;
    return tool;
}

constexpr int SPHERE = 0, BOX = 2;

// One group to bake: build adds it under the scene root and returns its group root, and materials
// selects the program and mesh that carry material data.
struct SparseCase {
    const char* name;
    bool materials;
    std::function<SDFTool*(Tool* sceneRoot)> build;
};

const SparseCase SPARSE_CASES[] = {
    {"sphere", false, [](Tool* s) { return addShape(s, SPHERE, vec3(2.0f), dvec3()); }},
    {"turned box", false,
     [](Tool* s) {
         SDFTool* R = addShape(s, BOX, vec3(1.6f, 1.0f, 1.2f), dvec3());
         R->transform.setLinear(rotationFromAngles(0.4, 0.7, 0.2));
         return R;
     }},
    {"20 primitives in a filleted union", false,
     [](Tool* s) {
         SDFTool* R = addShape(s, SPHERE, vec3(0.8f), dvec3());
         R->voxelSize = 0.1;
         // The members wind outwards in a spiral, 0.9 radians and 0.1 units further each time, so
         // the last lies 1.9 from the axis. The priority i keeps them in the order they were
         // added.
         for (int i = 1; i < 20; ++i) {
             const double a = 0.9 * i;
             addShape(R, i % 2 ? BOX : SPHERE, vec3(0.5f + 0.02f * float(i)),
                      dvec3(std::cos(a) * 0.1 * i, std::sin(a) * 0.1 * i, 0.05 * (i % 5)), SDF_ADD, FILLET, 0.15f,
                      int16_t(i));
         }
         return R;
     }},
    {"filleted cut and chamfered add", false,
     [](Tool* s) {
         SDFTool* R = addShape(s, BOX, vec3(1.5f), dvec3());
         // The sphere reaches 1.1 in x and the box ends at 0.75, so the cut opens the box's
         // surface instead of hollowing its inside.
         addShape(R, SPHERE, vec3(1.0f), dvec3(0.6, 0.5, 0.4), SDF_SUB, FILLET, 0.2f, 1);
         addShape(R, SPHERE, vec3(0.8f), dvec3(-0.8, 0, 0), SDF_ADD, CHAMFER, 0.2f, 2);
         return R;
     }},
    {"round pipe joint", false,
     [](Tool* s) {
         SDFTool* R = addShape(s, SPHERE, vec3(1.2f), dvec3());
         addShape(R, BOX, vec3(0.8f), dvec3(0.7, 0, 0), SDF_ADD, 0, 0.0f, 1)->primitive.joint = ROUND_PIPE;
         return R;
     }},
    {"two materials", true,
     [](Tool* s) {
         SDFTool* R = addShape(s, SPHERE, vec3(1.4f), dvec3());
         // Flipping bits of the first word makes the member's material differ from the root's
         // whatever the default holds.
         addShape(R, SPHERE, vec3(1.0f), dvec3(0.8, 0, 0), SDF_ADD, FILLET, 0.1f, 1)->material.words[0] ^= 0x7FF80000u;
         return R;
     }},
};

void expectSameMesh(const Mesh& sparse, const Mesh& dense)
{
    // The loops below index both meshes by the dense counts, so unequal counts must stop here. A
    // failed ASSERT leaves only this function, and the calling test goes on with its next case.
    ASSERT_EQ(sparse.vertexCount, dense.vertexCount);
    ASSERT_EQ(sparse.edgeCount, dense.edgeCount);
    ASSERT_EQ(sparse.faceCount, dense.faceCount);
    ASSERT_EQ(sparse.getDataType(), dense.getDataType());
    int differentVertices = 0, differentEdges = 0;
    // Differences are counted and checked once at the end, which keeps a broken bake from printing
    // a failure for each vertex. The comparison is exact, without a tolerance.
    for (int v = 0; v < dense.vertexCount; ++v)
        differentVertices += !(sparse.verts[size_t(v)].pos == dense.verts[size_t(v)].pos);
    for (int e = 0; e < dense.edgeCount; ++e) {
        const MeshEdge &a = sparse.edges[size_t(e)], &b = dense.edges[size_t(e)];
        differentEdges += a.v0 != b.v0 || a.v1 != b.v1 || a.h != b.h
            || (dense.getDataType() == 1 && sparse.edgeAttributes[size_t(e)] != dense.edgeAttributes[size_t(e)]);
    }
    EXPECT_EQ(differentVertices, 0);
    EXPECT_EQ(differentEdges, 0);
}

TEST_F(SDFSparseBakeTest, SparseSlicingGivesTheDenseMeshVertexForVertex)
{
    for (const SparseCase& c : SPARSE_CASES) {
        SCOPED_TRACE(c.name);
        // Groups of earlier cases stay under the scene root; each slice reads only the members of
        // its own R.
        SDFTool* R = c.build(root.get());
        walkToDrawList(*root, R);
        float bound = 0.0f;
        std::unique_ptr<Mesh> dense = slice(R, c.materials, false, bound);
        std::unique_ptr<Mesh> sparse = slice(R, c.materials, true, bound);
        // With a smaller bound the second bake might be dense as well, and comparing the two would
        // prove nothing.
        EXPECT_GE(bound, 1.0f) << "the sparse path is taken";
        ASSERT_TRUE(dense && sparse);
        EXPECT_GT(dense->vertexCount, 0);
        // A block skipped although the surface crosses it would leave a hole, which shows as
        // border half edges.
        EXPECT_EQ(borderHalfEdges(*sparse), 0) << "closed";
        expectSameMesh(*sparse, *dense);
    }
}

} // namespace
} // namespace tav::test
