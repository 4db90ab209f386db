#pragma once

// tav::AxisSection: base of the surfaces swept along an axis curve with a section curve
// (Revoluton, Tube, SolidTube). The surface is never stored: it is generated from the two shared
// curves whenever it is drawn (buildGeometry) or converted (toMesh).
//
// Record (128 bytes): tag, size 128, normOffset, normScale, the element indices of the axis and
// section curves, the section transform (mat34). Older files lack parts of it (load).
//
// Index of the sources:
//   AxisSection.cpp         - construction, element slots, record
//   AxisSectionMesh.cpp     - toMesh: the swept half-edge mesh
//   AxisSectionBuffers.cpp  - buildGeometry: the four vertex buffers, six vertices per quad
//   AxisSectionPick.cpp     - the edit frame at a pick, the edited curve's display and strokes
//   SweptMaterials.h        - the corner materials of both builders
//
// Ring vertex (i, j) is axisFrame(i) applied to sectionPoint(section point j); the quad of axis
// segment e and section segment h has the ids component, patch and face = (e << 16) | h.

#include "Scene/Elements/Curve/Curve.h"
#include "Scene/Elements/ElementVBO.h"

#include <utility>

namespace tav {

class AxisSection : public MeshVBO {
public:
    AxisSection(const Shared<Curve>& path, const Shared<Curve>& ring, const mat34& ringTransform, int initialDataType);
    // Shares both curves; the copy has no edit curve of its own and no running stroke, so a
    // temporary edit curve keeps one owner.
    AxisSection(const AxisSection& other);
    AxisSection& operator=(const AxisSection&) = delete;
    // Deletes a temporary edit curve; the handles release the curves.
    ~AxisSection() override;

    // ---- element slots ---------------------------------------------------------------------------
    // The axis curve's box of its stored positions.
    Box boundingBox(const mat34& T) const override;
    // The edit frame at a picked surface point (AxisSectionPick.cpp).
    mat34 inverseScaleMatrix(dvec3& point, int axisSegment, int sectionSegment) override;
    // The edit target: the section when editSection, else the axis.
    Shared<Element> axisCurve() const override;
    // updateBoundingSphere (after a load that read a normalisation, only the first time it is
    // skipped), touch and fresh buffers.
    void changed(int mode) override;
    bool hasMeshGeometry() const override;
    // The swept mesh, or null when either curve has no segments.
    Mesh* toMesh() override;
    // One subdivision step of both curves, then touch.
    void updateGeometry(int mode) override;
    bool releaseTemporary() override;
    // The element itself, then the axis and the section with what they hold.
    void collectElements(std::vector<Element*>& elements) override;
    void updateSubElements(const std::vector<Shared<Element>>& elements) override;
    // Every buffer dirty and the change stamp.
    void touch() override;
    bool buildGeometry() override;
    bool hasAxisCurve() const override;
    void drawCurve(const mat34& transform, const ColourBytes& colour) override;
    mat34 sectionMatrix(const mat34& base, bool raw) const override;
    bool hasControlPoints(int index) const override;
    void drawControlPoints(const mat34& matrix, const ControlPointDraw& draw) override;
    bool moveControlPoint(int index, const mat34& transform) override;
    bool setControlPointValue(int index, double value) override;
    void invalidate() override;
    int32_t recordSize() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
    void load(FileInput& in) override;
    bool isDataType1() const override;

    // ---- swept-shape slots -----------------------------------------------------------------------
    // A copy holding a fresh clone of the section (true) or of the axis (false), sharing the other.
    virtual AxisSection* copyWithOwnCurve(bool ofSection) = 0;
    virtual void setAxisCurve(const Shared<Element>& curve);
    virtual void setSectionCurve(const Shared<Element>& curve);
    // The frame placing the section ring at axis point i; collapsed: the ring shrinks to a point.
    virtual mat34 axisFrame(int i, bool& collapsed) const = 0;
    // The axis curve itself becomes the edit curve.
    virtual void prepareEditCurve();
    virtual bool needsAxisFrames() const;
    // The axis curve's bounding-sphere fit, its normalisation copied.
    virtual void updateBoundingSphere(int mode);
    virtual mat34 getSectionTransform() const;
    // The section point normalised by its curve, then placed by sectionTransform.
    virtual vec3 sectionPoint(const vec3& p) const;

