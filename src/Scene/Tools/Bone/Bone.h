#pragma once

// tav::Bone: a joint of a bone chain (type 9), an object without element. Chains are bones under
// bones: a bone under a bone draws the rounded segment from its parent's joint to its own, the top
// of a chain with bone children draws nothing, a lone bone a sphere. A bone bakes into a plain mesh
// object of that shape. Its record: the base body, then a list of linked bones, which this program
// never makes: it writes the list empty and drops a stored one.

#include "Scene/ToolTree/Tool.h"

namespace tav {

class Bone : public Tool {
public:
    Bone(const mat34& transform, const mat34& pivot, const Material& material);
    // Built from its record: the tool defaults, then the record read in the default layout.
    explicit Bone(FileInput& in);

    int32_t type() const override;
    // A bone without element, linked into this bone's ring as every copy is.
    Tool* clone(bool select, const mat34& transform, const mat34& pivot) override;
    bool isGroup() const override;
    bool isPlainGroup() const override;
    // The revolution programs by pass kind: with materials for the opaque and transparent passes,
    // fast (with RenderFast) or plain for the simple pass, depth only for shadows; none for the
    // overlay of added and emissive materials, which leaves the bone out. Another pass is a
    // programming error.
    Shader* selectShader(Element* carried, const TRenderState& pass) override;
    // The segment between A (the parent joint, or the bone itself) and B (the bone's display
    // matrix); nothing for the top of a chain.
    void render(Element* carried, const TRenderState& pass, const mat34& A, const mat34& B,
                const InstanceIds& ids) override;
    // Unless withChildren and children make it a subtree bake: a new plain object with the bone's
    // placement and material carrying the bone's shape as a mesh, also handed back in outMesh. A
    // bone under a bone bakes the rounded segment (in the bone's frame), any other a sphere. A
    // segment that cannot be made bakes nothing (null) with a warning.
    Tool* bakeChildren(bool asGroup, bool withChildren, Mesh*& outMesh) override;

    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    // A stored list of linked bones is dropped with a warning: its indices would need resolving
    // against the loaded tools, and could form cycles.
    void read(FileInput& in, int32_t payloadSize) override;

    // The top of a chain: a bone whose parent is no bone (or which has none) with bone children.
    bool isChainTop() const;
};

// The mesh of a bone under a bone, in the bone's own frame: spheres at the parent's joint (radius
// half the parent's scale seen from the bone) and at the origin (radius 0.5) joined by their
// tangent cone. local is the bone's local matrix. Null when it has no inverse (a bone scaled to
// zero) or the segment reaches beyond LARGEST_MESH_COORDINATE.
Mesh* makeBoneSegmentMesh(const mat34& local);

} // namespace tav
