// The layer passes of a frame's instance lists into a visual: the opaque, decal and transparent
// passes of the COLOR and PBR styles with their content bookkeeping, the single pass of the other
// styles, and the multiplied and added instances drawn after the composite.

#include "OpenGL/Visuals/GLVisual.h"

#include "Assert.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Passes/PassFrame.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "OpenGL/Visuals/PassTrace.h"
#include "Scene/Base/PassWithDisplayOptions.h"
#include "Scene/Tools/Tools.h"

#include <array>
#include <string>

namespace tav {

namespace {

const std::string U_COMBINE_DEPTH = "iDepth", U_COMBINE_NORMAL = "iNormal";

// The frame's first layer passes each record whether their list had something to draw.
constexpr int32_t RECORDED_PASSES = 2;

// The counter rises on an empty list too and stops at 2: lists empty, full and full in turn leave
// content {false, true}.
void recordPass(int32_t& passes, std::vector<bool>& content, bool hasContent)
{
    if (passes >= RECORDED_PASSES)
        return;
    content[size_t(passes)] = hasContent;
    ++passes;
}

bool hasEntries(const InstanceLists& lists, int map) { return !lists.maps[map].empty(); }

} // namespace

void GLVisual::buildDepthNormal()
{
    OpenGLManager& state = OpenGLManager::instance();
    state.disable(GL_DEPTH_TEST);
    state.disable(GL_BLEND);
    state.disable(GL_STENCIL_TEST);
    FBO::unbind(2);
    TAV_ASSERT(Layers->enableDraw());
    const std::array<PassInput, 2> inputs{
        {{&U_COMBINE_DEPTH, Layers->depthTexture().object}, {&U_COMBINE_NORMAL, Layers->Normal}}};
    // Normals are read from Normal and written to NormalCopy, so the pass does not sample the
    // image it draws into.
    beginPass(ShaderManager::instance().ShaderCombineDepthNormal, Layers->NormalCopy, inputs.data(), inputs.size());
    drawFullScreenQuad();
    endPass();
    useProgram(0);
}

void GLVisual::combineDepthNormal(InstanceLists& lists, bool clearTransparent, uint8_t passFlag)
{
    if (!Rendering::instance().RenderStylePBRorCOLOR()) {
        // Here each non-empty list counts: both filled add 2, neither adds 0, and the limit of two
        // does not apply.
        opaquePasses +=
            int(hasEntries(lists, InstanceLists::Opaque)) + int(hasEntries(lists, InstanceLists::Transparent));
        Layers->renderLists(passWithDisplayOptions(rtSIMPLE, passFlag != 0), false, lists, nullptr);
        return;
    }
    // Recorded whatever the list holds, so entry 0 belongs to the frame's first call even when
    // that call is empty.
    recordPass(opaquePasses, opaqueContent, hasEntries(lists, InstanceLists::Opaque));
    const TRenderState opaque = passWithDisplayOptions(rtOPAQUE, passFlag != 0);
    Layers->renderLists(opaque, false, lists, nullptr);
    // Order matters: the normals are normalised before they are copied, and the copy must be ready
    // before the decals read it through the lists.
    if (hasEntries(lists, InstanceLists::Decals)) {
        Layers->normalizeNormals();
        buildDepthNormal();
        lists.depthNormal = Layers->NormalCopy;
        Layers->renderDecals(opaque, lists);
    }
    const bool transparent = hasEntries(lists, InstanceLists::Transparent);
    recordPass(transparentPasses, transparentContent, transparent);
    // Tested after the recording, so a skipped pass still takes its entry. With clearTransparent
    // even an empty list goes on, or an earlier frame's transparent objects would stay.
    if (!transparent && !clearTransparent)
        return;
    Transparent->Layers->renderLists(passWithDisplayOptions(rtTRANSPARENT, passFlag != 0), clearTransparent, lists,
                                     Layers.object);
}

void GLVisual::renderContextElements(InstanceLists& lists, uint8_t passFlag)
{
    if (!Rendering::instance().RenderStylePBRorCOLOR())
        return;
    if (!hasEntries(lists, InstanceLists::Added) && !hasEntries(lists, InstanceLists::Emissive))
        return;
    tracePass("ContextElements");
    TAV_ASSERT(enableDraw());
    // No swap comes before this, so both lists land on the image the composite left current.
    selectDrawBuffer(currentImage());
    const TRenderState kind = passWithDisplayOptions(rtOVERLAY, passFlag != 0);
    // Multiplied before added, so that added light is not darkened: 0.5 * 0.4 + 0.3 gives 0.5, the
    // other order 0.32.
    Layers->renderMultiplyList(kind, lists);
    Layers->renderAdditiveList(kind, lists);
}

} // namespace tav
