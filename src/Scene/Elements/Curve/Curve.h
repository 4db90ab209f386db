#pragma once

// tav::Curve: the drawn-curve element (kind 5). Only its record framing exists so far: the
// normalisation of a stored curve is read (the scene reader hands it on to swept elements of
// older files) and the points and segments of the record are skipped by the element factory.
// It writes the record of a curve without points and segments.

#include "Scene/Elements/ElementVBO.h"

namespace tav {

class Curve : public CurveVBO {
public:
    Curve();

    int Type() const override;
    Element* clone() override;
    uint32_t chunkTag() const override;
    int32_t recordSize() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
    // Reads the record's normalisation; the rest of the body is left to the factory.
    void load(FileInput& in) override;

    bool oriented = true;
};

} // namespace tav
