#pragma once

// tav::Revoluton: the surface of revolution of a profile curve about the z axis (kind 7). The axis
// slot holds the profile: every profile point becomes a ring of the section's shape scaled by the
// point's distance from the z axis and lifted to its height; points on the axis are poles. The
// profile is edited through a temporary meridian: the profile as it lies on the surface at the
// picked section point.

#include "Scene/Elements/AxisSection.h"

namespace tav {

class Revoluton : public AxisSection {
public:
    // Both curves empty, section transform a uniform scale of 2 (the file reader fills them).
    Revoluton();
    Revoluton(const Shared<Curve>& profile, const Shared<Curve>& section, const mat34& sectionTransform);
    Revoluton(const Revoluton& other) = default;

    int Type() const override;
    // A copy with clones of both curves.
    Element* clone() override;
    uint32_t chunkTag() const override;
    // Section strokes as the tubes'; profile strokes through the meridian.
    void stroke(const std::deque<Sculptor*>& strokes) override;
    // Resolution, then the y-z exchange of profiles from old files, once per shared profile.
    void updateSubElements(const std::vector<Shared<Element>>& elements) override;

    AxisSection* copyWithOwnCurve(bool ofSection) override;
    // revolutionFrame of the profile point's current position; collapsed on the z axis.
    mat34 axisFrame(int i, bool& collapsed) const override;
    // Builds or refreshes the meridian at pickSection.
    void prepareEditCurve() override;
    bool needsAxisFrames() const override;
    // The profile's fit, offset x and y zeroed: the surface stays centred on the z axis.
    void updateBoundingSphere(int mode) override;

    // The 3x3 part (x, -y, 0, y, x, 0, 0, 0, r), r = |(x, y)|, and the translation (0, 0, z).
    static mat34 revolutionFrame(const vec3& p);
    // The meridian map of a profile point at the section point (c, d, e), and its inverse. A
    // section point on the section's z axis has no direction: the map is then the identity.
    static vec3 meridianPoint(const vec3& p, const vec3& sectionAt);
    static void unrevolvePoint(vec3& point, const vec3& sectionAt);

protected:
    mat34 impliedSectionTransform() const override;

private:
    // The meridian the stroke edits, or null when no pick made one.
    Curve* meridian() const;
    void strokeProfile(const std::deque<Sculptor*>& strokes);
};

} // namespace tav
