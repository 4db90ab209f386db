#pragma once

// tav::Tool: the base class of every scene object. A tool is a node of the scene tree that places
// a piece of geometry (a tav::Element shared through a counted handle) in the world through two
// transforms, paints it with a tav::Material and may be linked with copies of itself, so that edits
// made to one are repeated on the others.
//
// Contents
//   - type numbers and flag bits
//   - lifecycle and copies                    (Tool.cpp)
//   - hierarchy: parents, children, removal   (ToolHierarchy.cpp)
//   - re-parenting and the SDF operation as one history step (GroupedEdits.cpp)
//   - link rings                              (ToolLinks.cpp)
//   - selection and transient marks           (ToolSelection.cpp)
//   - traversals and type queries             (ToolQueries.cpp)
//   - element forwards                        (ToolElement.cpp)
//   - rendering hooks                         (ToolRender.cpp)
//   - transforms and display matrices         (ToolTransform.cpp)
//   - baking into one mesh                    (ToolBake.cpp)
//   - scene-stream records                    (ToolStream.cpp)
//
// Ownership: a tool owns its children; it shares its element through `elementHandle`. `Parent`,
// `copy` and `linkNext` are plain references. Every tree edit made through these operations applies
// its change, then pushes the matching undo command (ToolHierarchyCommands.h) in the done state.
// A tool that is out of the tree is owned by a command: its delete command while the deletion is in
// effect, its creation command while the creation is undone.
//
// Link ring: linked copies form a circular singly linked list through `linkNext`; an unlinked tool
// is a ring of one. Walks over the ring start at the tool itself and follow `linkNext` until they
// come back to it. "Linked" operations act on every selected member of the ring.

#include "Math/Box.h"
#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "Memory/Shared.h"
#include "OpenGL/Passes/ObjectShader.h"
#include "Scene/Base/Element.h"
#include "Scene/Base/Material.h"
#include "Scene/Base/Sound.h"
#include "Scene/Base/TRenderState.h"
#include "Scene/ToolTree/ToolStreamLinks.h"

#include <cstdint>
#include <deque>
#include <ostream>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tav {

class FileInput;
class Mesh;
class Shader;
class ToolOwnerCommand;

class Tool {
public:
    // Answers of `type`.
    enum TypeNumber : int32_t {
        TypeSimple = 0,
        TypeToolItem = 1,
        TypeToolItemAxis = 2,
        TypeArray = 3,
        TypeSnake = 4,
        TypeEnder = 5,
        TypeBiToolSimple = 6,
        TypeBiTool = 7,
        TypeRoot = 8,
        TypeBone = 9,
        TypeRigidBody = 10,
        TypeConstraint = 11,
        TypeGear = 12,
        TypeSDFTool = 13,
        TypeSDFMapTool = 14,
    };

    // Bits of `flags`. HoverMark, ActiveMark and CopyMark are transient: never stored, dropped when read.
    enum Flag : uint16_t {
        FlagVisible = 0x0001,
        FlagHoverMark = 0x0002,
        FlagTransparent = 0x0004,
        FlagSelected = 0x0008,
        FlagActiveMark = 0x0010,
        FlagCameraFacing = 0x00C0, // two bits; any non-zero value holds the orientation to the camera
        FlagCopyMark = 0x0100,
        FlagGearMark = 0x8000,
    };
    // The flag bits that copyAttributesTo carries over to the target.
    static constexpr uint16_t COPIED_FLAGS = FlagTransparent | FlagCameraFacing | FlagGearMark;

    // Number of tools alive; 0 when the program closes.
    static int32_t COUNT;

    // ---- lifecycle and copies (Tool.cpp) ------------------------------------------------------
    // Shares the element, except sprites, decals and simulated cloth, which are never shared: the
    // tool holds a clone of those. Records the creation as the group "Register Tool Creation".
    Tool(const Shared<Element>& element, const mat34& transform, const mat34& pivot, const Material& material);
    Tool(const Tool&) = delete;
    Tool& operator=(const Tool&) = delete;

    // Not recorded: unlinks, destroys the children (last first) and leaves the parent, with the
    // history's recording suspended meanwhile.
    virtual ~Tool();

