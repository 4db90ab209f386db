// The mesh's brush strokes. Between the first and the last step the mesh itself stays as it was:
// the brush edits working copies in the scratch pads (positions in the fourth pad, the brush
// weights in the third, the corner materials of a paint stroke in the second) and drawing shows
// them; the last step commits them in one undoable command.
//
// Contents
//   working copies    - who owns the pads, and the capacity check at the start
//   the step          - Mesh::stroke
//   painting          - start, blend, fill, smoothing paint
//   commits           - "Paint Mesh" (with the data-type switch) and "Sculpt Positions" (none
//                       for a stroke that moved nothing)
//
// A step belongs to a stroke only while the pads hold this mesh's working copy of this size: a
// step of a stroke that never started here, or whose mesh changed size or lost the pads to
// another mesh, ends the stroke without a commit, leaving mesh and history as they were.

#include "Communicate.h"
#include "Memory/ScratchArray.h"
#include "OpenGL/Input/Gesture.h"
#include "OpenGL/Input/PaintSettings.h"
#include "Scene/Base/Action.h"
#include "Scene/Elements/Mesh/CommandMeshDataType.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/MeshCommands.h"
#include "Scene/Elements/Mesh/MeshWalks.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace tav {

using mesh_walks::forEachFanEdge;

namespace {

// ---- working copies ----------------------------------------------------------------------------

using PositionPad = ScratchPad3; // one vec3 per vertex
using WeightPad = ScratchPad2;   // one float per vertex, written by the brush
using MaterialPad = ScratchPad1; // one packed material per half-edge

// The mesh (by element id) whose working copies the pads hold, and its size then.
struct Workspace {
    int32_t owner = -1;
    size_t vertices = 0;
    size_t halfEdges = 0;
};

Workspace& workspace()
{
    static Workspace current;
    return current;
}

vec3* padPositions(size_t n) { return PositionPad::instance().array<vec3>(n); }
float* padWeights(size_t n) { return WeightPad::instance().array<float>(n); }
MaterialWords* padMaterials(size_t n) { return MaterialPad::instance().array<MaterialWords>(n); }

// ---- paint settings of an action code ----------------------------------------------------------

struct PaintTarget {
    MaterialWords material;
    uint32_t channels;
    int colourComponents;
    int lightComponents;
};

constexpr uint32_t ALL_CHANNELS = 255;

PaintTarget paintTargetOf(int code)
{
    if (code >= ActionPaint && code <= ActionFill)
        return {paintMaterial.words, uint32_t(paintChannels), paintColorMask, paintLightMask};
    if (code >= ActionPaintErase && code <= ActionFillErase)
        return {Material::DEFAULT_WORDS, uint32_t(paintChannels), paintColorMask, paintLightMask};
    return {Material::DEFAULT_WORDS, ALL_CHANNELS, 7, 7};
}

MaterialWords painted(const MaterialWords& into, const MaterialWords& source, const PaintTarget& target)
{
    Material m;
    m.words = into;
    m.applyPaint(source, target.channels, target.colourComponents, target.lightComponents);
    return m.words;
}

MaterialChannels channelsOf(const MaterialWords& words, bool signedValues)
{
    Material m;
    m.words = words;
    return m.unpack(signedValues);
}

} // namespace

bool Mesh::ownsWorkspace() const
{
    const Workspace& w = workspace();
    return w.owner == id && w.vertices == verts.size() && w.halfEdges == edges.size();
}

const vec3* Mesh::workingPositions() const
{
    return deforming && ownsWorkspace() ? padPositions(verts.size()) : nullptr;
}

const MaterialWords* Mesh::workingMaterials() const
{
    return paintSteps != 0 && ownsWorkspace() ? padMaterials(edges.size()) : nullptr;
}

// The working copies must fit their pads, which the brushes address directly.
bool Mesh::startStroke(bool paint)
{
    const bool fits = verts.size() <= PositionPad::capacity<vec3>() && verts.size() <= WeightPad::capacity<float>()
        && (!paint || edges.size() <= MaterialPad::capacity<MaterialWords>());
    if (!fits) {
        Communicate::instance().log(paint ? "The mesh is too large to paint." : "The mesh is too large to sculpt.",
                                    Communicate::Warning);
        return false;
    }
    workspace() = {id, verts.size(), edges.size()};
    return true;
}

// Ends the stroke state; a data type switched for painting comes back with its lists sized to it
// (the mesh may have grown records while it was switched).
void Mesh::abandonStroke()
{
    if (workspace().owner == id)
        workspace() = {};
    const bool switched = paintSwitchedType;
    invalidate();
    if (switched)
        setDataType(getDataType());
}

// ---- the step ----------------------------------------------------------------------------------

void Mesh::stroke(const std::deque<Sculptor*>& strokes)
{
    if (strokes.empty() || !strokes.front())
        return;
    const Sculptor& first = *strokes.front();
    const int code = first.action;
    const bool starting = first.isBegin(), finished = first.isEnd();
    const bool paint = ActStruct::instance().isAction32Or40To48(code);

    if (starting) {
        if (!startStroke(paint))
            return;
    } else if (!ownsWorkspace() || (!deforming && paintSteps == 0)) {
        abandonStroke();
        return;
    }
    if (paint) {
        paintSteps = std::min(paintSteps + 1, 2);
        if (starting) {
            paintSwitchedType = false;
            if (getDataType() != 1) {
                paintSwitchedType = true;
                savedDataType = getDataType();
                dataType = 1; // the working materials stand in for the per-half-edge lists
            }
        }
    }
    if (starting || (restartPositions && !finished)) {
        vec3* working = padPositions(verts.size());
        for (size_t i = 0; i < verts.size(); ++i)
            working[i] = verts[i].pos;
        if (!paint)
            deforming = true;
    }
    const int samples = int(first.points.size());
    if (samples > 0 && (!finished || samples > 2))
        brushStroke(strokes, samples - 1, starting ? 0 : finished ? 2 : 1);

    if (paint) {
        if (finished)
            commitPaint();
        else
            paintStep(code, starting);
        buffers[3]->dirty = true;
    } else {
        buffers[0]->dirty = true;
        buffers[1]->dirty = true;
        geometryChanged = 1;
    }
    if (finished) {
        if (!paint)
            commitSculpt();
        deforming = false;
        paintSteps = 0;
        paintSwitchedType = false;
        restartPositions = false;
        workspace() = {};
    }
}

