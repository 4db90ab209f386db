#pragma once

// tav::Clay: a mesh sculpted and painted on the GPU (kind 3). At its first draw the whole mesh is
// packed into record textures (the GPU mirror, ClayPacking.h): positions, vertex flags, half-edge
// links, corner materials, faces and normals. Brush passes rewrite those textures and the render
// programs draw straight from them; the half-edge lists stay the master copy of the topology, and
// positions and corner materials are read back into them only where the CPU needs them (save,
// clone, conversion, subdivision).
//
// Index of the sources:
//   Clay.cpp        - construction, copies, conversions, record, invalidation
//   ClayMirror.cpp  - upload, release, read-back, the normal passes
//   ClayRender.cpp  - programs, textures and uniforms of the draws
//   ClayBrushPasses.cpp     - the local brushes: one draw per symmetric copy into "Deformations"
//   ClayTransformPasses.cpp - the brushes that move the whole clay about its pivot
//   ClayCommitPasses.cpp    - displacements onto the positions, weights onto the corner materials
//   ClayStroke.cpp          - the stroke events and their undo steps (ClayCommands.h)
//
// Construction makes no GL call (the mesh capture builds a clay on a worker); the mirror is made,
// used and released on the GUI thread with the context current.

#include "OpenGL/Device/FBO.h"
#include "OpenGL/Device/GL.h"
#include "Scene/Elements/Mesh/Clay/ClayPacking.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <array>
#include <memory>
#include <vector>

namespace tav {

// The per-copy inputs of a brush pass, one entry per sculptor in sculptor order (unused arrays
// stay empty); reused from event to event.
struct ClayBrushInputs {
    std::vector<vec3> centres;
    std::vector<vec3> seconds; // stroke direction, drag vector or displacement
    std::vector<vec3> normals; // surface normal; the axis of Twist
    std::vector<mat3> frames;  // DeformVolume: z row along the drag
    uint32_t mirrorMask = 0;   // bit k: copy k is mirrored

    void clear();
    size_t copies() const { return centres.size(); }
};

// Which texture of a ping-pong triple is current, previous and spare.
struct ClayTriple {
    int current = 0;
    int previous = 1;
    int spare = 2;

    void swapCurrentPrevious() { std::swap(current, previous); }
    bool operator==(const ClayTriple& o) const
    {
        return current == o.current && previous == o.previous && spare == o.spare;
    }
};

class Clay : public Mesh {
public:
    // An empty mesh of data type 0, for the scene reader.
    Clay() = default;
    // A copy of the mesh and its normalisation.
    explicit Clay(const Mesh& mesh);
    // The mesh copied, the mirror not: the copy builds its own at its first draw.
    Clay(const Clay& other);
    Clay& operator=(const Clay&) = delete;
    // Releases the mirror.
    ~Clay() override;

    int Type() const override;
    // The GPU state read back first.
    Element* clone() override;
    // A new plain mesh of the current shape (GPU state read back first), owned by the caller.
    Mesh* toMesh() override;
    // Reads back, runs the mesh's subdivision step, then builds the mirror anew.
    void updateGeometry(int mode) override;
    // The current positions (and, with data type 1, corner materials) into the mesh's lists.
    void downloadFromGpu() override;
    uint32_t chunkTag() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
    // The buffer layer's invalidation; then a data type switched for a paint stroke goes back to 0.
    void invalidate() override;

    // ---- the mirror (ClayMirror.cpp) -----------------------------------------------------------
    // Builds the mirror once: false for an empty mesh, a mesh beyond the staging capacity (warned
    // once) or a GL failure, with nothing left built.
    bool buildGeometry() override;
    // Releases the mirror; the next build uploads again from the mesh.
    void prepareGpuData() override;
    bool mirrored() const { return cornerBuffer != 0; }
    // Refresh the face normals, then (from those) the corner normals.
    void faceNormalsPass();
    void vertexNormalsPass();
    // The whole positions or materials texture of an index of its triple, in its own format, into
    // the caller's buffer of texels() entries.
    void readPositions(int index, float* out);
    void readMaterials(int index, uint32_t* out);

    // ---- brush passes: the caller has bound the vertex framebuffer for drawing with its viewport;
    // each clears "Deformations" and writes this step's displacements (or weights in x) into it.
    // r is the radius, a the falloff, strength the brush force.
    void addSubPass(const ClayBrushInputs& in, float r, float a, float strength, float height, bool add);
    void addSubDirPass(const ClayBrushInputs& in, float r, float a, float strength, float elevation, bool add);
    // Nothing without an alpha image or with a zero first drag vector.
    void stampPass(const ClayBrushInputs& in, float strength, bool add, bool centred);
    void creasePass(const ClayBrushInputs& in, float r, float a, float strength, bool inward);
    void deformPass(const ClayBrushInputs& in, float r, float a);
    void deformVolumePass(const ClayBrushInputs& in, float length, float r);
    void smoothPass(const ClayBrushInputs& in, float amount, float r);
    void pinchPass(const ClayBrushInputs& in, float amount, float r);
    void twistPass(const ClayBrushInputs& in, float cosine, float sine, float r);
    void selectPaintPass(const ClayBrushInputs& in, float r, float a, float amount);
    // Every weight 0 when the first drag is shorter than 1e-4.
    void selectGradientPass(const ClayBrushInputs& in, float strength);
    // Every texel of "Deformations" set to the value.
    void fillDeformations(const vec3& value);

