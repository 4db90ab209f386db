// The clay's GPU mirror: the upload packs every texture through the staging scratch pad, the
// release frees them, the read-back copies positions and corner materials into the mesh, and the
// two normal passes refresh "FacesN" and "EdgesNormal" from the positions.

#include "Assert.h"
#include "Communicate.h"
#include "Memory/ScratchpadMemory.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Clay/ClayGLState.h"

#include <cstring>

namespace tav {

namespace {

using StagingPad = ScratchPad0;

// Uniform names, kept as static strings because the pass inputs store their addresses.
const std::string MIRROR_POSITIONS = "Positions", MIRROR_FACES_E = "FacesE", MIRROR_EDGES_VE = "EdgesVE",
                  MIRROR_EDGES_HFEN = "EdgesHFEN", MIRROR_FACES_N = "FacesN", MIRROR_MAX_SIDES = "MaxSides",
                  MIRROR_MAX_VALENCE = "MaxValence";

// The three GL enums must agree with the words the packers write. Packed references are written as
// uint32_t but uploaded as GL_INT, which keeps their bits, flag bit 31 included.
struct RecordFormat {
    GLenum internalFormat, format, type;
};
constexpr RecordFormat VERTS_INFO_FORMAT = {GL_R32I, GL_RED_INTEGER, GL_INT};
constexpr RecordFormat POSITION_FORMAT = {GL_RGB32F, GL_RGB, GL_FLOAT};
constexpr RecordFormat LINK_FORMAT = {GL_RGBA32I, GL_RGBA_INTEGER, GL_INT};
constexpr RecordFormat NORMAL_FORMAT = {GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT};
constexpr RecordFormat MATERIAL_FORMAT = {GL_RGBA32UI, GL_RGBA_INTEGER, GL_UNSIGNED_INT};
constexpr RecordFormat FACE_FORMAT = {GL_RGB32I, GL_RGB_INTEGER, GL_INT};

// Hands out a new texture that the caller must take into an owner. GL_NEAREST is needed because
// integer textures cannot be filtered linearly, and a blend of two packed references would be
// meaningless.
Texture2D* recordTexture(const ClayTextureSize& size, const RecordFormat& f)
{
    return new Texture2D(size.width, size.height, f.internalFormat, f.format, f.type, GL_CLAMP_TO_EDGE, GL_NEAREST);
}

// A texture of the framebuffer's size that the framebuffer owns.
Texture2D* attachedTexture(FBO& targets, const ClayTextureSize& size, const RecordFormat& f)
{
    return targets.addTexture(Shared<Texture2D>(recordTexture(size, f))).object;
}

// Texels of `channels` words each, packed by `pack` into the staging pad and uploaded into every
// listed texture.
template <class Word, class Pack>
bool uploadPacked(const ClayTextureSize& size, size_t channels, Pack&& pack, std::initializer_list<Texture2D*> into)
{
    // The pad is scratch memory: its content matters just until the textures below have taken it,
    // and the next table may overwrite it.
    Word* staging = StagingPad::instance().array<Word>(size.texels() * channels);
    pack(staging);
    for (Texture2D* t : into)
        if (!t->compile(staging))
            return false;
    return true;
}

} // namespace

// The mirror is the clay's vertex data: once built, the buffer layer must not remake the vertex
// arrays at every draw.
bool Clay::buildGeometry()
{
    if (!upload())
        return false;
    // Cleared after a successful upload alone, so a failed build leaves the flag as it was.
    setBuffersDirty(false);
    return true;
}

// Drops the mirror and forgets an earlier size refusal, so the next upload packs the mesh as it
// then is. Strokes not yet downloaded are lost with the textures.
void Clay::prepareGpuData()
{
    releaseMirror();
    refusedTooLarge = false;
}

// Builds the whole mirror or leaves none. The cheap refusals come before any GL object is made;
// after that, each failure goes through releaseMirror, so a later call starts from nothing.
bool Clay::upload()
{
    // The corner buffer is made after all textures are filled, so a nonzero name marks a complete
    // mirror.
    if (cornerBuffer != 0)
        return true;
    // The remembered refusal saves counting the triangles again and repeating the warning on each
    // call.
    if (isEmpty() || refusedTooLarge)
        return false;
    const size_t triangles = clayTriangleCount(*this);
    if (!clayMirrorFits(verts.size(), edges.size(), triangles)) {
        refusedTooLarge = true;
        Communicate::instance().log("The mesh is too large for a clay.", Communicate::Warning);
        return false;
    }
    if (triangles == 0)
        return false;

    const ClayPassScope scope;
    // The layout must be set before any packing, because references are encoded with the width of
    // the texture they point into.
    layout = ClayLayout(*this);
    walkBounds = clayWalkBounds(*this);
    const ClayTextureSize &V = layout.vertices, &E = layout.halfEdges, &F = layout.faces;
    vertexTargets = std::make_unique<FBO>(FBO::dsNone, V.width, V.height);
    edgeTargets = std::make_unique<FBO>(FBO::dsNone, E.width, E.height);
    faceTargets = std::make_unique<FBO>(FBO::dsNone, F.width, F.height);
    // The indices return to their starting values together with new textures. All three copies of
    // positions and of materials get the same texels below, so whichever index is read first finds
    // valid data.
    positionsIndex = materialsIndex = ClayTriple();
    for (Texture2D*& p : positions)
        p = attachedTexture(*vertexTargets, V, POSITION_FORMAT);
    deformations = attachedTexture(*vertexTargets, V, POSITION_FORMAT);
    edgesNormal = attachedTexture(*edgeTargets, E, NORMAL_FORMAT);
    for (Texture2D*& m : materials)
        m = attachedTexture(*edgeTargets, E, MATERIAL_FORMAT);
    facesNormal = attachedTexture(*faceTargets, F, NORMAL_FORMAT);
    vertsInfo.reset(recordTexture(V, VERTS_INFO_FORMAT));
    edgesVE.reset(recordTexture(E, LINK_FORMAT));
    edgesHFE.reset(recordTexture(E, LINK_FORMAT));
    facesEdgeComponentPatch.reset(recordTexture(F, FACE_FORMAT));

    // The chain stops at the first failed upload. Normals and deformations are not filled here:
    // the normal passes at the end draw the former.
    const bool filled =
        uploadPacked<uint32_t>(V, 1, [&](uint32_t* out) { packVertsInfo(*this, layout, out); }, {vertsInfo.get()})
        && uploadPacked<float>(V, 3, [&](float* out) { packPositions(*this, layout, out); },
                               {positions[0], positions[1], positions[2]})
        && uploadPacked<uint32_t>(E, 4, [&](uint32_t* out) { packEdgesVE(*this, layout, out); }, {edgesVE.get()})
        && uploadPacked<uint32_t>(E, 4, [&](uint32_t* out) { packEdgesHFE(*this, layout, out); }, {edgesHFE.get()})
        && uploadPacked<uint32_t>(E, 4, [&](uint32_t* out) { packMaterials(*this, layout, out); },
                                  {materials[0], materials[1], materials[2]})
        && uploadPacked<uint32_t>(F, 3, [&](uint32_t* out) { packFaces(*this, layout, out); },
                                  {facesEdgeComponentPatch.get()});
    if (!filled || !vertexTargets->enableDraw() || !edgeTargets->enableDraw() || !faceTargets->enableDraw()) {
        releaseMirror();
        return false;
    }

    // Three corners of two ints make six ints a triangle, so a quad's two triangles take 12.
    int32_t* corners = StagingPad::instance().array<int32_t>(triangles * 6);
    const size_t cornerCount = packCorners(*this, layout, corners);
    // Takes out an error left by earlier calls, so that the check below does not blame it on the
    // buffer.
    glGetError();
    glGenBuffers(1, &cornerBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, cornerBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(cornerCount * 2 * sizeof(int32_t)), corners, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (glGetError() != GL_NO_ERROR || cornerBuffer == 0) {
        releaseMirror();
        return false;
    }
    // Uses the count written, not three times the triangle count: packCorners skips faces whose
    // first half-edge lacks a valid neighbour, though the count may include them.
    setDrawVertexCount(int32_t(cornerCount));

    // The order matters: the vertex pass samples the face normals drawn by the first.
    faceNormalsPass();
    vertexNormalsPass();
    // Existing vertex arrays may refer to an older corner buffer, so they are dropped and marked
    // for setting up again.
    deleteVertexArrays();
    arraysReady = false;
    return true;
}

// Also used on a half-built mirror, where some owners are still empty. Resetting the framebuffer
// owners frees the attached textures, so the raw pointers to them are cleared as well. A zero
// corner buffer then lets upload build again.
void Clay::releaseMirror()
{
    faceTargets.reset();
    facesEdgeComponentPatch.reset();
    edgeTargets.reset();
    edgesHFE.reset();
    edgesVE.reset();
    vertexTargets.reset();
    vertsInfo.reset();
    positions = {};
    materials = {};
    deformations = edgesNormal = facesNormal = nullptr;
    if (cornerBuffer != 0) {
        glDeleteBuffers(1, &cornerBuffer);
        cornerBuffer = 0;
        deleteVertexArrays();
    }
    arraysReady = false;
}

// Copies the current positions, and the materials if the mesh stores them, back into the mesh.
// Without a mirror the mesh is left as it is.
void Clay::downloadFromGpu()
{
    if (!mirrored())
        return;
    float* texels = StagingPad::instance().array<float>(layout.vertices.texels() * 3);
    readPositions(positionsIndex.current, texels);
    // Record i is texel i in row order, so the first verts.size() texels are the vertices and the
    // padding after them is ignored.
    for (size_t i = 0; i < verts.size(); ++i)
        verts[i].pos = vec3(texels[3 * i], texels[3 * i + 1], texels[3 * i + 2]);
    geometryChanged = 1;
    if (getDataType() != 1)
        return;
    // The attributes must match the half-edges in number before the loop below indexes them by
    // half-edge.
    if (edgeAttributes.size() != edges.size())
        setDataType(1);
    // The pad can be reused here because the positions have already been copied into the vertices.
    uint32_t* words = StagingPad::instance().array<uint32_t>(layout.halfEdges.texels() * 4);
    readMaterials(materialsIndex.current, words);
    for (size_t i = 0; i < edges.size(); ++i)
        std::memcpy(edgeAttributes[i].data(), words + 4 * i, sizeof(MaterialWords));
}

void Clay::readPositions(int index, float* out) { readWholeTexture(positions[size_t(index)], out); }

void Clay::readMaterials(int index, uint32_t* out) { readWholeTexture(materials[size_t(index)], out); }

// Draws one fragment per face texel from the current positions. It must run after each change of
// positions and before vertexNormalsPass, which samples its output.
void Clay::faceNormalsPass()
{
    FBO* fboF = faceTargets.get();
    glViewport(0, 0, fboF->Width, fboF->Height);
    TAV_ASSERT(fboF->enableDraw());
    OpenGLManager& cache = OpenGLManager::instance();
    // The quad has to reach every texel, so nothing may reject its fragments.
    for (GLenum test : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE})
        cache.disable(test);
    const PassInput inputs[] = {{&MIRROR_POSITIONS, positions[size_t(positionsIndex.current)]},
                                {&MIRROR_FACES_E, facesEdgeComponentPatch.get()},
                                {&MIRROR_EDGES_VE, edgesVE.get()}};
    beginPass(ShaderManager::instance().ShaderClayFacesNormal, facesNormal, inputs, 3);
    // Limits the shader's walk around a face to the longest loop in the mesh, as measured at
    // upload.
    Shader::setUniform(MIRROR_MAX_SIDES, walkBounds.faceSides);
    drawFullScreenQuad();
    endPass();
}

// Writes one normal per half-edge rather than per vertex, so the corners at one vertex can differ
// across a sharp edge. Positions are not an input; they act through the face normals, which must
// be up to date.
void Clay::vertexNormalsPass()
{
    FBO* fboE = edgeTargets.get();
    glViewport(0, 0, fboE->Width, fboE->Height);
    TAV_ASSERT(fboE->enableDraw());
    OpenGLManager& cache = OpenGLManager::instance();
    for (GLenum test : {GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE})
        cache.disable(test);
    const PassInput inputs[] = {{&MIRROR_EDGES_HFEN, edgesHFE.get()}, {&MIRROR_FACES_N, facesNormal}};
    beginPass(ShaderManager::instance().ShaderClayVertsNormals, edgesNormal, inputs, 2);
    Shader::setUniform(MIRROR_MAX_VALENCE, walkBounds.valence);
    drawFullScreenQuad();
    endPass();
}

} // namespace tav
