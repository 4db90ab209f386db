#pragma once

// tav::Snake: the tool item that bends its item along its axis curve (type 4), as a skinned mesh
// whose bones are the axis's point frames (SnakeSkin.h). Bake and explode run the same bending on
// the CPU (SnakeBake.cpp). The record: the tool item's, then the alternate matrix, the kind, the
// placement mode and the instance count.

#include "Scene/Tools/Array/SnakeSkin.h"
#include "Scene/Tools/Array/ToolItem.h"

namespace tav {

class Snake : public ToolItemAxis {
public:
    // A snake along the axis curve `element` bending the item itemTool (may be null) held at itemPivot; the
    // kind sets the alternate matrix as for arrays (alternateMatrixOfKind, `custom` for kind 4),
    // placementMode 1 a copy per segment, 0 per point.
    Snake(const Shared<Element>& element, Tool* itemTool, const mat34& itemPivot, uint8_t kind, uint8_t placementMode,
          const mat34& custom, const mat34& toolTransform, const mat34& toolPivot, const MaterialWords& words);
    // Built from its record: the tool item defaults, then the record read in the default layout.
    explicit Snake(FileInput& in);

    int32_t type() const override;
    bool isGroup() const override;
    // A snake of this kind, placement mode, alternate matrix and instance count on the same axis,
    // without item.
    Tool* clone(bool select, const mat34& toolTransform, const mat34& toolPivot) override;
    // The base entries, the item not evaluated; nothing at all on an axis without segments.
    void update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                std::vector<int32_t>& extras, bool recurse, mat34& W, int32_t parentIndex, int32_t extra) override;
    // The item's mesh-like element draws through the snake's own object shader while that is in
    // use (accepted for the frame by selectShader).
    bool hasObjectShader() const override;
    // The snake's object shader built as its skinning variant when it applies, else the item's
    // element's own snake program.
    Shader* selectShader(Element* carried, const TRenderState& pass) override;
    // The bone texture joins the element's pass objects; after the element's beginRender the
    // program gets the instance layout and the bones' unit (under the object shader's names too).
    bool bindShaderInputs(Element* carried, const TRenderState& widenedPass) override;
    // Every instance in one instanced draw: the bones placed by the axis's normalisation and the
    // world matrix A·B, the item by its local matrix (and the alternate matrix on odd instances),
    // the axis's element id with the ids. Through the object shader the draw is its instanced
    // pass with the bones as world matrix and the two item matrices for the user's skinning.
    void render(Element* carried, const TRenderState& pass, const mat34& A, const mat34& B,
                const InstanceIds& ids) override;
    // The bone texture when the axis changed, then the element's rebuild when due.
    void buildElement(Element* carried) override;
    // One mesh of the bent instances at the snake's place (an empty object when the axis has no
    // frames or the item has no mesh form); children are baked by the base when asked.
    Tool* bakeChildren(bool asGroup, bool withChildren, Mesh*& outMesh) override;
    // One group holding each bent instance as an object of its own and the snake's children;
    // nothing for an axis without frames or an item that is neither mesh-like nor a curve.
    std::deque<Tool*> explode() override;

    // The instance layout on the current axis; modes 0 and 1 write their count back.
    SnakeInstances deriveInstances();
    // The skinning inputs with item matrix 0 = itemElementMatrix then the item's local matrix.
    // Needs current axis frames.
    SnakeSkin skinFor(const mat34& itemElementMatrix);
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;

    mat34 alternateMatrix;
    uint8_t kind = 0;
    uint8_t placementMode = 1;
    int32_t instanceCount = 1;

private:
    // A new plain object with the snake's element slot left empty, at its place and pivot.
    Tool* emptyBake() const;
};

} // namespace tav
