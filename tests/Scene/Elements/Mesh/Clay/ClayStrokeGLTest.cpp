// Clay strokes through `stroke` on the real context: the events' passes, the snapshot and the undo
// steps they leave, texel for texel, the mirrored copies, and steps that work on the GPU alone.

#include "OpenGL/Input/Gesture.h"
#include "OpenGL/Input/PaintSettings.h"
#include "OpenGL/Passes/PassFixtures.h"
#include "OpenGL/Passes/Rendering.h"
#include "Scene/Base/Action.h"
#include "Scene/Base/BrushProperties.h"
#include "Scene/Elements/Deformers/SculptAxis.h"
#include "Scene/Elements/Mesh/Clay/Clay.h"
#include "Scene/Elements/Mesh/Clay/ClayCommands.h"
#include "Scene/Elements/Mesh/Clay/ClayGLState.h"
#include "Scene/Elements/Mesh/MeshFixtures.h"
#include "Scene/Elements/Mesh/StrokeFixtures.h"
#include "Scene/History/SceneHistory.h"
#include "Scene/SceneFixtures.h"
#include "Support/GLTest.h"

#include <gtest/gtest.h>

#if defined(VANDRELIS_SANITIZED)
#include <execinfo.h>
#include <link.h>
#include <sanitizer/allocator_interface.h>
#endif

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tav::test {
namespace {

// A sample on the grid's plane, facing +z.
PathPoint clayPathPoint(const vec3& position, float radius, float pixelX = 0.0f)
{
    PathPoint p = sampleAt(position, radius);
    p.normal = vec3(0, 0, 1);
    p.pixel = vec2(pixelX, 0.0f);
    return p;
}

#if defined(VANDRELIS_SANITIZED)
// Heap allocations of the test's thread while it counts, made outside the GL driver. Every malloc
// and operator new of the process passes the sanitizer's allocation hook, installed before main
// starts any thread; llvmpipe allocates inside its own draws, which a stack through the driver's
// code shows.
struct ClayCodeRange {
    uintptr_t begin, end;
};
std::vector<ClayCodeRange> clayDriverCode;
thread_local bool clayCountsAllocations = false;
size_t clayAllocations = 0;

int clayNoteDriverCode(dl_phdr_info* info, size_t, void*)
{
    const std::string name = info->dlpi_name ? info->dlpi_name : "";
    const bool driver = name.find("/dri/") != std::string::npos || name.find("libGL") != std::string::npos
        || name.find("glapi") != std::string::npos || name.find("LLVM") != std::string::npos;
    for (int i = 0; driver && i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& segment = info->dlpi_phdr[i];
        if (segment.p_type == PT_LOAD && (segment.p_flags & PF_X))
            clayDriverCode.push_back(
                {info->dlpi_addr + segment.p_vaddr, info->dlpi_addr + segment.p_vaddr + segment.p_memsz});
    }
    return 0;
}

void clayCountAllocation(const volatile void*, size_t)
{
    if (!clayCountsAllocations)
        return;
    clayCountsAllocations = false;
    void* frames[64];
    const int n = backtrace(frames, 64);
    const bool inDriver = std::any_of(frames, frames + n, [](void* frame) {
        const auto pc = reinterpret_cast<uintptr_t>(frame);
        return std::any_of(clayDriverCode.begin(), clayDriverCode.end(),
                           [pc](const ClayCodeRange& r) { return pc >= r.begin && pc < r.end; });
    });
    if (!inDriver)
        ++clayAllocations;
    clayCountsAllocations = true;
}
void clayIgnoreFree(const volatile void*) {}
const int CLAY_ALLOCATION_HOOKS = __sanitizer_install_malloc_and_free_hooks(clayCountAllocation, clayIgnoreFree);

// Counts the allocations outside the driver while it lives.
class ClayAllocationCount {
public:
    ClayAllocationCount()
    {
        clayAllocations = 0;
        clayCountsAllocations = true;
    }
    ~ClayAllocationCount() { clayCountsAllocations = false; }
    size_t allocations() const { return clayAllocations; }
};
#endif

class ClayStrokeGLTest : public GLTest {
protected:
    void SetUp() override
    {
        GLTest::SetUp();
        resetHistory();
        clay = std::make_unique<Clay>(*buildMesh(grid(4)));
        ASSERT_TRUE(clay->buildGeometry());
        brushPropertiesForAction(ActionAdd)->force = 0.5f;
        brushPropertiesForAction(ActionAdd)->falloff = 0.5f;
    }
    void TearDown() override { resetHistory(); }

    // Copies of one stroke: copy k centred at offsets[k] from each sample.
    void setCopies(int code, const std::vector<vec3>& offsets, uint8_t mirroredMask = 0)
    {
        sculptors.assign(offsets.size(), Sculptor());
        for (size_t k = 0; k < offsets.size(); ++k) {
            sculptors[k].action = code;
            sculptors[k].sign = (mirroredMask >> k & 1) ? int8_t(-1) : int8_t(1);
        }
        this->offsets = offsets;
    }
    void event(int phase, const vec3& at, float radius, float pixelX = 0.0f)
    {
        std::deque<Sculptor*> list;
        for (size_t k = 0; k < sculptors.size(); ++k) {
            sculptors[k].phase = phase;
            sculptors[k].points.push_back(clayPathPoint(at + offsets[k], radius, pixelX));
            list.push_back(&sculptors[k]);
        }
        clay->stroke(list);
    }

    template <class T>
    std::vector<T> texels(Texture2D* t, size_t channels) const
    {
        std::vector<T> out(size_t(t->width() * t->height()) * channels);
        readWholeTexture(t, out.data());
        return out;
    }
    std::vector<float> positions(int index) const { return texels<float>(clay->positions[size_t(index)], 3); }
    std::vector<float> current() const { return positions(clay->positionsIndex.current); }
    std::vector<uint16_t> normals() const { return texels<uint16_t>(clay->edgesNormal, 4); }
    std::vector<uint32_t> materials() const
    {
        return texels<uint32_t>(clay->materials[size_t(clay->materialsIndex.current)], 4);
    }

    std::unique_ptr<Clay> clay;
    std::vector<Sculptor> sculptors;
    std::vector<vec3> offsets;
};

TEST_F(ClayStrokeGLTest, AClickWithoutDragThatMovesNothingLeavesNoStep)
{
    const std::vector<float> before = current();
    setCopies(ActionChisel, {vec3()});
    event(Gesture::BEGIN, vec3(2, 2, 0), 1.5f);
    event(Gesture::END, vec3(2, 2, 0), 1.5f);
    EXPECT_EQ(current(), before);
    EXPECT_EQ(History::instance().count(), 0);
}

TEST_F(ClayStrokeGLTest, UndoAndRedoRestorePositionsAndNormalsTexelForTexel)
{
    const std::vector<float> before = current();
    const std::vector<uint16_t> normalsBefore = normals();
    setCopies(ActionAdd, {vec3()});
    event(Gesture::BEGIN, vec3(2, 2, 0), 1.5f);
    event(Gesture::MOVE, vec3(2.2f, 2, 0), 1.5f);
    event(Gesture::MOVE, vec3(2.4f, 2, 0), 1.5f);
    event(Gesture::END, vec3(2.6f, 2, 0), 1.5f);
    const std::vector<float> after = current();
    const std::vector<uint16_t> normalsAfter = normals();
    ASSERT_NE(after, before);
    ASSERT_NE(normalsAfter, normalsBefore) << "the stroke end refreshes the normals";
    ASSERT_EQ(History::instance().count(), 1);
    History::instance().undoLast();
    EXPECT_EQ(current(), before);
    EXPECT_EQ(normals(), normalsBefore);
    History::instance().moveTo(0);
    EXPECT_EQ(current(), after);
    EXPECT_EQ(normals(), normalsAfter);
}

TEST_F(ClayStrokeGLTest, TheFirstSculptEventHalvesTheStrengthAndEveryCopyBrushes)
{
    const float r = 1.5f;
    setCopies(ActionAdd, {vec3(), vec3(-2, -2, 0), vec3(2, 2, 0)}, 0b100);
    event(Gesture::BEGIN, vec3(2, 2, 0), r);
    std::vector<float> p = current();
    // Vertex 12 sits at the centre of copy 0, vertex 0 and 24 at the other two: a full plateau of
    // r * strength, halved on the first event.
    for (size_t v : {0u, 12u, 24u})
        EXPECT_NEAR(p[3 * v + 2], r * 0.25f, 1e-5f) << v;
    event(Gesture::MOVE, vec3(2, 2, 0), r);
    p = current();
    EXPECT_NEAR(p[3 * 12 + 2], r * 0.25f + r * 0.5f * (1.0f - 0.25f), 1e-4f) << "the plateau at height r";
}

// A stamp whose image is 0 in its lower half and 1 in its upper half, dragged along +x by three
// copies of which the middle one is mirrored: a mirrored copy lays the image flipped across the
// drag, raising the row below its centre instead of the row above.
TEST_F(ClayStrokeGLTest, AMirroredCopyStampsItsImageFlipped)
{
    clay = std::make_unique<Clay>(*buildMesh(grid(8)));
    ASSERT_TRUE(clay->buildGeometry());
    const Shared<Texture2D> image = floatImage(1, 2, {0, 0, 0, 1, 1, 0, 0, 1});
    Rendering::instance().Alpha = image.object;
    brushPropertiesForAction(ActionAddStampCenter)->force = 0.4f;
    const std::vector<float> before = current();
    const std::vector<vec3> centres = {vec3(2, 2, 0), vec3(6, 2, 0), vec3(2, 6, 0)};
    setCopies(ActionAddStampCenter, {vec3(), centres[1] - centres[0], centres[2] - centres[0]}, 0b010);
    const float g = 1.5f;
    event(Gesture::BEGIN, centres[0], 1.0f);
    event(Gesture::MOVE, centres[0] + vec3(g, 0, 0), 1.0f);
    event(Gesture::END, centres[0] + vec3(g, 0, 0), 1.0f);
    Rendering::instance().Alpha = nullptr;
    const std::vector<float> after = current();
    auto lift = [&](const vec3& at) {
        const size_t v = size_t(at.y) * 9 + size_t(at.x);
        return after[3 * v + 2] - before[3 * v + 2];
    };
    for (size_t k = 0; k < 3; ++k) {
        const bool mirrored = k == 1;
        for (float dx : {-1.0f, 0.0f, 1.0f}) {
            const vec3 above = centres[k] + vec3(dx, 1, 0), below = centres[k] + vec3(dx, -1, 0);
            EXPECT_NEAR(lift(above), mirrored ? 0.0f : 0.4f * g, 1e-5f) << "copy " << k << ", above at dx " << dx;
            EXPECT_NEAR(lift(below), mirrored ? 0.4f * g : 0.0f, 1e-5f) << "copy " << k << ", below at dx " << dx;
        }
    }
}

// The steps of a stroke past its first ones work on the GPU alone: no heap allocation, no pixel
// transfer from or to memory (any would go through the tiny pixel buffers bound meanwhile and
// fail or change them), and the mirror keeps its textures, framebuffers and buffers.
TEST_F(ClayStrokeGLTest, SteadyBrushStepsAllocateReadBackAndUploadNothing)
{
#if !defined(VANDRELIS_SANITIZED)
    GTEST_SKIP() << "allocations are counted through the sanitizer's allocation hook";
#else
    ASSERT_GT(CLAY_ALLOCATION_HOOKS, 0);
    clayDriverCode.clear();
    dl_iterate_phdr(clayNoteDriverCode, nullptr);
    ASSERT_FALSE(clayDriverCode.empty()) << "the GL driver's code is mapped";
    void* warmUp[4];
    backtrace(warmUp, 4); // loads the unwinder before anything is counted
    constexpr int STEPS = 6;
    setCopies(ActionAdd, {vec3(), vec3(-1, -1, 0), vec3(1, 1, 0)}, 0b100);
    for (Sculptor& s : sculptors)
        s.points.reserve(STEPS + 4);
    event(Gesture::BEGIN, vec3(2, 2, 0), 1.5f);
    event(Gesture::MOVE, vec3(2.1f, 2, 0), 1.5f);
    std::deque<Sculptor*> copies;
    for (Sculptor& s : sculptors)
        copies.push_back(&s);

    auto names = [&] {
        std::vector<GLuint> all = {clay->cornerBuffer,
                                   clay->vertexTargets->ID,
                                   clay->edgeTargets->ID,
                                   clay->faceTargets->ID,
                                   clay->deformations->ID,
                                   clay->edgesNormal->ID,
                                   clay->facesNormal->ID,
                                   clay->vertsInfo->ID,
                                   clay->edgesVE->ID,
                                   clay->edgesHFE->ID,
                                   clay->facesEdgeComponentPatch->ID};
        for (size_t i = 0; i < 3; ++i) {
            all.push_back(clay->positions[i]->ID);
            all.push_back(clay->materials[i]->ID);
        }
        return all;
    };
    const std::vector<GLuint> before = names();
    const uint32_t sentinel = 0x5a5a5a5au;
    GLuint traps[2];
    glGenBuffers(2, traps);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, traps[0]);
    glBufferData(GL_PIXEL_PACK_BUFFER, sizeof sentinel, &sentinel, GL_STATIC_DRAW);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, traps[1]);
    glBufferData(GL_PIXEL_UNPACK_BUFFER, sizeof sentinel, &sentinel, GL_STATIC_DRAW);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    {
        // The instruments at work: a read-back into a new list allocates and fails on the trap.
        ClayAllocationCount count;
        const std::vector<float> readBack = current();
        EXPECT_GT(count.allocations(), 0u);
        EXPECT_EQ(glGetError(), GLenum(GL_INVALID_OPERATION));
    }
    size_t allocations = 0;
    for (int step = 0; step < STEPS; ++step) {
        for (size_t k = 0; k < sculptors.size(); ++k)
            sculptors[k].points.push_back(clayPathPoint(vec3(2.2f + 0.1f * float(step), 2, 0) + offsets[k], 1.5f));
        ClayAllocationCount count;
        clay->stroke(copies);
        glFinish();
        allocations += count.allocations();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    for (GLuint trap : traps) {
        uint32_t held = 0;
        glBindBuffer(GL_COPY_READ_BUFFER, trap);
        glGetBufferSubData(GL_COPY_READ_BUFFER, 0, sizeof held, &held);
        EXPECT_EQ(held, sentinel);
    }
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glDeleteBuffers(2, traps);
    EXPECT_EQ(names(), before);
    EXPECT_NE(current(), positions(clay->positionsIndex.spare)) << "the steps sculpted";
    event(Gesture::END, vec3(3, 2, 0), 1.5f);
#endif
}

TEST_F(ClayStrokeGLTest, MoveFollowsTheFirstCopyAlongTheSculptAxisAndDrawsThePreview)
{
    gSculptAxis = vec3(1, 0, 0);
    const std::vector<float> before = current();
    setCopies(ActionMove, {vec3(), vec3(1, 1, 0)});
    event(Gesture::BEGIN, vec3(2, 2, 0), 1.0f);
    event(Gesture::MOVE, vec3(2.5f, 2.7f, 0), 1.0f);
    event(Gesture::MOVE, vec3(2.9f, 3.1f, 0), 1.0f);
    EXPECT_EQ(current(), before) << "the current texture keeps the stroke's start";
    clay->bindTextures(TRenderState(rtSIMPLE));
    EXPECT_EQ(clay->renderedPositions, clay->positionsIndex.previous) << "the preview is drawn";
    clay->glObjects.clear();
    const std::vector<float> preview = positions(clay->positionsIndex.previous);
    for (size_t v = 0; v < 25; ++v) {
        EXPECT_NEAR(preview[3 * v], before[3 * v] + 0.5f, 1e-5f) << "moved by S(prev) - S0 along x, " << v;
        EXPECT_EQ(preview[3 * v + 1], before[3 * v + 1]) << v;
    }
    event(Gesture::END, vec3(3.0f, 3.2f, 0), 1.0f);
    const std::vector<float> after = current();
    for (size_t v = 0; v < 25; ++v)
        EXPECT_NEAR(after[3 * v], before[3 * v] + 0.9f, 1e-5f) << v;
}

TEST_F(ClayStrokeGLTest, TheFirstPaintOfAPlainClayIsOneStepWithItsTypeChange)
{
    ASSERT_EQ(clay->getDataType(), 0);
    const std::vector<uint32_t> before = materials();
    brushPropertiesForAction(ActionPaint)->force = 1.0f;
    const Material painting = paintMaterial;
    paintMaterial.setColorBits(8191, 0, 0, 8191);
    setCopies(ActionPaint, {vec3()});
    event(Gesture::BEGIN, vec3(2, 2, 0), 1.5f);
    event(Gesture::MOVE, vec3(2.1f, 2, 0), 1.5f);
    event(Gesture::END, vec3(2.2f, 2, 0), 1.5f);
    paintMaterial = painting;
    EXPECT_EQ(clay->getDataType(), 1);
    EXPECT_NE(materials(), before);
    History& history = History::instance();
    ASSERT_EQ(history.count(), 1);
    auto* group = dynamic_cast<SuperCommand*>(history.last());
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->name(), "Paint Clay");
    ASSERT_EQ(group->commands.size(), 2u);
    EXPECT_EQ(group->commands[0]->name(), "Mesh Type");
    EXPECT_EQ(group->commands[1]->name(), "Paint Clay");
    history.undoLast();
    EXPECT_EQ(clay->getDataType(), 0);
    EXPECT_EQ(materials(), before);
}

