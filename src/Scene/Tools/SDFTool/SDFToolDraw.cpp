// Drawing an SDF group: the program choice, the draw list of a group root, the layout of the group
// into the arrays of SDFGroupLayout.h, and what is sent to the program.

#include "Scene/Tools/SDFTool/SDFTool.h"

#include "Communicate.h"
#include "Memory/ScratchpadMemory.h"
#include "OpenGL/Device/GL.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Base/MaterialPass.h"
#include "Scene/Tools/SDFTool/SDFGroupLayout.h"
#include "Scene/Tools/SDFTool/SDFPriority.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <string>

namespace tav {

namespace {

// These values are compared with SDFPrimitive::operation. Add decides the evaluation mode of a
// group, Add and Push let a blend widen the bounding sphere, and Inflate shortens the blend
// radius, all further down.
constexpr uint8_t DRAW_ADD = 1;
constexpr uint8_t DRAW_PUSH = 3;
constexpr uint8_t DRAW_INFLATE = 7;
// The group box is grown by this share of its smallest extent, so that no surface touches it.
constexpr double GROUP_BOX_MARGIN = 0.02;

// The uniform names, made once: a draw allocates nothing.
const std::string U_ROTATION = "iRotationAxisMultiplier";
const std::string U_COUNT = "SDF_count";
const std::string U_SEGMENTS = "BEZIER_SEGMENTS";
const std::string U_ITERATIONS = "MAX_ITERATIONS";
const std::string U_CORRECTION = "Correction";
const std::string U_OBB_CENTER = "iOBB_center";
const std::string U_OBB_HALF_SIZE = "iOBB_half_size";
const std::string U_TRANSFORM = "SDF_transform";
const std::string U_IDS = "SDF_ids";
const std::string U_DIMS_R = "SDF_dims_r";
const std::string U_DIMS_AUX = "SDF_dims_aux";
const std::string U_SPHERE = "SDF_sphere";
const std::string U_STEP = "SDF_step";
const std::string U_N = "SDF_n";
const std::string U_CLIP0 = "SDF_clip0";
const std::string U_CLIP1 = "SDF_clip1";
const std::string U_BEZIER = "SDF_bezier";
const std::string U_OPS = "SDF_ops";
const std::string U_COLOR = "SDF_color";
const std::string U_LIGHT = "SDF_light";
const std::string U_ROUGH_METAL_FALLOFF = "SDF_rough_metal_falloff";
const char* const BLOCK_NAME = "SDFs";

// One set of arrays serves every group. Each layOut replaces it, so a call of uniforms that sets
// without updating sends whatever group was laid out last, not necessarily the one of the tool it
// is called on.
SDFGroupArrays gArrays;

// An instanced copy carries its own priority and brackets in the entry, because the same tool may
// stand elsewhere with others. A plain member is read from its tool's record instead, so a
// renumbering after the entry was made still counts.
bool takesOwnValues(const SDFInstance& e) { return e.extra || e.tool->instancedElsewhere; }
int16_t effectivePriority(const SDFInstance& e) { return takesOwnValues(e) ? e.priority : e.tool->primitive.priority; }
int16_t effectiveGroupCount(const SDFInstance& e)
{
    return takesOwnValues(e) ? e.groupCount : e.tool->primitive.groupCount;
}

// Stable and in place: the lists come mostly in order, and a draw must not allocate.
void sortByPriority(std::vector<SDFInstance>& sdfs)
{
    // Insertion sort. The strict comparison keeps entries of equal priority in list order, so
    // members stay ahead of the copies that prepareDrawList appends. With priorities 0, 2, 3, 1
    // the last entry walks back to position 1 and the rotation gives 0, 1, 2, 3.
    for (size_t i = 1; i < sdfs.size(); ++i) {
        const int16_t p = effectivePriority(sdfs[i]);
        size_t j = i;
        while (j > 0 && effectivePriority(sdfs[j - 1]) > p)
            --j;
        if (j != i)
            std::rotate(sdfs.begin() + std::ptrdiff_t(j), sdfs.begin() + std::ptrdiff_t(i),
                        sdfs.begin() + std::ptrdiff_t(i) + 1);
    }
}

// Hands out the arrays one after another, each on a 16-byte boundary. Run first without memory
// to measure what a layout needs.
struct Carver {
    uint8_t* base = nullptr;
    size_t used = 0;
    template <class T>
    T* take(size_t count)
    {
        // Without a base only the size is counted. The memory is handed out raw, with no
        // constructors run, so types that need one are built in place by the user.
        T* p = base ? reinterpret_cast<T*>(base + used) : nullptr;
        // Rounds the bytes up to a multiple of 16: 60 bytes take 64, and 64 stay 64. The offsets
        // are thus aligned, and the pointers are too as long as the base is.
        used += (count * sizeof(T) + 15) & ~size_t(15);
        return p;
    }
};

// The arrays of n slots (the material ones with pbr) and the working space of one layout, with
// room for `openings` groups open at once.
struct LayoutSpace {
    SDFBoxEntry* boxes;
    Box* boxStack;
    float* growth;
    float* radii;
    int16_t* groupCounts;
    int32_t* opsStack;
};

// layOut runs this twice with the same arguments, first to measure and then to hand out. Keeping
// both passes in one function makes the measured size fit; an array taken anywhere else would not
// be counted.
LayoutSpace carveLayout(Carver& carve, SDFGroupArrays& a, size_t n, size_t openings, bool pbr)
{
    a.transform = carve.take<float>(12 * n);
    a.sphere = carve.take<float>(4 * n);
    a.ids = carve.take<int32_t>(4 * n);
    a.dimsR = carve.take<float>(4 * n);
    a.dimsAux = carve.take<float>(4 * n);
    a.step = carve.take<float>(4 * n);
    a.n = carve.take<int32_t>(4 * n);
    a.clip0 = carve.take<float>(4 * n);
    a.clip1 = carve.take<float>(4 * n);
    a.bezier = carve.take<float>(16 * n);
    a.ops = carve.take<int32_t>(2 * n);
    if (pbr) {
        a.color = carve.take<float>(4 * n);
        a.light = carve.take<float>(4 * n);
        // Three floats to a slot, tightly packed, since sendUniforms passes them on as an array of
        // vec3.
        a.roughMetalFalloff = carve.take<float>(3 * n);
    }
    LayoutSpace space;
    space.boxes = carve.take<SDFBoxEntry>(n);
    space.boxStack = carve.take<Box>(n);
    space.growth = carve.take<float>(n);
    space.radii = carve.take<float>(n);
    space.groupCounts = carve.take<int16_t>(n);
    space.opsStack = carve.take<int32_t>(openings + 1);
    return space;
}

void storeFloats(float* out, float a, float b, float c, float d)
{
    out[0] = a;
    out[1] = b;
    out[2] = c;
    out[3] = d;
}

// The pieces of one draw-list entry the layout reads, from the evaluation form of its record.
void layOutEntry(SDFGroupArrays& a, int j, const SDFInstance& entry, const SDFPrimitive& P)
{
    const size_t s = size_t(j);
    packSDFIds(P, entry.index, entry.tool->flags, a.ids + 4 * s);
    // The program gets half extents: dims of (2, 4, 6) are stored as (1, 2, 3), with the shape
    // parameter in the fourth place.
    storeFloats(a.dimsR + 4 * s, P.dims.x / 2, P.dims.y / 2, P.dims.z / 2, P.shapeParam);

    packSDFBezier(P, a.bezier + 16 * s);
    packSDFArray(P, a.step + 4 * s, a.n + 4 * s);

    const Box type = P.typeBounds();
    float* clip0 = a.clip0 + 4 * s;
    float* clip1 = a.clip1 + 4 * s;
    if (P.clipMin == vec3(-1.0f, -1.0f, -1.0f) && P.clipMax == vec3(1.0f, 1.0f, 1.0f)) {
        storeFloats(clip0, -1, -1, -1, P.profile.x);
        storeFloats(clip1, 1, 1, 1, P.profile.y);
        return;
    }
    // Clip limits are fractions of the box including its shell, so the box is first grown by the
    // full thickness for an outer shell and by half of it for a symmetric one. Other shell modes
    // leave the box as it is.
    Box reference = type;
    if (P.shellMode == SDFPrimitive::OUTER_SHELL)
        reference.grow(P.shellThickness);
    else if (P.shellMode == SDFPrimitive::SYMMETRIC_SHELL)
        reference.grow(P.shellThickness / 2);
    // Maps clip limits from -1..1 onto the box and stores them as centre and half size. On an axis
    // from -2 to 2, limits 0 and 1 give lo = 0 and hi = 2, stored as centre 1 and half size 1.
    for (int k = 0; k < 3; ++k) {
        const double extent = reference.max[k] - reference.min[k];
        const double lo = reference.min[k] + extent * (double(P.clipMin[k]) + 1) / 2;
        const double hi = reference.min[k] + extent * (double(P.clipMax[k]) + 1) / 2;
        clip0[k] = float((lo + hi) / 2);
        clip1[k] = float(hi - (lo + hi) / 2);
    }
    clip0[3] = P.profile.x;
    clip1[3] = P.profile.y;
}

// Unpacks the four material words. Each holds a 13-bit colour part at the top, a 13-bit light part
// below it and 6 low bits. With scaled the results are fractions for the program, otherwise
// integers kept in floats.
void layOutMaterial(SDFGroupArrays& a, int j, const Material& material, float falloff, bool scaled)
{
    const size_t s = size_t(j);
    const MaterialWords& w = material.words;
    const float unit = scaled ? 1.0f / 8192.0f : 1.0f;
    for (size_t k = 0; k < 4; ++k) {
        a.color[4 * s + k] = float(w[k] >> 19) * unit;
        a.light[4 * s + k] = float((w[k] >> 6) & 0x1FFFu) * unit;
    }
    // The 6 low bits of two words join into one 12-bit number, words 0 and 2 for the first and
    // words 1 and 3 for the second. Low bits 16 and 0 give 16 * 64 + 0 = 1024.
    const int A = int(w[0] & 63u) * 64 + int(w[2] & 63u);
    const int B = int(w[1] & 63u) * 64 + int(w[3] & 63u);
    float* rmf = a.roughMetalFalloff + 3 * s;
    if (scaled) {
        // The 12 bits reach beyond 0..1 at both ends: 1024 becomes 0, 3072 becomes 1, and the full
        // range runs from -0.5 to just under 1.5.
        rmf[0] = float(A) / 2048.0f - 0.5f;
        rmf[1] = float(B) / 2048.0f - 0.5f;
    } else {
        // The integer form covers the same 0..1 span as -2048..2047 and clamps what lies outside:
        // 1024 gives -2048, 2048 gives 0, and 3072 would give 2048 and is held at 2047.
        rmf[0] = float(std::clamp(2 * (A - 2048), -2048, 2047));
        rmf[1] = float(std::clamp(2 * (B - 2048), -2048, 2047));
    }
    // Stored as a reciprocal; the floor of 0.001 keeps a zero or negative falloff from dividing by
    // zero and limits the result to 1000.
    rmf[2] = 1.0f / std::max(0.001f, falloff);
}

} // namespace

const SDFGroupArrays& SDFTool::uploadedArrays() { return gArrays; }

// Counts the lists as they stand at the call. prepareDrawList empties extraList, so a later call
// no longer counts the copies already taken; uniforms therefore tests the size of the draw list
// itself again.
bool SDFTool::groupExceedsLimit() const { return int(memberList.size() + extraList.size()) > gMaxSDFs; }

// Besides choosing the program, this prepares what render draws: render uploads the drawList
// filled here, so it has to run first for the same pass.
Shader* SDFTool::selectShader(Element* carried, const TRenderState& pass)
{
    ShaderManager& shaders = ShaderManager::instance();
    if (shaders.compileSDFShaders()) {
        SDFTool* root = groupRoot;
        if (!root->groupExceedsLimit()) {
            // Called on this tool and not on the root, so that a group member or a tool instanced
            // elsewhere gets false and ends up without a program.
            if (!prepareDrawList(pass.kind == rtSHADOW))
                return nullptr;
            // evaluationMode and sdfCapacity were set by prepareDrawList just above. The last
            // argument uses the same threshold as sendUniforms, so the program's way of reading
            // the primitives matches the way they are sent.
            return shaders.sdfGroupProgram(false, Rendering::instance().RenderStylePBRorCOLOR(), evaluationMode == 0,
                                           sdfCapacity > SDF_UNIFORM_ARRAY_SLOTS);
        }
        // Every member passes here, but only the root reports, and once, until prepareDrawList
        // clears the flag for a group that fits.
        if (root == this && !limitWarned) {
            limitWarned = true;
            Communicate::instance().log(QString("SDF group of %1 primitives exceeds this GPU's limit of %2")
                                            .arg(memberList.size() + extraList.size())
                                            .arg(gMaxSDFs),
                                        Communicate::Warning);
        }
    }
    // Reached while the SDF programs are not ready or when the group is too large. render tests
    // the same two cases and then draws boxes.
    return carried ? carried->shaderFor(passForMaterial(pass, material)) : nullptr;
}

void SDFTool::render(Element* carried, const TRenderState& pass, const mat34& A, const mat34& B, const InstanceIds& ids)
{
    if (instancedElsewhere || !carried)
        return;
    if (ShaderManager::instance().SDFState < 3 || groupRoot->groupExceedsLimit()) {
        renderBox(carried, pass, A, B, ids);
        return;
    }
    if (groupRoot != this)
        return;
    const TRenderState widened = passForMaterial(pass, material);
    if (!bindShaderInputs(carried, widened))
        return;
    // The uniforms go to the current program, so they follow bindShaderInputs. A group that cannot
    // be uploaded skips the draw, but endRender still runs.
    if (uniforms(drawList, Rendering::instance().RenderStylePBRorCOLOR(), true, true))
        carried->renderInstanced(widened, composeTransforms(A, B), ids, Material(), 0, float(localTime()), 1);
    carried->endRender(widened, true);
}

void SDFTool::renderBox(Element* carried, const TRenderState& pass, const mat34& A, const mat34& B,
                        const InstanceIds& ids)
{
    const TRenderState widened = passForMaterial(pass, material);
    if (!bindShaderInputs(carried, widened))
        return;
    // Works on a copy, since evaluationForm changes the primitive and the tool's record must keep
    // its edited values.
    SDFPrimitive evaluated = primitive;
    evaluated.evaluationForm();
    // The leftmost factor acts first: the unit cube is stretched to the primitive's box including
    // its shell, then placed by A and B.
    mat34 M = evaluated.shellBounds().toMatrix();
    M *= A;
    M *= B;
    carried->render(widened, M, ids, material, 0, float(localTime()));
    carried->endRender(widened, true);
}

bool SDFTool::prepareDrawList(bool shadowPass)
{
    if (groupRoot != this || instancedElsewhere)
        return false;
    limitWarned = false;
    drawList.assign(memberList.begin(), memberList.end());
    // The copies are consumed below, so with shadows on the main pass saves them for the shadow
    // pass that follows.
    if (!shadowPass && Rendering::instance().Shadow)
        keptExtraList.assign(extraList.begin(), extraList.end());
    std::vector<SDFInstance>& copies = shadowPass ? keptExtraList : extraList;
    drawList.insert(drawList.end(), copies.begin(), copies.end());
    // A second call for the same kind of pass finds only the members until new copies arrive.
    copies.clear();

    // noBlend is tracked only while every entry so far is an Add without a joint, because modes 1
    // and 2 need that anyway. A blend with zero falloff counts as sharp. Three Adds with a
    // bracket, one of them blended with falloff 0.2, give mode 1.
    bool allAdd = true, noBlend = true, noGroups = true;
    evaluationMode = -1;
    for (const SDFInstance& entry : drawList) {
        const SDFPrimitive& p = entry.tool->primitive;
        if (allAdd) {
            allAdd = p.operation == DRAW_ADD && p.joint == 0;
            if (p.blend != 0 && p.falloff.x > 0.0f)
                noBlend = false;
        }
        noGroups = noGroups && effectiveGroupCount(entry) == 0;
        // Brackets together with something other than a plain Add settle on mode 0; no later entry
        // can change that.
        if (!noGroups && !allAdd) {
            evaluationMode = 0;
            break;
        }
    }
    if (evaluationMode < 0)
        evaluationMode = noGroups ? 3 : allAdd && noBlend ? 2 : allAdd ? 1 : 0;
    sdfCapacity = std::max(int(drawList.size()), SDF_UNIFORM_ARRAY_SLOTS);
    return true;
}

bool SDFTool::uniforms(std::vector<SDFInstance>& sdfs, bool pbr, bool update, bool set)
{
    if (update) {
        if (isSDFGroupMember(this)) {
            sdfs.clear();
            return false;
        }
        // Drops listed tools that are neither copies, nor this root, nor members of a group any
        // longer, for instance a tool that has become its own root since the list was filled.
        sdfs.erase(std::remove_if(sdfs.begin(), sdfs.end(),
                                  [this](const SDFInstance& e) {
                                      return !e.extra && e.tool != this && !isSDFGroupMember(e.tool);
                                  }),
                   sdfs.end());
        if (int(sdfs.size()) > gMaxSDFs) {
            if (!limitWarned) {
                limitWarned = true;
                Communicate::instance().log(
                    QString("SDF group of %1 primitives exceeds this GPU's limit of %2").arg(sdfs.size()).arg(gMaxSDFs),
                    Communicate::Warning);
            }
            // Resets the arrays so that a later call that only sets does not send the group laid
            // out before this one.
            gArrays = SDFGroupArrays();
            return false;
        }
        // Must come before layOut: the operation program and the group box are built in list
        // order, and the first entry sets the model space.
        sortByPriority(sdfs);
        layOut(sdfs, pbr, set);
    }
    if (set)
        sendUniforms(pbr, update);
    return true;
}

void SDFTool::layOut(std::vector<SDFInstance>& sdfs, bool pbr, bool set)
{
    const int count = int(sdfs.size());
    const size_t n = size_t(count);
    // Only opening counts add up, which bounds how many groups can be open at once: counts 2, -1,
    // -1 need room for two.
    size_t openings = 0;
    for (const SDFInstance& entry : sdfs)
        openings += size_t(std::max<int>(effectiveGroupCount(entry), 0));
    SDFGroupArrays& a = gArrays;
    a = SDFGroupArrays();
    Carver measure;
    carveLayout(measure, a, n, openings, pbr);
    Carver carve{ScratchPad0::instance().array<uint8_t>(measure.used), 0};
    const LayoutSpace space = carveLayout(carve, a, n, openings, pbr);
    a.count = count;
    SDFBoxEntry* boxes = space.boxes;
    float* growth = space.growth;
    float* radii = space.radii;
    int16_t* groupCounts = space.groupCounts;

    // An empty group leaves the uniform block as it was; sendUniforms then sends a count of zero
    // and stops before the arrays.
    if (count == 0) {
        groupBounds = Box();
        return;
    }
    for (size_t j = 0; j < n; ++j)
        groupCounts[j] = effectiveGroupCount(sdfs[j]);
    if (evaluationMode == 0)
        a.pairCount = buildSDFOperationProgram(groupCounts, count, a.ops, space.opsStack);

    // The first entry in priority order defines the group's model space. Its own placement cancels
    // out, leaving only its centre offset in M, so this is the root's space when the root sorts
    // first.
    const mat34 R = mat34Inverse(sdfs[0].matrix);
    for (size_t j = 0; j < n; ++j) {
        const SDFInstance& entry = sdfs[j];
        const SDFPrimitive& record = entry.tool->primitive;
        SDFPrimitive P = record;
        P.evaluationForm();

        // The primitive's own space: its record's centre offset, then its placement, then the
        // group's model space.
        mat34 M;
        M.setTranslation(dvec3(P.centerOffset));
        M *= entry.matrix;
        M *= R;
        // The program gets the inverse, which takes a point of the group's model space into the
        // primitive's own space.
        const mat34 inverse = mat34Inverse(M);
        for (int i = 0; i < 12; ++i)
            a.transform[12 * j + size_t(i)] = float(inverse[i]);

        // M already contains the centre offset, so it is cleared here; otherwise the box would be
        // shifted twice.
        SDFPrimitive centred = P;
        centred.centerOffset = vec3();
        const Box local = centred.shellBounds();
        const Box model = local.transformed(M);
        const bool grows =
            (record.operation == DRAW_ADD || record.operation == DRAW_PUSH) && (record.blend == 1 || record.blend == 2);
        Box reach = model;
        // A negative growth marks an entry whose sphere does not widen with a blend.
        growth[j] = -1.0f;
        if (grows) {
            // The box is grown before the transform, so that the falloff scales along with the
            // primitive.
            Box grown = local;
            grown.grow(record.falloff.x);
            reach = grown.transformed(M);
            growth[j] = record.falloff.x;
        }
        // The sphere sits at the centre of the ungrown box, with half the diagonal of the possibly
        // grown one as radius: a reach of 2 by 2 by 1 has diagonal 3 and radius 1.5. The fourth
        // component is filled in later.
        const dvec3 centre = model.center();
        storeFloats(a.sphere + 4 * j, float(centre.x), float(centre.y), float(centre.z), 0.0f);
        radii[j] = float(length(reach.size()) * 0.5);

        // s is the scale of the inverse, so dividing by it turns the primitive's lengths into
        // model-space ones. A primitive twice as large in the group has s = 0.5, and a blend
        // radius of 0.1 becomes 0.2.
        const double s = matrixUniformScale(inverse.linear());
        // Inflate uses a tenth of its falloff, 0.5 becoming 0.05, except for the first entry,
        // which keeps the full value.
        const float blendRadius = j > 0 && record.operation == DRAW_INFLATE ? record.falloff.x / 10 : record.falloff.x;
        const float modelBlendRadius = float(blendRadius / s);
        storeFloats(a.dimsAux + 4 * j, float(1.0 / s), modelBlendRadius, record.shellThickness * 0.5f,
                    record.jointSize.x);
        const float seam = P.joint != 0 ? std::fabs(record.jointSize.x) : 0.0f;
        // Placement new, because the scratch memory is raw. The entry takes the ungrown box;
        // blending and joint are passed separately as bulge and seam.
        new (&boxes[j]) SDFBoxEntry{model, record.operation, record.falloff.x,
                                    sdfBlendBulge(sdfCombineCode(P), modelBlendRadius), seam};
        if (growth[j] >= 0.0f)
            growth[j] = float(growth[j] * s);

        layOutEntry(a, int(j), entry, P);
        if (pbr)
            layOutMaterial(a, int(j), entry.tool->material, record.falloff.y, set);
    }
    growSDFSpheres(radii, growth, count);
    // Squared only now, since growSDFSpheres works on plain radii: 1.5 is stored as 2.25.
    for (size_t j = 0; j < n; ++j)
        a.sphere[4 * j + 3] = radii[j] * radii[j];

    // With an operation program the boxes are combined in the program's order, brackets included;
    // the other modes fold them straight through the list.
    Box group = evaluationMode == 0 ? programSDFGroupBox(boxes, count, a.ops, a.pairCount, space.boxStack)
                                    : foldSDFGroupBox(boxes, count);
    const dvec3 extent = group.size();
    group.grow(GROUP_BOX_MARGIN * std::min(extent.x, std::min(extent.y, extent.z)));
    groupBounds = group;

    // A view's teardown lets the block go; the next upload makes it anew.
    if (!sharedData)
        sharedData = Shared<UBO>(new UBO());
    // The buffer is sized once to the GPU's full block, while the update below sends only the
    // bytes of this group's entries. It is filled for small groups too, although these draw from
    // plain arrays.
    std::vector<uint8_t>& block = sharedData->data;
    if (block.size() < size_t(gMaxUniformBlockSize))
        block.resize(size_t(gMaxUniformBlockSize));
    for (int j = 0; j < count; ++j)
        writeSDFData(block.data() + SDF_DATA_BYTES * size_t(j), a, j);
    sharedData->used = int(SDF_DATA_BYTES * n);
    sharedData->update(block.data(), sharedData->used);
}

void SDFTool::sendUniforms(bool pbr, bool update)
{
    const SDFGroupArrays& a = gArrays;
    const Rendering& rendering = Rendering::instance();
    const int n = a.count;
    Shader::setUniform(U_ROTATION,
                       vec4(rotationConstraint.x, rotationConstraint.y, rotationConstraint.z, rotationMultiplier));
    Shader::setUniform(U_COUNT, n);
    // A call without update sends eight times the segment count and leaves iterations, correction
    // and box of the program untouched.
    if (update) {
        Shader::setUniform(U_SEGMENTS, rendering.SDFSegments);
        Shader::setUniform(U_ITERATIONS, rendering.realSDFIterations());
        // Shadows march with double steps, capped at 1: a step of 0.4 becomes 0.8, and 0.7 becomes
        // 1.
        const float correction =
            rendering.RenderStyle == Rendering::SHADOW ? std::min(2.0f * rendering.SDFStep, 1.0f) : rendering.SDFStep;
        Shader::setUniform(U_CORRECTION, correction);
        Shader::setUniform(U_OBB_CENTER, vec3(groupBounds.center()));
        Shader::setUniform(U_OBB_HALF_SIZE, vec3(groupBounds.size()));
    } else {
        Shader::setUniform(U_SEGMENTS, 8 * rendering.SDFSegments);
    }
    if (n == 0)
        return;
    // Groups within the slot count go out as plain uniform arrays, filled only up to n. Larger
    // ones read the shared block that layOut uploaded.
    if (sdfCapacity <= SDF_UNIFORM_ARRAY_SLOTS) {
        Shader::setUniformMatrix4x3(U_TRANSFORM, a.transform, n);
        if (const int at = Shader::location(U_IDS); at >= 0)
            glUniform4iv(at, n, a.ids);
        Shader::setUniformVec4Array(U_DIMS_R, a.dimsR, n);
        Shader::setUniformVec4Array(U_DIMS_AUX, a.dimsAux, n);
        Shader::setUniformVec4Array(U_SPHERE, a.sphere, n);
        Shader::setUniformVec4Array(U_STEP, a.step, n);
        if (const int at = Shader::location(U_N); at >= 0)
            glUniform4iv(at, n, a.n);
        Shader::setUniformVec4Array(U_CLIP0, a.clip0, n);
        Shader::setUniformVec4Array(U_CLIP1, a.clip1, n);
        if (const int at = Shader::location(U_BEZIER); at >= 0)
            glUniformMatrix4fv(at, n, GL_FALSE, a.bezier);
    } else if (Shader::CURRENT) {
        const GLuint block = glGetUniformBlockIndex(Shader::CURRENT_ID, BLOCK_NAME);
        if (block != GL_INVALID_INDEX) {
            glUniformBlockBinding(Shader::CURRENT_ID, block, 0);
            if (sharedData)
                sharedData->bind();
        }
    }
    if (evaluationMode == 0 && a.pairCount > 0)
        if (const int at = Shader::location(U_OPS); at >= 0)
            glUniform2iv(at, a.pairCount, a.ops);
    // The latest layout may have been made without material arrays, so pbr alone is not enough to
    // send them. They go out as plain uniforms for large groups as well.
    if (pbr && a.color) {
        Shader::setUniformVec4Array(U_COLOR, a.color, n);
        Shader::setUniformVec4Array(U_LIGHT, a.light, n);
        Shader::setUniformVec3Array(U_ROUGH_METAL_FALLOFF, a.roughMetalFalloff, n);
    }
}

} // namespace tav
