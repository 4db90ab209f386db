#pragma once

// tav::SolidTube: a tube closed by caps at the open ends of its axis curve (kind 9). The cap is a
// flat triangulation of the section in the section curve's normalised coordinates, drawn at every
// open end and welded onto the end rings when the solid becomes a mesh.
//
// The cap holds every section point, in the order of the section's point list, so its vertex k lies
// on section point capWeldMap()[k]: points within 1e-4 of the point kept before them are left out of
// the triangulation and ride on the cap's border as extra corners of the face beside them.

#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Tube.h"

namespace tav {

class SolidTube : public Tube {
public:
    // Empty curves, own caps (the file reader fills them).
    SolidTube();
    // An empty capMesh makes the caps the solid's own, rebuilt from the section.
    SolidTube(const Shared<Curve>& axis, const Shared<Curve>& section, const mat34& sectionTransform,
              const Shared<Mesh>& capMesh);
    SolidTube(const SolidTube& other) = default;

    int Type() const override;
    // Clones of both curves and a cap of its own.
    Element* clone() override;
    uint32_t chunkTag() const override;
    void changed(int mode) override;
    // The tube with its caps welded on.
    Mesh* toMesh() override;
    // The tube and one cap instance per open end.
    void renderList(std::vector<ElementInstance>& pieces) override;
    void updateSubElements(const std::vector<Shared<Element>>& elements) override;
    // Leaves the caps alone while a paint stroke has switched a curve's data type.
    void touch() override;

    // Own caps follow a unique section; a unique axis keeps the cap shared.
    AxisSection* copyWithOwnCurve(bool ofSection) override;
    void setSectionCurve(const Shared<Element>& curve) override;

    virtual void setCapMesh(const Shared<Mesh>& mesh);
    // Rebuilds own caps when the section is newer than them, or always when forced. A section the
    // triangulation refuses leaves the cap as it was.
    virtual void rebuildCaps(bool force);
    // The caps (C_k: section transform, end scale, end frame, then with includeSelf the element's
    // normalisation), after the tube itself when includeSelf.
    void capInstances(std::vector<ElementInstance>& pieces, bool includeSelf);

    bool ownCaps = true;
    Shared<Mesh> capMesh;
};

} // namespace tav
