#pragma once

// tav::BiTool: a bound pair end evaluated together with its partner (type 7). Within one frame's
// walk of the tree the end met first waits (state 1); when the second is met both are appended,
// the second first, each with its children and the matrices it had when it was met. The display
// matrix is stretched by the kind. Its record: the simple pair end's, then the kind (one byte) and
// the value.

#include "Scene/Tools/BiTool/BiToolSimple.h"

namespace tav {

class BiTool : public BiToolSimple {
public:
    // Scaling of the display matrix, applied in the tool's own frame before it.
    enum Kind : int32_t {
        KindUniform = 2,    // (length, length, length)
        KindThin = 3,       // (0.3, 0.3, length)
        KindValue = 4,      // (c, c, length), c² × length = value
    };
    // Pairing state within a frame's evaluation.
    enum State : uint8_t { NotEvaluated = 0, Waiting = 1, Paired = 2 };

    BiTool(const Shared<Element>& element, const mat34& pivot, const Material& material);
    // Built from its record: the tool defaults, then the record.
    BiTool(FileInput& in, int32_t payloadSize);

    int32_t type() const override;
    // An end of this kind with value -1, sharing the element and the material; no primary mark.
    Tool* clone(bool select, const mat34& transform, const mat34& pivot) override;
    // The paired evaluation; appends nothing while the partner has not been met this frame.
    void update(std::vector<Tool*>& tools, std::vector<mat34>& matrices, std::vector<int32_t>& parentIndices,
                std::vector<int32_t>& extras, bool recurse, mat34& W, int32_t parentIndex, int32_t extra) override;
    // The parent matrix of the latest evaluation, whatever M is.
    mat34 adjustMatrix(const mat34& M) const override;
    mat34 displayMatrix(const mat34& W0) const override;

    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    // Files before 20160915 store nothing a bi-tool reads (the reader skips the record).
    void read(FileInput& in, int32_t payloadSize) override;
    // A bi-tool's record is read through its own layout only.
    void readDefaultVersion(FileInput& in) override;

    int32_t kind = 0;
    float value = -1.0f;
    // The stretch along local z of the kinds; not stored.
    float length = 1.0f;
    uint8_t state = NotEvaluated;
    mat34 storedParentMatrix;
    int32_t storedParentIndex = -1;
    int32_t storedValue = -1;

private:
    // The partner when it is a BiTool too; only those pair up in the evaluation.
    BiTool* partnerEnd() const;
};

} // namespace tav