    virtual int32_t type() const;
    // "Root", "Group" for a plain group, else the name of the type number ("" outside the table).
    std::string typeName() const;

    // Copies what is not a constructor argument: the object shader, the flags COPIED_FLAGS, the
    // constraints, rotation multiplier, speed, delay and voxel size; links target into this ring
    // when link is set; sets `copy` to target and selects it when select is set.
    virtual void copyAttributesTo(bool select, Tool& target, bool link);
    // A linked copy without parent and children, sharing the element and the material.
    virtual Tool* clone(bool select, const mat34& transform, const mat34& pivot);
    // Copy of this tool and of its copy-marked descendants.
    Tool* cloneHierarchy();
    // Copy of the whole subtree, not selected; the pivot becomes the identity unless keepPivot.
    Tool* duplicate(bool keepPivot);
    // Copy of the whole subtree placed by transform·pivot·M, with the given pivot, selected.
    Tool* cloneWithTransform(const mat34& M, const mat34& newPivot);
    // Sets or clears the copy mark on the subtree; a subtree already in that state is not visited.
    virtual void setCopyMark(bool mark);
    virtual bool isCopyMarked() const;

    // The "Linked" setters: with linked false only this tool changes; with linked true every
    // selected member of the ring, and with sameParent only those sharing this tool's Parent.
    void setMaterialLinked(const Material& source, uint32_t mask, bool linked, bool sameParent);
    // Keeps localTime continuous at the current time by moving `delay`.
    void setSpeedLinked(float newSpeed, bool linked, bool sameParent);
    void setDelayLinked(float newDelay, bool linked, bool sameParent);
    // Replaces the camera-facing bits by those of the given byte.
    void setModeBitsLinked(uint8_t bits, bool linked, bool sameParent);

    // speed × time + delay.
    virtual double localTime() const;
    // Takes the program-wide animation time into this tool, its element (the global time, not
    // localTime) and every child.
    virtual void setTime();

    // ---- element forwards (ToolElement.cpp) --------------------------------------------------
    Element* element() const { return elementHandle.object; }
    // The old element loses one count; answers the tool's handle.
    virtual Shared<Element>& setSharedElement(const Shared<Element>& element);
    virtual bool releaseElementTemporary();
    // The element when it is a curve, else the curve it is generated from; empty without element.
    virtual Shared<Element> curveElement();
    // The element's normalised box; the box from -0.1 to 0.1 without element. The box outlines ask
    // with `wholeGroup` set while groups are selected as one: a kind that stands for its group
    // (an SDF group root) then answers the group's box.
    virtual Box boundingBox(bool wholeGroup = false);
    virtual bool hasControlPoints(int index);
    // The control points at the world matrix with the pick values given, for the hint overlay.
    virtual void drawControlPoints(const mat34& world, const ControlPointDraw& draw);
    // M is given in the tool's frame and handed to the element as transform·M·transform⁻¹.
    virtual bool controlPointQuery(int index, const mat34& M);
    virtual bool moveControlPoint(int index, const mat34& M);
    virtual bool setControlPointValue(int index, double value);
    // Hands the strokes to the element's stroke operation; nothing for a bi-tool, without element
    // or without strokes, and nothing for the stamp actions while there is no stamp image (the
    // render settings' Alpha), which the first event of such a stroke logs as a warning.
    virtual void applyStroke(const std::deque<Sculptor*>& strokes);

    // ---- rendering hooks (ToolRender.cpp) -----------------------------------------------------
    // The frame renderer draws a tool's element in three steps: selectShader chooses the program
    // (which it then enables), render binds the inputs and draws. Before the element sees a pass the
    // tool widens it: two-sided for a two-sided material, `flipped` toggled for a flipped one.

