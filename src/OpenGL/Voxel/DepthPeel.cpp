/*
 * Turns a mesh into voxel columns on the GPU by drawing it along x, y and z and peeling off one
 * surface layer per draw. Planning comes first: the vertices under M give a lattice window, which
 * is refused if the keys, the GPU or the scratch pad cannot hold it. Each axis then gets its own
 * projection, and its passes alternate between two depth targets, one drawn while the other
 * supplies the layer before. Every layer is read back to the CPU, where its hits become crossings
 * in lattice units. The projection, the half-voxel shift of the crossings and the set transform
 * have to agree, or the three sets no longer line up.
 */
#include "OpenGL/Voxel/DepthPeel.h"

#include "Assert.h"
#include "Memory/ScratchpadMemory.h"
#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Voxel/VoxelLimits.h"
#include "OpenGL/Voxel/VoxelZMap.h"
#include "Scene/Base/Element.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace tav {

namespace {

// Hits are stored as negative numbers, so the target must be a float format; nearest filtering
// keeps the depths of neighbouring rays from mixing.
constexpr ColourTargetFormat PEEL_DEPTH_FORMAT = {GL_R32F, GL_RED, GL_FLOAT, GL_NEAREST};

// The mesh an element is peeled from: the element itself when it is one, else a temporary.
struct PeelSource {
    explicit PeelSource(Element* element) : mesh(element ? element->toMesh() : nullptr)
    {
        // A mesh made by the conversion is owned here and dies with this object, so the mesh
        // pointer must not outlive it. The element itself is never owned.
        if (mesh && mesh != element)
            temporary.reset(mesh);
    }
    Mesh* mesh;
    std::unique_ptr<Mesh> temporary;
};

// Inactive vertices do not count. Without an active one gridOf would be left with its infinite
// starting box.
bool hasVertices(const Mesh* mesh)
{
    if (!mesh)
        return false;
    for (const MeshVertex& v : mesh->verts)
        if (v.active())
            return true;
    return false;
}

// At s = 1 an extent from 0.3 to 4.7 gives lo = -2, hi = 7 and size = 9.
PeelGrid gridOf(const Mesh& mesh, const mat34& M, double s)
{
    dvec3 low(std::numeric_limits<double>::infinity()), high(-std::numeric_limits<double>::infinity());
    for (const MeshVertex& v : mesh.verts) {
        if (!v.active())
            continue;
        const dvec3 p = transformPoint(M, dvec3(v.pos));
        for (int a = 0; a < 3; ++a) {
            // A NaN position poisons the box, so that the grid is refused.
            low[a] = std::isnan(p[a]) || std::isnan(low[a]) ? NAN : std::min(low[a], p[a]);
            high[a] = std::isnan(p[a]) || std::isnan(high[a]) ? NAN : std::max(high[a], p[a]);
        }
    }
    PeelGrid grid;
    grid.lo = floorVec3(low / s) - dvec3(2.0);
    grid.hi = floorVec3(high / s) + dvec3(3.0);
    grid.size = grid.hi - grid.lo;
    return grid;
}

bool gridFits(const PeelGrid& grid)
{
    GLint maxTexture = 0, maxViewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
    for (int a = 0; a < 3; ++a) {
        // The mesher also packs the neighbours of the outermost lattice points.
        if (!fitsVoxelKey(grid.lo[a] - 1.0) || !fitsVoxelKey(grid.hi[a] + 1.0))
            return false;
        // The pass along each axis has its own image size, so all three pairs of extents are
        // tested. They stay doubles, so a huge product cannot overflow before it is compared.
        const double width = grid.size[a], height = grid.size[(a + 1) % 3];
        if (width > maxTexture || height > maxTexture || width > maxViewport[0] || height > maxViewport[1])
            return false;
        if (width * height > double(ScratchPad0::capacity<float>()))
            return false;
    }
    return true;
}

// The projection into normalised device coordinates of pass F, after M: rows image x (axis F),
// image y (axis F + 1) and depth (axis F + 2), each axis centred on the grid and scaled to [-1, 1];
// column-major with the last row (0, 0, 0, 1).
void passMatrix(const mat34& M, const PeelGrid& grid, double s, int F, float out[16])
{
    for (int r = 0; r < 3; ++r) {
        const int a = (F + r) % 3;
        // With s = 0.5, lo = -2 and hi = 6 the centre is 1 and the scale 0.5, so -1 maps to -1 and
        // 3 maps to 1.
        const double centre = s * (grid.lo[a] + grid.hi[a]) / 2, scale = 2.0 / (s * grid.size[a]);
        for (int j = 0; j < 3; ++j)
            out[j * 4 + r] = float(scale * M.m[3 * j + a]);
        out[12 + r] = float(scale * (M.m[9 + a] - centre));
    }
    out[3] = out[7] = out[11] = 0.0f;
    out[15] = 1.0f;
}

} // namespace

mat34 voxelSetTransform(int F, double s)
{
    mat34 T;
    for (int i = 0; i < 12; ++i)
        T.m[i] = 0.0;
    // Column r belongs to image axis r and feeds coordinate (F + r) % 3. For F = 1 and s = 2, (u,
    // v, w) = (3, 4, 5) lands at x = 11, y = 7, z = 9.
    for (int r = 0; r < 3; ++r)
        T.m[3 * r + (F + r) % 3] = s;
    T.setTranslation(dvec3(0.5 * s));
    return T;
}