    // ---- transform passes: one draw, whatever the number of copies, of the displacement of every
    // vertex about the pivot c (the normalisation offset); only the first copy's entries are read.
    // h is the step's amount; axisPair indexes the sculpt axis pairs (none outside 0..5).
    void rotatePass(const vec3& c, const vec3& axis, float h);
    void scalePass(const vec3& c, float h);
    // Nothing when the reference point lies on the pivot's plane across the axis.
    void scaleDirectionPass(const vec3& c, const ClayBrushInputs& in, const vec3& axis);
    // Nothing when the reference point lies (within 1e-5) on the pivot's plane across the lever.
    void skewPass(const vec3& c, const ClayBrushInputs& in, int axisPair);
    // Nothing for |h| < 1e-5 or a bend radius of at most 1e-5.
    void bendPass(const vec3& c, const ClayBrushInputs& in, int axisPair, float h);
    void taperPass(const vec3& c, int axisPair, float h);
    void swirlPass(const vec3& c, int axisPair, float h);

    // ---- commits (ClayCommitPasses.cpp) --------------------------------------------------------
    // "Deformations" onto the positions: with positions-written into the previous texture
    // (current + displacement), else added onto the current one. The vertex framebuffer is bound.
    void applyDeformationsPass();
    // The brush material by the weights in "Deformations" into the previous materials texture;
    // the triple then swaps unless materials-written is set. parameters: colour-alpha,
    // light-thickness, masks, (roughness, metalness, their masks).
    void materialPass(const std::array<vec4, 4>& parameters);
    // Each weighted corner towards the mean of its sector; the triple always swaps.
    void smoothMaterialPass();

    // ---- strokes (ClayStroke.cpp) -------------------------------------------------------------
    // One stroke event: one Sculptor per symmetric copy, the first giving the action and phase.
    // Replaces the mesh's stroke whole: the CPU deformers and their scratch pads are not used. An
    // event whose samples hold a value that is not finite, lies beyond 1e6, or (for the brushes
    // with a radius) a radius below 1e-6, runs no pass; the stroke warns once.
    void stroke(const std::deque<Sculptor*>& strokes) override;
    // Gathers the brush inputs at the first copy's sample lastIndex (its previous sample too) from
    // every copy and runs the action's pass, then the commit. phase 0 first, 1 middle, 2 last.
    bool brushStroke(const std::deque<Sculptor*>& strokes, int lastIndex, int phase) override;

    // ---- drawing (ClayRender.cpp) --------------------------------------------------------------
    bool buildBuffers(const TRenderState& state, bool objectShader) override;
    Shader* shaderFor(const TRenderState& state) override;
    Shader* passShader(const TRenderState& state) override;
    void bindTextures(const TRenderState& state) override;
    void render(const TRenderState& state, const mat34& transform, const InstanceIds& ids, const Material& material,
                int shapeTag, float time) override;
    void renderItems(const TRenderState& state, const mat34& transform, const mat34& itemA, bool twoItems,
                     const mat34& itemB, const InstanceIds& ids, const Material& material, int shapeTag, float time,
                     int instances) override;

    // ---- the mirror's objects -------------------------------------------------------------------
    // The framebuffers own their attached textures; the pointers below name them.
    GLuint cornerBuffer = 0;
    std::unique_ptr<FBO> vertexTargets, edgeTargets, faceTargets;
    std::array<Texture2D*, 3> positions{};
    std::array<Texture2D*, 3> materials{};
    ClayTriple positionsIndex, materialsIndex;
    int renderedPositions = 0; // the indices the last draw bound
    int renderedMaterials = 0;
    Texture2D* deformations = nullptr;
    Texture2D* edgesNormal = nullptr;
    Texture2D* facesNormal = nullptr;
    std::unique_ptr<Texture2D> vertsInfo, edgesVE, edgesHFE, facesEdgeComponentPatch;
    ClayLayout layout;
    ClayWalkBounds walkBounds;
    // A paint stroke switched data type 0 to 1 for its length.
    uint8_t dataTypeReset = 0;

private:
    // The current texture onto the spare one: the stroke's undo snapshot.
    void snapshotForUndo(bool paint);
    // Swaps in a result built from the stroke's start, refreshes the normals and records the step.
    void endStroke(bool paint);
    void twistAngle(const Sculptor& first, const vec3& from, const vec3& to, float radius, float& cosine,
                    float& sine) const;
    // The pass of the action code; false for codes without one.
    bool dispatchBrush(int code, float strength, float force, float radius, float falloff, float elevation,
                       float amount, float twistCos, float twistSin, float dragLength);
    ClayBrushInputs brushInputs;
    bool upload();
    void releaseMirror();
    // Set when the mesh was refused as too large, so that the refusal is reported once.
    bool refusedTooLarge = false;
    // Set once a stroke skipped a step for a sample it cannot take, so that it is reported once.
    bool brushInputRefused = false;
};

} // namespace tav