    // The object shader draws this tool: it was accepted for the current frame (objectShaderActive)
    // and the tool (simple, gear, SDF or SDF map tool) carries an element it can draw (a mesh, a
    // surface of revolution, a tube, a solid tube or a curve).
    virtual bool hasObjectShader() const;
    // The object shader's program for the current render style when it applies to the element and
    // its variant compiled; otherwise (objectShaderActive cleared) the element's own program for the
    // widened pass, null without element.
    virtual Shader* selectShader(Element* carried, const TRenderState& pass);
    // With the object shader, hands its channel textures that the current program samples as
    // "iTex0" .. "iTex7" to the element's pass objects; then the element's beginRender, and on
    // success each sampler gets its texture's unit. False: nothing is drawn.
    virtual bool bindShaderInputs(Element* carried, const TRenderState& widenedPass);
    // Draws the element (nothing for a group or without element) with the matrix A·B: instanced
    // with the object shader (after "iRotationAxisMultiplier"), else with the material as its mode
    // changes it: additive (0x4000) blends the colours towards white by the alpha, emissive
    // (0x2000) adds the light channels times the glow value; then the element's endRender.
    virtual void render(Element* carried, const TRenderState& pass, const mat34& A, const mat34& B,
                        const InstanceIds& ids);
    // The element's rebuild when due; nothing for a group.
    virtual void buildElement(Element* carried);
    // The element's extra drawing under the display matrix; nothing for a group.
    virtual void drawElementExtra(const mat34& parentMatrix, int value);
    virtual bool elementBufferQuery() const;
    // An element with an axis curve draws it under the display matrix with the curve-colour program;
    // false otherwise, and always for a two-target tool.
    virtual bool drawCurveOverlay(const mat34& parentMatrix, const ColourBytes& colour);
    virtual bool hasCurveOverlay() const;
    virtual void resetElementTemporary();

    // ---- transforms and display matrices (ToolTransform.cpp) ---------------------------------
    // Matrices are composed with the product of Matrix3.h: A·B applies A first.
    //   local matrix   transform·pivot
    //   parent matrix  the local matrices of the ancestors, nearest first (identity without parent)
    //   world matrix   local matrix·parent matrix
    // Operations taking `linked` act, when it is set, on every selected member of the link ring
    // (this tool only when selected), each as with linked false, unless they say otherwise.

