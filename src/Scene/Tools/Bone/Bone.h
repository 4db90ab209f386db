#pragma once

// tav::Bone: a joint of a bone chain (type 9). So far its record: the base body, then the stream
// indices of its linked bones. Linking bones is left to the bone's own operations, so a loaded
// bone keeps the stored indices and writes no linked bones.

#include "Scene/ToolTree/Tool.h"

#include <vector>

namespace tav {

class Bone : public Tool {
public:
    Bone(const Shared<Element>& element, const mat34& transform, const mat34& pivot, const Material& material);
    // A bone without element, as the view's bone actions make them.
    Bone(const mat34& transform, const mat34& pivot, const Material& material);
    // Built from its record: the tool defaults, then the record read in the default layout.
    explicit Bone(FileInput& in);

    int32_t type() const override;
    // A bone again, linked into this bone's ring as every copy is.
    Tool* clone(bool select, const mat34& transform, const mat34& pivot) override;
    bool isGroup() const override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;

    std::vector<int32_t> linkedBoneIndices;
};

} // namespace tav
