// Drawing the instance lists: each map entry through its tool's render hooks with the program of
// its key, the frame uniforms sent once per program switch, and the box outlines of the entries.

#include "Scene/Tools/Tools.h"

#include "Animation/AnimationTime.h"
#include "Assert.h"
#include "OpenGL/Device/GL.h"
#include "OpenGL/Device/ObjectIdFlags.h"
#include "OpenGL/Device/OpenGLManager.h"
#include "OpenGL/Device/RenderOutputs.h"
#include "OpenGL/Device/Texture.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Base/Element.h"
#include "Scene/Elements/ElementPassUniforms.h"
#include "Scene/Elements/Mesh/Primitives/ShapeDrawing.h"
#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Physics/Constraint.h"
#include "Scene/Tools/Physics/RigidBody.h"

#include <algorithm>
#include <array>
#include <string>

namespace tav {

namespace {

// The uniforms every program gets when it becomes current, named once: drawing allocates nothing.
const std::string LIST_U_TIME = "iGlobalTime", LIST_U_MOUSE = "iMouse", LIST_U_RESOLUTION = "iResolution",
                  LIST_U_VIEW_TO_SCREEN = "iViewToScreen", LIST_U_SCREEN_TO_VIEW = "iScreenToView",
                  LIST_U_WORLD_TO_SCREEN = "iWorldToScreen", LIST_U_SCREEN_TO_WORLD = "iScreenToWorld",
                  LIST_U_WORLD_TO_SCREEN_ROTATION = "iWorldToScreenRotation",
                  LIST_U_SCREEN_TO_WORLD_ROTATION = "iScreenToWorldRotation", LIST_U_DEPTH_NORMAL = "DepthNormal";

// The outline boxes grow by this share of their largest extent, so flat boxes still show.
constexpr double OUTLINE_MARGIN = 0.01;

// renderMap asks this to decide when normal writes must be off.
bool isCurveProgram(const Shader* program)
{
    const ShaderManager& programs = ShaderManager::instance();
    return program == programs.ShaderCurveRender || program == programs.ShaderCurveRenderPBR;
}

// These programs are the ones that get the depth and normal texture in bindProgramInputs.
bool isDecalProgram(const Shader* program)
{
    const ShaderManager& programs = ShaderManager::instance();
    return program == programs.ShaderDecalRenderPBR || program == programs.ShaderDecalRenderAnimatedPBR;
}

// The frame's time, pointer and camera values, to the current program.
void sendFrameUniforms()
{
    // Uniform calls act on the current program, so the caller must have enabled it first.
    const Rendering& rendering = Rendering::instance();
    const FrameUniforms& frame = rendering.frameUniforms;
    Shader::setUniform(LIST_U_TIME, float(animationTime));
    // The location is negative when the program has no such uniform; the pointer vectors are then
    // not even computed. The three vectors go up in one call, as twelve consecutive floats.
    const int mouse = Shader::location(LIST_U_MOUSE);
    if (mouse >= 0) {
        const std::array<vec4, 3> vectors = rendering.mouseVectors();
        glUniform4fv(mouse, 3, &vectors[0].x);
    }
    Shader::setUniform(LIST_U_RESOLUTION, vec2(float(frame.viewport[0]), float(frame.viewport[1])));
    Shader::setUniformMatrix4(LIST_U_VIEW_TO_SCREEN, frame.iViewToScreen.data());
    Shader::setUniformMatrix4(LIST_U_SCREEN_TO_VIEW, frame.iScreenToView.data());
    Shader::setUniformMatrix4(LIST_U_WORLD_TO_SCREEN, frame.iWorldToScreen.data());
    Shader::setUniformMatrix4(LIST_U_SCREEN_TO_WORLD, frame.iScreenToWorld.data());
    Shader::setUniformMatrix3(LIST_U_WORLD_TO_SCREEN_ROTATION, frame.iWorldToScreenRotation.data());
    Shader::setUniformMatrix3(LIST_U_SCREEN_TO_WORLD_ROTATION, frame.iScreenToWorldRotation.data());
}

// The id of instance `index` drawn for `tool`: 1-based, marked selected for a hovered tool, else
// highlighted for a tool of the selection set.
int32_t instanceId(int32_t index, const Tool& tool)
{
    int32_t id = index + 1;
    // Hover wins: a tool that is both hovered and selected gets SELECTED_ID alone. The marks are
    // ORed in, so index + 1 must stay clear of their bits.
    if (tool.flags & Tool::FlagHoverMark)
        id |= SELECTED_ID;
    else if (tool.flags & Tool::FlagActiveMark)
        id |= HIGHLIGHTED_ID;
    return id;
}

} // namespace

void InstanceLists::bindProgramInputs(Shader* program)
{
    GLObjectList& m = programTextures;
    // Drops the previous program's textures first, so a program that is no decal program leaves
    // the list empty.
    m.clear();
    if (depthNormal && isDecalProgram(program)) {
        m.add(depthNormal);
        TAV_ASSERT(m.enable());
        Shader::setUniform(LIST_U_DEPTH_NORMAL, depthNormal->unit());
    }
    sendFrameUniforms();
}

// Chooses what an entry is drawn as: its id, first matrix, value and element id. With groups on, a
// child that counts as part of its parent carries the parent's id, so both are identified as one
// object.
InstanceLists::EntryDraw InstanceLists::entryDraw(const InstanceEntry& entry, const mat34& display, bool groups) const
{
    const int32_t f = entry.index;
    const Tool& tool = *entry.tool;
    // Used further down only where the tool has a parent.
    const int32_t g = parentInstance(f);
    const int32_t v = values[size_t(f)];
    // A bone's render takes two joints. Starting from its own display matrix makes both the same
    // for a bone that has no bone above it; other tools use their instance transform.
    const mat34& placed = tool.isBone() ? display : entry.instance.transform;
    const Tool* parent = tool.Parent;
    if (groups && parent && !parent->isRoot()) {
        if ((parent->hasItem() && !tool.hasItem()) || parent->isBiTool()) {
            // A negative value means there is nothing to report within the parent, so the tool
            // keeps its own id and passes neither value nor element.
            if (v < 0)
                return {instanceId(f, tool), placed, -1, -1};
            return {instanceId(g, *parent), placed, v, parent->element() ? parent->element()->id : -1};
        }
        // As above the parent's id is used, but without its element's id.
        if (parent->isPlainGroup() || parent->isItem(&tool))
            return {instanceId(g, *parent), placed, v, -1};
    }
    // The segment starts at the parent's joint, so the parent's display matrix is built from the
    // parent's own instance slot g, not from f.
    if (tool.isBone() && parent && parent->isBone())
        return {instanceId(f, tool), parent->displayMatrix(parentMatrices[size_t(g)]), v, -1};
    return {instanceId(f, tool), placed, v, -1};
}

void InstanceLists::renderMap(const Map& map, const TRenderState& pass, bool groups, int32_t* drawNumber)
{
    bool first = true;
    bool previousCurve = false;
    for (const auto& [program, entry] : map) {
        // An entry without a program draws nothing but still uses up a number, so numbers follow
        // the map's order: starting at 10, the entry after a skipped second one gets 12.
        if (!program) {
            ++*drawNumber;
            continue;
        }
        Shader* shader = program;
        // The first program gets its inputs even when a caller left it current.
        const bool switched = first || Shader::CURRENT != shader;
        // The enabling happens inside the assertion, so TAV_ASSERT must evaluate its argument in
        // every build. The switch test comes before it because enabling makes the shader current.
        TAV_ASSERT(shader->enable());
        if (switched)
            bindProgramInputs(shader);
        const bool curve = isCurveProgram(shader);
        // Curves are drawn with normal writes off. The switch is touched only when the kind
        // changes, and the first comparison assumes writes are on when the loop starts.
        if (curve != previousCurve)
            writeNormalBuffer(!curve);
        first = false;
        previousCurve = curve;

        const mat34 display = entry.tool->displayMatrix(parentMatrices[size_t(entry.index)]);
        const EntryDraw draw = entryDraw(entry, display, groups);
        entry.tool->render(entry.instance.element, pass, draw.matrix, display,
                           {draw.id, *drawNumber, draw.value, draw.elementId});
        ++*drawNumber;
    }
    // Undoes a possible curve at the end of the map, which would otherwise leave normal writes off
    // for later drawing.
    writeNormalBuffer(true);
    useProgram(0);
    programTextures.clear();
}

void InstanceLists::renderMap2(const TRenderState& pass, bool groups, int32_t* drawNumber)
{
    renderMap(maps[Decals], pass, groups, drawNumber);
}

void InstanceLists::renderMap3(const TRenderState& pass, bool groups, int32_t* drawNumber)
{
    renderMap(maps[Added], pass, groups, drawNumber);
}

void InstanceLists::renderMap4(const TRenderState& pass, bool groups, int32_t* drawNumber)
{
    renderMap(maps[Emissive], pass, groups, drawNumber);
}

// Draws one box for each entry of count maps lying one after another from first. The entry's
// program is ignored, so tools that renderMap skips are outlined too.
void InstanceLists::renderOBBs(const Map* first, int count, const TRenderState& pass, bool groups, int32_t* drawNumber)
{
    // The passes that bind the material targets draw the boxes white and opaque into them too.
    const bool materialTargets = pass.kind == rtOPAQUE || pass.kind == rtTRANSPARENT;
    const ShaderManager& programs = ShaderManager::instance();
    Shader* shader = materialTargets ? programs.ShaderBoxRenderPBR : programs.ShaderBoxRender;
    TAV_ASSERT(shader);
    TAV_ASSERT(shader->enable());
    // One default material serves all boxes, so it is sent once before the loop.
    if (materialTargets)
        sendMaterial(U_OBJECT_COLOR_ALPHA, U_OBJECT_LIGHT_THICK, U_OBJECT_ROUGH_METAL, Material(), false);
    OpenGLManager& state = OpenGLManager::instance();
    state.enable(GL_DEPTH_TEST);
    state.disable(GL_BLEND);
    // Pixels where a box passes the depth test get stencil value 1; where it fails, the old value
    // stays.
    state.enable(GL_STENCIL_TEST);
    state.stencilFunc(GL_ALWAYS, 1, 1);
    state.stencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    // Outlines must not replace the normals of the surfaces behind them.
    writeNormalBuffer(false);
    for (const Map* map = first; map != first + count; ++map)
        for (const auto& [program, entry] : *map) {
            Tool& tool = *entry.tool;
            Box box = tool.boundingBox(groups);
            const dvec3 size = box.size();
            // A flat 2 x 1 x 0 box grows by 0.02 and so gains a thickness.
            box.grow(OUTLINE_MARGIN * std::max({size.x, size.y, size.z}));
            const dvec3 grown = box.size();
            // A box that is a single point has a largest extent of 0, does not grow and is left
            // out; its number is still used up below.
            if (grown.x > 0.0 && grown.y > 0.0 && grown.z > 0.0) {
                const mat34 display = tool.displayMatrix(parentMatrices[size_t(entry.index)]);
                const dvec3 centre = box.center(), half = grown * 0.5;
                drawBoxOverlay(pass, composeTransforms(entry.instance.transform, display),
                               vec3(float(centre.x), float(centre.y), float(centre.z)),
                               vec3(float(half.x), float(half.y), float(half.z)),
                               {instanceId(entry.index, tool), *drawNumber, values[size_t(entry.index)], -1});
            }
            ++*drawNumber;
        }
    // Normal writes and the stencil test are put back and no program stays current, while the
    // depth test stays on and blending off.
    writeNormalBuffer(true);
    state.disable(GL_STENCIL_TEST);
    useProgram(0);
}

namespace {

// Pivot markers are faint, stronger when marked or hidden.
constexpr float MARKER_ALPHA = 0.2f, MARKED_MARKER_ALPHA = 0.3f, HIDDEN_MARKER_ALPHA = 0.5f;
constexpr float CONSTRAINT_MARKER_SHARE = 0.8f, BONE_MARKER_RADIUS = 0.5f;
constexpr uint8_t FIXED_CONSTRAINT = 1;

bool isMarked(const Tool& tool) { return (tool.flags & Tool::FlagActiveMark) != 0; }

// Looks at direct children only, so a marked constraint deeper in the tree does not strengthen the
// marker.
bool holdsMarkedConstraint(const Tool& tool)
{
    for (const Tool* child : tool.children)
        if (child->isConstraint() && isMarked(*child))
            return true;
    return false;
}

vec4 markerColour(const Tool& tool)
{
    // Yellow is left for whatever no test below catches, including constraints of another kind.
    // The group test comes first and so wins over the others.
    vec4 colour(1.0f, 1.0f, 0.0f, MARKER_ALPHA);
    if (tool.isGroup())
        colour = vec4(1.0f, 1.0f, 1.0f, MARKER_ALPHA);
    else if (tool.isConstraint() && static_cast<const Constraint&>(tool).kind == FIXED_CONSTRAINT)
        colour = vec4(1.0f, 0.0f, 0.0f, MARKER_ALPHA);
    else if (tool.isRigidBody())
        colour = static_cast<const RigidBody&>(tool).isStatic ? vec4(0.5f, 0.0f, 1.0f, MARKER_ALPHA)
                                                              : vec4(0.0f, 1.0f, 0.0f, MARKER_ALPHA);
    // The strengths add up: 0.2 plain, 0.5 marked, 0.7 hidden, and 1.0 when both apply.
    if (isMarked(tool) || holdsMarkedConstraint(tool))
        colour.w += MARKED_MARKER_ALPHA;
    if (!(tool.flags & Tool::FlagVisible))
        colour.w += HIDDEN_MARKER_ALPHA;
    return colour;
}

} // namespace

// Expects the marker program to be current already, as renderInstancesFlatColor arranges, because
// it sets a uniform and binds no program. It walks every map, whatever the entry's program.
void InstanceLists::renderPivotMarkers(const mat34& facing, double size, int32_t* drawNumber)
{
    const TRenderState pass(-1, true);
    const Material white;
    // Needed because sentColour holds nothing that was sent until the first marker; after that,
    // runs of equal colours cost one upload.
    bool colourSent = false;
    vec4 sentColour;
    for (const Map& map : maps)
        for (const auto& [program, entry] : map) {
            const Tool& tool = *entry.tool;
            mat34 placed =
                composeTransforms(entry.instance.transform, tool.displayMatrix(parentMatrices[size_t(entry.index)]));
            // Replaces rotation and scale but keeps the position, so flat markers take the given
            // facing and ignore the tool's size. A bone keeps its own frame, which scales its
            // sphere.
            if (!tool.isBone())
                placed.setLinear(facing.linear());
            const vec4 colour = markerColour(tool);
            if (!colourSent || colour != sentColour) {
                Shader::setUniform("iColor", colour);
                sentColour = colour;
                colourSent = true;
            }
            // Constraints are always large, so their marker radius is 0.8 * 2 = 1.6 times size.
            // Bones use a fixed radius in their own frame, and size has no effect on them.
            const bool large = isMarked(tool) || tool.isConstraint() || holdsMarkedConstraint(tool);
            const float radius = float(large ? 2.0 * size : size);
            // PIVOT_ID tells a hit on the marker from one on the tool itself, while the rest of
            // the id stays the same.
            const InstanceIds ids = {instanceId(entry.index, tool) | PIVOT_ID, *drawNumber, values[size_t(entry.index)],
                                     -1};
            if (tool.isBone())
                drawSphere(pass, placed, BONE_MARKER_RADIUS, ids, white, 0);
            else
                drawAnnulus(pass, placed, 0.0f, tool.isConstraint() ? CONSTRAINT_MARKER_SHARE * radius : radius, ids,
                            white, 0);
            ++*drawNumber;
        }
}

void renderInstancesFlatColor(InstanceLists& lists, const mat34& facing, double size)
{
    Shader* shader = ShaderManager::instance().ShaderRevolutionHandle;
    TAV_ASSERT(shader);
    TAV_ASSERT(shader->enable());
    // Passes the renderer's own counter, so markers continue its draw numbering and later draws
    // carry on after them.
    lists.renderPivotMarkers(facing, size, &Rendering::instance().ObjectIndex);
    useProgram(0);
}

void renderInstanceLists(InstanceLists& lists, const TRenderState& pass, bool groups, int32_t* drawNumber)
{
    // The transparent pass draws its one map and returns before the boxes; any other pass kind
    // draws the opaque map.
    if (pass.kind == rtTRANSPARENT) {
        lists.renderMap(lists.maps[InstanceLists::Transparent], pass, groups, drawNumber);
        return;
    }
    lists.renderMap(lists.maps[InstanceLists::Opaque], pass, groups, drawNumber);
    // The boxes cover the entries of all classes, not just the opaque ones drawn above, and take
    // the draw numbers that follow.
    if (Rendering::instance().ShowOBB)
        lists.renderOBBs(lists.maps, InstanceLists::ClassCount, pass, groups, drawNumber);
}

} // namespace tav