    // Per-frame flattening of the subtree into four parallel lists: appends this tool with W,
    // parentIndex and extra, replaces W by the display matrix for it (kept as frameMatrix), and with
    // recurse evaluates every child under that matrix with this tool's position as parent index and
    // extra -1. The lists come out in pre-order. While the physics runs, the element and its parts
    // follow the display matrix first (simulated cloth steps with it).
    virtual void update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                        std::vector<int32_t>& extras, bool recurse, mat34& W, int32_t parentIndex, int32_t extra);
    virtual mat34 worldMatrix() const;
    // M ← M·local matrix, then the same up the parent chain.
    virtual void accumulateMatrix(mat34& M) const;
    virtual mat34 parentMatrix() const;
    // pivot·parent matrix.
    virtual mat34 pivotWorldMatrix() const;
    // The matrix a transform chain hands this tool; kinds that place themselves differently adjust it.
    virtual mat34 adjustMatrix(const mat34& M) const;
    virtual mat34 localMatrix() const;
    // local matrix·W0; a camera-facing tool keeps the orientation it has relative to the camera:
    // its 3x3 part is turned by the inverse camera rotation (ViewMatrices.h) about its own frame.
    virtual mat34 displayMatrix(const mat34& W0) const;
    // (the element's normalisation matrix)·local matrix; the local matrix without element.
    mat34 elementWorldTransform() const;

    // transform ← transform·C, with C M reduced to its turn about the rotation constraint and its
    // translation projected onto the translation constraint (an unset constraint leaves that part of
    // M as it is); pivot ← N·pivot·K.
    virtual void translate(const mat34& M, const mat34& N, const mat34& K, bool linked);
    // Moves by the translation of M (in single precision) through applyTransform, projected onto the
    // translation constraint when there is one. Linked: the other selected ring members move by the
    // same distance in their own scale, those with a constraint along theirs, those without by the
    // same vector.
    virtual void translateAlongAxis(const mat34& M, bool linked);
    // The same through multiplyTransform.
    virtual void translateAlongAxisLocal(const mat34& M, bool linked);
    // Turns by M through applyTransform. With a rotation constraint only M's turn about it is applied
    // (answered in out) and the translation constraint turns along. Linked: the other selected members
    // with a constraint turn about theirs by the angle scaled by the ratio of the rotation
    // multipliers, as gears do; those without turn by M when this tool has none.
    virtual void rotate(mat34& out, const mat34& M, bool linked);
    // As rotate through multiplyTransform, and through multiplyPivot. Without constraint the
    // translation constraint is mapped by M as a point.
    virtual void rotateAboutAxis(mat34& out, const mat34& M, bool linked);
    virtual void rotatePivotAboutAxis(mat34& out, const mat34& M, bool linked);
    // M acts in the tool's own frame: local matrix ← M·local matrix, the children keep their world
    // placement. A singular M is ignored.
    virtual void applyTransform(const mat34& M, bool linked);
    // transform ← transform·M: the children move with the tool.
    virtual void multiplyTransform(const mat34& M, bool linked);
    // Moves the pivot by M and keeps the local matrix. A singular M is ignored.
    virtual void transformPivotKeepPlacement(const mat34& M, bool linked);
    // pivot ← M·pivot.
    virtual void multiplyPivot(const mat34& M, bool linked);
    virtual void multiplyTransformAlt(const mat34& M, bool linked);

    // ---- baking into one mesh (ToolBake.cpp) -------------------------------------------------
    // With asGroup and a group, or withChildren and children: a new tool with this tool's transform,
    // pivot and material carrying one mesh of every drawable in the subtree, placed so that world
    // positions stay; the tools that bake themselves (SDF tools, snakes, bones) are consumed. Else
    // this tool's own element as a mesh: for a plain mesh a new tool sharing it (outMesh null), for
    // another kind with mesh geometry the converted mesh in outMesh and this tool when simple, else
    // a new tool holding it. Null when there is nothing to bake. New tools are linked copies.
    virtual Tool* bakeChildren(bool asGroup, bool withChildren, Mesh*& outMesh);

    // ---- hierarchy (ToolHierarchy.cpp) -------------------------------------------------------
    // Recorded removal of the subtree: unlink, leave the parent, remove the children (last first),
    // then a delete command takes ownership. The caller brackets it with a history group. With
    // recording off the tool is destroyed before this returns.
    virtual void remove();
    // Destroys the children, last first, unrecorded; answers this tool.
    virtual Tool* deleteChildren();
    // Unrecorded: used while a loaded record's links are resolved.
    virtual void setChild(int index, Tool* T);
    // T.setParent(this); answers T.
    virtual Tool* addChild(Tool* T);
    // Records the new pivot, then setParent.
    virtual void setParentWithPivot(Tool* P, const mat34& newPivot);
    // Appends this tool to P's children and takes P's selection state; nothing when P is already
    // the parent. Callers detach the tool from an earlier parent first.
    virtual void setParent(Tool* P);
    // T.detachFromParent(); answers T, which must be a child of this tool.
    virtual Tool* removeChild(Tool* T);
    virtual bool isInParentList() const;
    // Recorded: leaves the parent's children, or stops being the parent's item. Answers null.
    virtual Tool* detachFromParent();
    // Recorded: the item leaves this tool item. Only the tool items (ToolItem.h) hold an item; the
    // base asserts that it holds one.
    virtual void detachItem();
    // The item of a tool item, which is not among its children; null for every other tool.
    virtual Tool* heldItem() const;

    // ---- re-parenting and the SDF operation as one history step (GroupedEdits.cpp) ------------
    // The history group "Set Parent": leaves the current parent (its SDF group kept consistent),
    // joins the new parent's SDF group when it combines with it, and becomes N's child with the
    // pivot pivot·X. Rigid bodies moved meanwhile keep their exclusion pairs, which are applied
    // again at the next step. Refused, with nothing recorded, for a null N and for N this tool or
    // one of its descendants.
    void setParentWithHistory(Tool* N, const mat34& X);
    // The history group "SDF Operation": an SDF tool's operation (0 none) set, with its SDF group
    // kept consistent: a tool gaining an operation under an SDF parent joins that group last, one
    // losing it leaves its group. False, with nothing recorded, when the operation is already set
    // or the tool is no SDF tool.
    bool setSDFOperation(uint8_t operation);

    // ---- links (ToolLinks.cpp) ---------------------------------------------------------------
    virtual Tool* linkPredecessor() const;
    virtual bool isLinkedWith(const Tool* other) const;
    virtual bool isLinked() const;
    // Joins other's ring to this ring (recorded); nothing when already in one ring or while the
    // links of a loaded record are unresolved.
    virtual void link(Tool* other);
    // Takes this tool out of its ring (recorded); with recursive the whole subtree.
    virtual void unlink(bool recursive);
    virtual int linkCount() const;
    // Appends every ring member, this tool first.
    virtual void linkedTools(std::vector<Tool*>& out);
    // The selected ring members, this tool first.
    virtual std::vector<Tool*> selectedLinkedTools();
    // With linked: the selected ring members (with sameParent only those sharing Parent); else this
    // tool when selected.
    virtual std::deque<Tool*> selectedLinks(bool linked, bool sameParent);

    // ---- selection and marks (ToolSelection.cpp) ---------------------------------------------
    // This tool only.
    virtual void setSelectedFlag(bool selected);
    // The whole subtree.
    virtual void setSelected(bool selected);
    virtual bool isSelected() const;
    // The tools of selectedLinks(ring, sameParent) get the active mark and are appended to out.
    void highlightLinked(std::deque<Tool*>& out, bool ring, bool sameParent);
    // The same with the hover mark.
    void pickLinked(std::deque<Tool*>& out, bool ring, bool sameParent);
    // Clears both transient marks on every tool of tools, then empties it.
    static void clearSelectionFlags(std::deque<Tool*>& tools);
    // With ring: every hover-marked ring member; else this tool. Answers out's size.
    virtual int collectFlagged(std::vector<Tool*>& out, bool ring);
    // This tool (with ring: the selected ring members, sameParent as above), each followed by its
    // children when withChildren.
    void collectLinkedWithChildren(std::vector<Tool*>& out, bool ring, bool sameParent, bool withChildren);

    // ---- traversals and type queries (ToolQueries.cpp) ---------------------------------------
    // Pre-order walks of the subtree.
    virtual void collectWithLinkPredecessor(std::vector<Tool*>& tools, std::vector<Tool*>& predecessors);
    virtual void collectElements(std::set<Element*>& elements);
    virtual void registerIds(std::unordered_map<int32_t, Tool*>& tools);
    // streamIndex ← position in tools, then appended.
    virtual void assignIndices(std::vector<Tool*>& tools);
    // Sets found when tool is this tool or a descendant.
    virtual void containsTool(const Tool* tool, bool& found) const;
    // A copy of the children for a plain group, else empty.
    virtual std::deque<Tool*> explode();

    virtual bool isGroup() const;
    virtual bool isPlainGroup() const;
    virtual bool isSimple() const;
    virtual bool isArrayLike() const;
    virtual bool isEnder() const;
    virtual bool isSnake() const;
    // Whether tool is this tool's item (only tool items have one).
    virtual bool isItem(const Tool* tool) const;
    virtual bool hasItem() const;
    virtual bool isSingleObject() const;
    virtual bool isSingleCurve() const;
    virtual bool isCurveObject() const;
    virtual bool isBiTool() const;
    virtual bool isRoot() const;
    virtual bool isBone() const;
    virtual bool isDecalObject() const;
    virtual bool isPrimitive() const;
    virtual bool isGear() const;
    virtual bool isRigidBody() const;
    virtual bool isConstraint() const;
    virtual bool isPhysics() const;
    virtual bool isPhysicsActive() const;
    virtual bool isSDFTool() const;
    virtual bool isSDFMapTool() const;
    virtual bool hasSpecialShader() const;
    virtual bool isOrdinary() const;

    // ---- scene-stream records (ToolStream.cpp) ------------------------------------------------
    // A plain tool read from its record: identity transforms, no element, the default material,
    // then read(in, payloadSize). Its stream indices wait for resolveLinks.
    Tool(FileInput& in, int32_t payloadSize);
    // Bytes of the whole record, its 8 header bytes included.
    virtual int32_t streamSize();
    // The base body; elements are referred to by their index in the map.
    virtual void writeBody(std::ostream& out, const ElementIndexMap& elements);
    // The record tag of this tool's type, streamSize, body.
    void writeChunk(std::ostream& out, const ElementIndexMap& elements);
    // Reads the base body by the version of the file being read; payloadSize only selects between
    // two old material layouts. Leaves the links unresolved.
    virtual void read(FileInput& in, int32_t payloadSize);
    // read with the payload size of the default layout, for kinds without a size at hand.
    virtual void readDefaultVersion(FileInput& in);
    // Turns the stream indices into children, ring partner and element, with tools and elements
    // the loaded lists in file order (this tool's streamIndex is its own position).
    virtual void resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements);

    // ---- fields --------------------------------------------------------------------------------
    // The object's own shader code with its eight texture channels.
    ObjectShader objectShader;
    // Whether the object shader compiled for the current render style.
    bool objectShaderActive = false;
    int32_t id = -1;
    Shared<Element> elementHandle;
    Tool* Parent = nullptr;
    // The copy made of this tool by the copy operation in progress.
    Tool* copy = nullptr;
    Tool* linkNext = this;
    std::deque<Tool*> children;
    mat34 transform;   // the object relative to its pivot
    mat34 pivot;       // the pivot relative to the parent
    mat34 frameMatrix; // display matrix of the current frame
    mat34 previousFrameMatrix;
    vec3 rotationConstraint;    // all zero: rotations unrestricted
    vec3 translationConstraint; // all zero: translations unrestricted
    float rotationMultiplier = 1.0f;
    Material material;
    uint16_t flags = FlagVisible;
    int32_t streamIndex = -1;
    double voxelSize = 0.02;
    // The sound the object carries, played when it becomes the transformed object; empty without.
    Shared<Sound> sound;
    // False while a loaded record holds stream indices in place of its links.
    bool linksResolved = true;
    // The stream indices of a loaded record until resolveLinks.
    ToolStreamLinks streamLinks;
    double time = 0.0;
    double speed = 1.0;
    double delay = 0.0;

