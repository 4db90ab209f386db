#pragma once

// tav::InstanceLists: the per-frame flattened form of a tool tree. Every drawable instance of every
// tool gets one row in four parallel sequences (the tool, the matrix it was evaluated under, its
// parent row and a per-instance value); `rebuild` then sorts the rows into five maps by render
// class, keyed by the program that draws them.
//
// A row's parent matrix is the frame that Tool::update handed the tool: it maps the tool's parent
// coordinates to world coordinates, and the tool's own frame is its displayMatrix of it. A chain of
// parent rows ends at a row that is its own parent, the top instance of its batch. Instance indices
// are positions in the sequences, valid until the owner empties them; appendTool also writes each
// scene tool's index into its `streamIndex`.
//
// The lists own their sequences and maps; tools, elements, programs and the depth-normal texture
// are borrowed.
//
// Sources:
//   Tools.cpp                 appending, sorting into the maps, the preview rows
//   InstanceListsRender.cpp   drawing the maps through the tools' render hooks, the box outlines

#include "Math/Matrix3.h"
#include "OpenGL/Device/GLObjectList.h"
#include "Scene/Base/ElementInstance.h"
#include "Scene/Base/TRenderState.h"
#include "Scene/Tools/InstanceMap.h"

#include <cstdint>
#include <vector>

namespace tav {

class Shader;
class Texture;
class Tool;

// One row of the instance sequences.
struct ToolInstance {
    Tool* tool = nullptr;
    Element* element = nullptr; // the tool's element when the row was appended; may be null
    // -1: the row stands for itself; else readers take parent matrix and parent of that row.
    int32_t link = -1;
};

class InstanceLists {
public:
    // The render classes of the maps.
    enum Class : int {
        Opaque = 0,
        Transparent = 1,
        Decals = 2,
        Added = 3,    // tool material flag 0x4000
        Emissive = 4, // tool material flag 0x2000
        ClassCount = 5,
    };
    // Entries under one program are adjacent; tool-level entries without program sit under null.
    using Map = InstanceMap;

    InstanceLists() = default;
    InstanceLists(const InstanceLists&) = delete;
    InstanceLists& operator=(const InstanceLists&) = delete;

    int32_t size() const { return int32_t(tools.size()); }
    bool isIndex(int32_t index) const { return index >= 0 && index < size(); }
    // Empties the sequences and the maps, keeping their storage.
    void clear();

    // Evaluates the subtree of tool (every tool's update runs) under the identity and appends its
    // rows; the first row is its own parent. Nothing for a null tool. When the tool reports itself
    // selected (the root always does), every SDF tool of the rows has its instanced copies dropped
    // with clearSDF, and the rigid bodies and constraints of rows that no item copied (value -1),
    // and the constraint partners of other two-target tools, are handed their row's parent matrix.
    void appendTool(Tool* tool, bool clearSDF);

    // Sorts every row into the maps by the current render style; allocates nothing once the lists
    // have held as many entries. A row whose tool is hidden makes no
    // entry (unless ShowHidden) but keeps its index. A group makes one entry under the null key;
    // bones, rigid bodies and bi-tools one tool-level entry; other tools one per piece of their
    // element's render list. Curve objects are left out without showCurves, transparent ones
    // without showTransparent, rigid bodies without showPhysics. hasCurves, when given, tells
    // whether a shown row is a curve object.
    void rebuild(bool showCurves, bool showTransparent, bool showPhysics, bool* hasCurves);

    // Every row's tool builds the element the row holds (Tool::buildElement), in row order, so
    // that the geometry is up to date before the passes draw it.
    void runCallbacks();

    // The top instance of the row: the link resolved, then parent rows followed until a row is its
    // own parent. A chain that leaves the lists (preview rows name a row of the main lists) or that
    // does not end stops at the last row reached.
    int32_t rootInstance(int32_t index) const;
    // The row's item record: that of the row its link names, or its own without one.
    const ToolInstance& instanceItem(int32_t index) const { return tools[size_t(linked(index))]; }
    // The parent matrix of the row, through its link.
    const mat34& parentMatrix(int32_t index) const;
    // The parent row of the row, through its link; the row itself when its parent lies outside the
    // lists.
    int32_t parentInstance(int32_t index) const;

    // ---- drawing (InstanceListsRender.cpp) ---------------------------------------------------
    // The draws of the layer passes. `pass` goes unchanged to every tool's render; `groups` is the
    // group selection option: with it, the copies a tool item or bi-tool made (and the members of
    // plain groups) carry their parent's id, so that picking selects the whole. `drawNumber` is the
    // render settings' running draw number, advanced by one per map entry, drawn or not.
    // Afterwards all four channels of draw buffer 2 are written again and no program is bound.