// ---- painting ----------------------------------------------------------------------------------

MaterialWords Mesh::strokeStartMaterial(size_t halfEdge) const
{
    return paintSwitchedType || halfEdge >= edgeAttributes.size() ? Material::DEFAULT_WORDS : edgeAttributes[halfEdge];
}

void Mesh::paintStep(int code, bool starting)
{
    MaterialWords* working = padMaterials(edges.size());
    const ActStruct& actions = ActStruct::instance();
    if (starting) {
        for (size_t i = 0; i < edges.size(); ++i)
            working[i] = strokeStartMaterial(i);
    } else if (actions.isActionColumn1(code) || (actions.isActionColumn0(code) && code != ActionSmoothMaterial)) {
        blendWorkingMaterials(code, working);
    }
    if (actions.isActionColumn2(code)) {
        const PaintTarget target = paintTargetOf(code);
        for (size_t i = 0; i < edges.size(); ++i)
            working[i] = painted(working[i], target.material, target);
    }
    if (!starting && code == ActionSmoothMaterial)
        smoothWorkingMaterials(working);
}

// Accumulating (column 0): the working value moves toward the target by the weight at the corner;
// from the start (column 1): the stroke-start value does, and a corner without weight returns to it.
void Mesh::blendWorkingMaterials(int code, MaterialWords* working)
{
    const float* weights = padWeights(verts.size());
    const PaintTarget target = paintTargetOf(code);
    const MaterialChannels targetChannels = channelsOf(target.material, false);
    const bool fromStart = ActStruct::instance().isActionColumn1(code);
    for (size_t i = 0; i < edges.size(); ++i) {
        const float w = weights[edges[i].v1];
        if (w > 0.0f) {
            const MaterialWords source = fromStart ? strokeStartMaterial(i) : working[i];
            MaterialChannels blended;
            lerpMaterialMasked(blended, channelsOf(source, false), targetChannels, w, target.channels);
            working[i] = painted(working[i], Material::pack(blended, false), target);
        } else if (fromStart) {
            working[i] = strokeStartMaterial(i);
        }
    }
}

// Each weighted vertex's corners move toward the mean of the side materials around it (a side's
// material is the mean of its two corners).
void Mesh::smoothWorkingMaterials(MaterialWords* working)
{
    const float* weights = padWeights(verts.size());
    ScratchArray<MaterialWords, ScratchPad0> sides(edges.size());
    for (size_t i = 0; i < edges.size(); ++i)
        sides[i] = Material::midpoint(working[i], working[size_t(edges[i].e0)]);
    for (size_t v = 0; v < verts.size(); ++v) {
        const MeshVertex& vertex = verts[v];
        if (!(weights[v] > 0.0f) || vertex.e < 0)
            continue;
        MaterialMean around;
        forEachFanEdge(*this, vertex.e, [&](int k) { around.add(sides[size_t(k)]); });
        MaterialChannels moved;
        lerpMaterialMasked(moved, channelsOf(working[size_t(vertex.e)], true), around.meanChannels(),
                           std::min(weights[v], 1.0f), ALL_CHANNELS);
        const MaterialWords packed = Material::pack(moved, true);
        forEachFanEdge(*this, vertex.e, [&](int k) { working[size_t(k)] = packed; });
    }
}

// ---- commits -----------------------------------------------------------------------------------

void Mesh::commitPaint()
{
    const MaterialWords* working = padMaterials(edges.size());
    History& history = History::instance();
    bool grouped = false;
    if (paintSwitchedType) {
        dataType = savedDataType;
        if (history.isRecording()) {
            history.openGroup("Paint Mesh", false);
            grouped = true;
        }
        auto* typeChange = new CommandMeshDataType(this, 1);
        typeChange->swapWithMesh();
        history.pushCommand(typeChange);
    } else if (edgeAttributes.size() != edges.size()) {
        setDataType(1);
    }
    auto* command = new CommandPaintVerts<Mesh>(this);
    for (size_t i = 0; i < edges.size(); ++i) {
        if (std::memcmp(edgeAttributes[i].data(), working[i].data(), sizeof(MaterialWords)) == 0)
            continue;
        command->entries.push_back({int32_t(i), edgeAttributes[i]});
        edgeAttributes[i] = working[i];
    }
    history.pushCommand(command);
    if (grouped)
        history.closeGroup();
}

void Mesh::commitSculpt()
{
    const vec3* working = padPositions(verts.size());
    auto command = std::make_unique<CommandSculptPositions<Mesh>>(this);
    for (size_t i = 0; i < verts.size(); ++i) {
        if (!vec3NotEqual(verts[i].pos, working[i]))
            continue;
        command->entries.push_back({int32_t(i), verts[i].pos});
        verts[i].pos = working[i];
    }
    // A stroke that moved nothing leaves no step to undo.
    if (!command->entries.empty())
        History::instance().pushCommand(std::move(command));
}

} // namespace tav