private:
    friend class ToolOwnerCommand;

    // Next value of `id`; never reset.
    static int32_t nextId;

    void registerToolCreation();
    // Mark the subtree, copy it with copyIt(), restore this tool's selection and clear the marks.
    template <class CopyFn>
    Tool* copySubtree(bool selectedDuringCopy, CopyFn copyIt);
    // Adds to target the copies of the copy-marked children.
    void addCopiesOfMarkedChildren(Tool& target);
    // linked ? selectedLinks(true, sameParent) : this tool alone.
    std::deque<Tool*> linkTargets(bool linked, bool sameParent);
    // Calls visit on every selected ring member but this tool, from linkNext on.
    template <class Visit>
    void forOtherSelectedLinks(Visit visit);
    // The rotate family; applyIt is applyTransform, multiplyTransform or multiplyPivot, and
    // mapConstraint whether the unconstrained case maps the translation constraint by M.
    void rotateWith(void (Tool::*applyIt)(const mat34&, bool), bool mapConstraint, mat34& out, const mat34& M,
                    bool linked);
    // The two translateAlongAxis variants through applyIt.
    void translateAlongAxisWith(void (Tool::*applyIt)(const mat34&, bool), const mat34& M, bool linked);
    void markLinked(std::deque<Tool*>& out, bool ring, bool sameParent, uint16_t mark);

    // The commands that may own this tool; they forget it when it is destroyed by other means.
    std::vector<ToolOwnerCommand*> ownerCommands;
};

// Takes a tool that a bake or an export made of a self-baking tool out of the scene again, as the
// history group "Delete Object": a plain group (not the root) it was the only child of goes with it.
void removeBakedTool(Tool* baked);

// The tool the viewport's key handling points at (the object under the cursor, or the first object
// added by a view action); cleared when that tool leaves its parent.
extern Tool* referenceTool;

} // namespace tav