    // Every entry of the map through its tool's render hooks, with the program of its key (each
    // program enabled once per run of its entries, the frame uniforms sent when it becomes current,
    // the decal programs given depthNormal as "DepthNormal"). The curve programs write only the
    // alpha (render flags) of draw buffer 2.
    void renderMap(const Map& map, const TRenderState& pass, bool groups, int32_t* drawNumber);
    void renderMap2(const TRenderState& pass, bool groups, int32_t* drawNumber);
    void renderMap3(const TRenderState& pass, bool groups, int32_t* drawNumber);
    void renderMap4(const TRenderState& pass, bool groups, int32_t* drawNumber);
    // The outlines of the bounding boxes (grown by 1 % of their largest extent) of every entry of
    // the `count` maps from `first` on, with the box program; marks the stencil like the geometry.
    void renderOBBs(const Map* first, int count, const TRenderState& pass, bool groups, int32_t* drawNumber);
    // A pivot marker for every entry of the five maps, with the marker program the caller enabled
    // ("iColor"): a disc of radius `size` facing the camera (`facing`'s 3x3 part) at the entry's
    // place, twice as large for constraints and for tools marked 0x10 (or holding such a
    // constraint), 0.8 of that for constraints; a bone a sphere of radius 0.5 in its own frame.
    // Coloured by kind (groups white, fixed constraints red, static rigid bodies violet, dynamic
    // ones green, anything else yellow) at alpha 0.2, plus 0.3 when marked, plus 0.5 when hidden.
    // Ids are the entries' own with PIVOT_ID, so that a pick over a marker names the instance.
    void renderPivotMarkers(const mat34& facing, double size, int32_t* drawNumber);

    Map maps[ClassCount];
    std::vector<ToolInstance> tools;
    std::vector<mat34> parentMatrices;
    std::vector<int32_t> parentIndices;
    std::vector<int32_t> values;
    // The frame's combined depth and view normal, which the decal programs read; set by the layer
    // pass that builds it before the decals are drawn.
    Texture* depthNormal = nullptr;

private:
    friend void collectToolInstances(InstanceLists&, Tool*, const mat34&, const std::vector<mat34>&,
                                     const InstanceLists&, Tool*, int32_t, bool);

    // The flattened subtree of one evaluation, parent indices relative to it; kept between frames so
    // that evaluating allocates nothing once the lists have grown.
    struct Batch {
        std::vector<Tool*> tools;
        std::vector<mat34> matrices;
        std::vector<int32_t> parentIndices;
        std::vector<int32_t> values;

        void evaluate(Tool* tool);
    };

    int32_t linked(int32_t index) const;
    // Appends the batch. Each parent matrix is followed by placement when given; the first row's
    // parent is firstParent when it is 0 or more, else the row itself.
    void appendBatch(const mat34* placement, int32_t firstParent);
    void addEntries(int32_t index, bool colorOrPbr, bool showCurves, bool showTransparent, bool showPhysics);

    // The id, matrix and trailing values of one entry's draw (see renderMap).
    struct EntryDraw {
        int32_t id;
        mat34 matrix;
        int32_t value, elementId;
    };
    EntryDraw entryDraw(const InstanceEntry& entry, const mat34& display, bool groups) const;
    void bindProgramInputs(Shader* program);

    Batch batch;
    std::vector<ElementInstance> pieces; // the render list of the element being sorted
    GLObjectList programTextures;        // bound for the program renderMap is drawing with
};

// Draws the lists for one layer pass: map 1 for the transparent kind, else map 0 and, with the
// ShowOBB option, the box outlines of all five maps.
void renderInstanceLists(InstanceLists& lists, const TRenderState& pass, bool groups, int32_t* drawNumber);

// The pivot markers of every instance of the lists (renderPivotMarkers) into the bound hint target,
// with the marker program; `facing` turns the markers toward the camera, `size` is their radius.
void renderInstancesFlatColor(InstanceLists& lists, const mat34& facing, double size);

// Appends to lists, for every transform T, a copy of the rows of tool's subtree placed by
// placement·T·P, with P the display matrix of the picked instance (pickedIndex in mainLists) or the
// identity without one; the first row of each copy names the picked instance as its parent. With
// allLinked the copies are repeated on every selected member of the picked tool's ring that
// mainLists holds. The preview of a tool placed onto a picked object. Nothing for a null tool.
// Placed onto an SDF tool, every SDF copy that lands under an SDF tool joins that tool's group
// root for the frame as an instanced copy (SDFTool::addInstanceToRoot); the copies of one group
// take priorities after its tools and after the copies before them.
void collectToolInstances(InstanceLists& lists, Tool* tool, const mat34& placement,
                          const std::vector<mat34>& transforms, const InstanceLists& mainLists, Tool* picked,
                          int32_t pickedIndex, bool allLinked);

} // namespace tav
