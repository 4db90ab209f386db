#pragma once

// tav::AxisSection: base of the surfaces swept along an axis curve with a section curve
// (Revoluton, Tube, SolidTube). So far it holds its two curves and the section transform and
// reads and writes the swept record; the surface itself is built by later work.
//
// Record (128 bytes): tag, size 128, normOffset, normScale, the element indices of the axis and
// section curves, the section transform (mat34). Older files lack parts of it (load).

#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/ElementVBO.h"

namespace tav {

class AxisSection : public MeshVBO {
public:
    explicit AxisSection(const mat34& sectionTransform);

    bool hasMeshGeometry() const override;
    int32_t recordSize() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
    void load(FileInput& in) override;
    // The element itself, then the axis and the section with what they hold.
    void collectElements(std::vector<Element*>& elements) override;
    void updateSubElements(const std::vector<Shared<Element>>& elements) override;

    Shared<Curve> axis;
    Shared<Curve> section;
    mat34 sectionTransform;
    // The section curve, not the axis, is the one edited (Tab switches).
    uint8_t editsSection = 0;
    // Indices of the two curves in the loaded element list, until updateSubElements.
    int32_t axisIndex = -1;
    int32_t sectionIndex = -1;

    // The kind's own placement of the section: what records that do not store it get, and what a
    // drawn tube's uniform section scale is combined with.
    virtual mat34 impliedSectionTransform() const;

protected:
    // Whether records of this version store the section transform.
    virtual bool storesSectionTransform(int32_t version) const;

private:
    // Files without header read with the nested layout hold the two curves as element records.
    void readNestedCurves(FileInput& in);
};

} // namespace tav