    // ---- picking (AxisSectionPick.cpp) ------------------------------------------------------------
    // Bilinear parameters of point on the quad A (0,0), B (1,0), C (1,1), D (0,1): ten steps of
    // subdivision, the centre of the last cell.
    static std::pair<double, double> findQuadParameters(const dvec3& point, const dvec3& A, const dvec3& B,
                                                        const dvec3& C, const dvec3& D);
    // Whether point lies in the sub-quad of corner K with the midpoints M1, M2 about the centre O.
    static bool inCornerWedge(const dvec3& point, const dvec3& K, const dvec3& M1, const dvec3& O, const dvec3& M2);

    Shared<Curve> axis;
    Shared<Curve> section;
    // The curve drawn and edited over the surface: null, the axis or section curve itself, or a
    // temporary curve this element owns (the revolution's meridian).
    Element* editCurve = nullptr;
    bool strokeActive = false;
    // The section curve, not the axis, is the edit target (a key of the view toggles it).
    bool editSection = false;
    mat34 editFrame;
    mat34 strokeTransform;
    mat34 pickFrame;
    vec3 pickSection;
    float strokeScale = 1.0f;
    mat34 sectionTransform;
    // The record held a normalisation: the change that finishes the load keeps it instead of
    // taking the axis curve's.
    bool keepsRecordNormalisation = false;
    // Indices of the two curves in the loaded element list, until updateSubElements.
    int32_t axisIndex = -1;
    int32_t sectionIndex = -1;
    // The warning of surfaceFitsOrWarn was given for the present oversize surface.
    bool oversizeWarned = false;

    // The kind's own placement of the section: what records that do not store it get, and what a
    // drawn tube's uniform section scale is combined with.
    virtual mat34 impliedSectionTransform() const;

    // What the builders stage a surface in: the six vertices of every face with all four streams
    // in the first scratch pad, the section points, the rings and the face normals in the third.
    // A larger surface (a file may pair curves of any size) is neither drawn nor converted; its
    // curves are kept.
    static constexpr size_t MAX_SWEPT_FACES = size_t(268435456) / (6 * 44);
    static constexpr size_t MAX_SWEPT_WORK_VALUES = size_t(67108864) / 12;
    // Whether both curves are present and their surface keeps to those bounds.
    bool surfaceFits() const;
    // surfaceFits, with one warning naming the sizes each time the surface outgrows the bounds.
    bool surfaceFitsOrWarn();

protected:
    // The swept mesh's vertices and faces, its sides not yet paired (null when either curve has no
    // segments): a solid adds its caps' faces before the one check of finishSweptMesh.
    Mesh* sweptFaces();
    // The check that pairs the sides and classifies the mesh, then this element's normalisation.
    void finishSweptMesh(Mesh& mesh) const;
    // A stroke on the section curve, mapped into its coordinates; then the end-of-stroke rule.
    void strokeSection(const std::deque<Sculptor*>& strokes);
    // When the front gesture has ended the edit curve is let go; strokeActive follows it.
    void finishStrokeStep(const std::deque<Sculptor*>& strokes);
    // Whether editCurve is a curve this element owns (neither curve's own).
    bool editCurveIsTemporary() const;
    // Deletes a temporary edit curve and clears editCurve.
    void dropEditCurve();

    // Whether records of this version store the section transform.
    virtual bool storesSectionTransform(int32_t version) const;

private:
    // Files without header read with the nested layout hold the two curves as element records.
    void readNestedCurves(FileInput& in);
};

// The curve a handle of an element holds, or an empty handle when it holds no curve.
Shared<Curve> curveHandleOf(const Shared<Element>& element);

} // namespace tav
