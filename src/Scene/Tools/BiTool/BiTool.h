#pragma once

// tav::BiTool: a bound pair end that also scales itself by its kind (type 7). So far its record:
// the simple pair end's, then the kind and the value.

#include "Scene/Tools/BiTool/BiToolSimple.h"

namespace tav {

class BiTool : public BiToolSimple {
public:
    // Built from its record: the tool defaults, then the record.
    BiTool(FileInput& in, int32_t payloadSize);

    int32_t type() const override;
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    // Files before 20160915 store nothing a bi-tool reads (the reader skips the record).
    void read(FileInput& in, int32_t payloadSize) override;

    uint8_t kind = 0;
    float value = -1.0f;
};

} // namespace tav