namespace {

// The peel passes of one axis into set F.
void peelAxis(VoxelColumns& set, const Mesh& mesh, const PeelGrid& grid, const float matrix[16], int F)
{
    // One pixel stands for one lattice column: the centre of pixel px lies at (lo + px + 0.5) s,
    // where voxelSetTransform puts the integer u = lo + px.
    const int width = int(grid.size[F]), height = int(grid.size[(F + 1) % 3]), d = (F + 2) % 3;
    FBO fbo(FBO::dsDepth, width, height);
    Texture2D* depth[2] = {fbo.addColourTarget(PEEL_DEPTH_FORMAT), fbo.addColourTarget(PEEL_DEPTH_FORMAT)};
    TAV_ASSERT(fbo.enableDraw());
    TAV_ASSERT(fbo.enableRead());
    glViewport(0, 0, width, height);
    Shader::setUniformMatrix4("ProjectionModelViewMatrix", matrix);
    const GLenum attachments[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
    // The first pass samples the second target before anything was drawn into it, so both start
    // from a defined zero.
    glDrawBuffers(2, attachments);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);

    float* layer = ScratchPad0::instance().array<float>(size_t(width) * size_t(height));
    const double uBase = grid.lo[F], vBase = grid.lo[(F + 1) % 3];
    // The targets swap roles each time because sampling the texture being drawn is undefined. The
    // loop ends with the first pass that leaves no hit in any pixel.
    for (int Y = 0;; Y = 1 - Y) {
        glDrawBuffers(1, &attachments[Y]);
        // One is positive and so marks a pixel without a hit.
        glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Texture2D& previous = *depth[1 - Y];
        TAV_ASSERT(previous.enable());
        Shader::setUniform("iDepth", previous.unit());
        glDrawArrays(GL_TRIANGLES, 0, mesh.drawVertexCount());
        previous.disable();
        glReadBuffer(attachments[Y]);
        glReadPixels(0, 0, width, height, GL_RED, GL_FLOAT, layer);
        bool hit = false;
        for (int py = 0; py < height; ++py)
            for (int px = 0; px < width; ++px) {
                const float value = layer[size_t(py) * size_t(width) + size_t(px)];
                if (!(value < 0.0f))
                    continue;
                hit = true;
                const uint64_t key = VoxelColumns::columnKey(int(uBase) + px, int(vBase) + py);
                // The negated value is the window depth from 0 to 1 across the grid. With lo = -2,
                // size = 8 and a value of -0.25 the surface is at 0 voxels and is stored as -0.5,
                // which the set transform's half voxel brings back to 0.
                set.columns[key].push_back(float(grid.lo[d] + grid.size[d] * double(-value) - 0.5));
            }
        if (!hit)
            break;
    }
}

} // namespace

dvec3 floorVec3(const dvec3& v) { return dvec3(std::floor(v.x), std::floor(v.y), std::floor(v.z)); }

PeelPlan planDepthPeel(const Mesh* mesh, const mat34& M, double voxelSize, PeelGrid& grid)
{
    if (!hasVertices(mesh))
        return PeelPlan::NoGeometry;
    // Tested before gridOf, which divides by the voxel size. The grid is left untouched on this
    // return and the one above, but is filled in when gridFits refuses it.
    if (!isUsableVoxelSize(voxelSize))
        return PeelPlan::TooLarge;
    grid = gridOf(*mesh, M, voxelSize);
    return gridFits(grid) ? PeelPlan::Ready : PeelPlan::TooLarge;
}

PeelPlan planDepthPeel(Element* element, const mat34& M, double voxelSize, PeelGrid& grid)
{
    const PeelSource source(element);
    return planDepthPeel(source.mesh, M, voxelSize, grid);
}

// Crossings are appended to whatever the sets hold, so the columns come out ascending only if the
// sets arrive empty. Any negative component peels the whole mesh.
bool depthPeelColumns(VoxelSolid& solid, Element* element, const mat34& M, double voxelSize, int component)
{
    // A mesh element is drawn from its own buffers, which carry the component ids; another kind
    // from its mesh form.
    const PeelSource source(element);
    PeelGrid grid;
    if (planDepthPeel(source.mesh, M, voxelSize, grid) != PeelPlan::Ready)
        return false;
    Mesh& mesh = *source.mesh;

    OpenGLManager& gl = OpenGLManager::instance();
    gl.enable(GL_DEPTH_TEST);
    gl.depthFunc(GL_LESS);
    // Faces turned away from the view supply crossings too, so none may be culled.
    gl.disable(GL_CULL_FACE);
    gl.disable(GL_STENCIL_TEST);
    // Depth clears obey the write mask; with it off, each pass would be tested against the depths
    // of the one before.
    gl.setDepthMask(true);
    ShaderManager& programs = ShaderManager::instance();
    Shader* program = component < 0 ? programs.ShaderMeshDepthPeel : programs.ShaderMeshDepthPeelComponent;
    const TRenderState state(component < 0 ? rtDEPTH : rtDEPTHPEEL);
    TAV_ASSERT(program->enable());
    TAV_ASSERT(mesh.beginRender(state, false));
    if (component >= 0)
        Shader::setUniform("iComponent", component);

    for (int F = 0; F < 3; ++F) {
        float matrix[16];
        passMatrix(M, grid, voxelSize, F, matrix);
        peelAxis(solid.sets[F], mesh, grid, matrix, F);
        solid.sets[F].transform = voxelSetTransform(F, voxelSize);
    }

    FBO::unbind(2);
    mesh.endRender(state, false);
    program->disable();
    useProgram(0);
    return true;
}

} // namespace tav