// The fill codes weigh every corner alike, whatever the stroke's path: on a fresh clay, plain or
// painted, and after another brush has left its own weights or displacements behind. The painted
// grid starts with every corner `painted`, the plain one with the default material; the fill runs
// at strength 1 (every masked channel replaced) and 0.5 (half way). One undo step takes it back,
// on the plain clay with the type change.
TEST_F(ClayStrokeGLTest, FillPaintsEveryCornerByTheStrengthOnAFreshClayAndAfterAnotherBrush)
{
    Material painted;
    painted.setColorBits(1000, 2000, 3000, 4000);
    painted.setLightBits(500, 600, 700, 800);
    painted.setRoughness(1234);
    painted.setMetalness(2346);
    Material brush;
    brush.setColorBits(7000, 6000, 5000, 8000);
    brush.setLightBits(100, 200, 300, 400);
    brush.setRoughness(3000);
    brush.setMetalness(1000);
    const Material erased;
    // Each channel group as the four words hold it: colour, alpha, light, thickness, roughness and
    // metalness taken from `source` where the mask names them, else from `kept`.
    const auto masked = [](const Material& kept, const Material& source, uint32_t mask) {
        Material m = kept;
        m.assignMasked(source, mask);
        return m.words;
    };
    // Half way from `from` to `to` in every channel: the values of both are even.
    const auto halfWay = [](const Material& from, const Material& to) -> MaterialWords {
        const auto colour = [&](int i) { return (from.colorBits(i) + to.colorBits(i)) / 2; };
        const auto light = [&](int i) { return (from.lightBits(i) + to.lightBits(i)) / 2; };
        Material m;
        m.setColorBits(colour(0), colour(1), colour(2), colour(3));
        m.setLightBits(light(0), light(1), light(2), light(3));
        m.setRoughness((from.roughness() + to.roughness()) / 2);
        m.setMetalness((from.metalness() + to.metalness()) / 2);
        return m.words;
    };
    struct Before {
        const char* name;
        bool plain;
        int code; // -1: none
    };
    const Before befores[] = {{"a fresh plain clay", true, -1},
                              {"a fresh painted clay", false, -1},
                              {"after a paint stroke", false, ActionPaint},
                              {"after a sculpt", false, ActionAdd}};
    struct Fill {
        const char* name;
        int code;
        uint32_t channels;
        float strength;
        std::function<MaterialWords(const Material& start)> expected;
    };
    const Fill fills[] = {
        {"Fill", ActionFill, Material::MaskChannels, 1.0f, [&](const Material&) { return brush.words; }},
        {"Fill of the colour", ActionFill, Material::MaskColor, 1.0f,
         [&](const Material& start) { return masked(start, brush, Material::MaskColor); }},
        {"Fill at half strength", ActionFill, Material::MaskChannels, 0.5f,
         [&](const Material& start) { return halfWay(start, brush); }},
        {"FillErase of the colour", ActionFillErase, Material::MaskColor, 1.0f,
         [&](const Material& start) { return masked(start, erased, Material::MaskColor); }},
        {"FillEraseAll", ActionFillEraseAll, Material::MaskColor, 1.0f,
         [&](const Material&) { return erased.words; }},
    };
    const Material savedBrush = paintMaterial;
    const int32_t savedChannels = paintChannels;
    for (const Before& b : befores)
        for (const Fill& f : fills) {
            SCOPED_TRACE(std::string(f.name) + ", " + b.name);
            const Material start = b.plain ? erased : painted;
            auto mesh = buildMesh(grid(4));
            if (!b.plain) {
                mesh->setDataType(1);
                for (size_t e = 0; e < mesh->edges.size(); ++e)
                    mesh->edgeAttributes[e] = start.words;
            }
            clay = std::make_unique<Clay>(*mesh);
            ASSERT_TRUE(clay->buildGeometry());
            if (b.code >= 0) {
                // A small stroke over one corner of the grid, painting (as the clay already is)
                // or sculpting: it leaves its weights or displacements behind.
                paintMaterial = start;
                paintChannels = Material::MaskColor;
                brushPropertiesForAction(b.code)->force = 1.0f;
                setCopies(b.code, {vec3()});
                event(Gesture::BEGIN, vec3(0, 0, 0), 0.8f);
                event(Gesture::MOVE, vec3(0.2f, 0, 0), 0.8f);
                event(Gesture::END, vec3(0.4f, 0, 0), 0.8f);
            }
            const std::vector<uint32_t> before = materials();
            paintMaterial = brush;
            paintChannels = int32_t(f.channels);
            brushPropertiesForAction(f.code)->force = f.strength;
            setCopies(f.code, {vec3()});
            event(Gesture::BEGIN, vec3(2, 2, 0), 0.5f);
            event(Gesture::END, vec3(2, 2, 0), 0.5f);
            const std::vector<uint32_t> after = materials();
            const MaterialWords expected = f.expected(start);
            size_t wrong = 0;
            for (size_t e = 0; e < clay->edges.size(); ++e) {
                const MaterialWords got = {after[4 * e], after[4 * e + 1], after[4 * e + 2], after[4 * e + 3]};
                wrong += got == expected ? 0 : 1;
            }
            EXPECT_EQ(wrong, 0u) << "corners of " << clay->edges.size() << " not filled";
            EXPECT_EQ(clay->getDataType(), 1);
            ASSERT_GT(History::instance().count(), 0);
            History::instance().undoLast();
            EXPECT_EQ(materials(), before) << "one undo step takes the fill back";
            EXPECT_EQ(clay->getDataType(), b.plain ? 0 : 1);
        }
    paintMaterial = savedBrush;
    paintChannels = savedChannels;
}

TEST_F(ClayStrokeGLTest, AStampWithoutAlphaImageRunsNoPassAndNoCommit)
{
    Rendering::instance().Alpha = nullptr;
    setCopies(ActionAddStampCenter, {vec3()});
    event(Gesture::BEGIN, vec3(2, 2, 0), 1.0f);
    const std::vector<float> before = current();
    ASSERT_TRUE(clay->vertexTargets->enableDraw());
    clay->fillDeformations(vec3(0.5f, 0.5f, 0.5f));
    event(Gesture::MOVE, vec3(2.5f, 2, 0), 1.0f);
    event(Gesture::END, vec3(3, 2, 0), 1.0f);
    EXPECT_EQ(current(), before) << "no stale deformations added again";
}

} // namespace
} // namespace tav::test
