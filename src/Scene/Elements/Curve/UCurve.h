#pragma once

// tav::UCurve: a curve derived from a generating curve (kind 6): it regenerates itself, at every
// touch, as the source resampled at the spacing `detail` (0 or less: the source's mean segment
// length, written back). Edits of its points go to the source. Its record is the detail value and
// the source's index in the all-elements chunk; loading keeps the index until updateSubElements
// turns it into a handle.

#include "Scene/Elements/Curve/Curve.h"
#include "Scene/History/SceneHistory.h"

#include <deque>

namespace tav {

class UCurve : public Curve {
public:
    // For the file reader: no source until updateSubElements.
    UCurve();
    // Shares the source, or makes an empty one of its own for an empty handle; regenerates.
    UCurve(const Shared<Curve>& generating, float spacing);
    UCurve(const UCurve& other) = default;

    int Type() const override;
    // The source's changed, its normalisation, then touch.
    void changed(int mode) override;
    // A derived curve on a clone of the source.
    Element* clone() override;
    uint32_t chunkTag() const override;
    int32_t recordSize() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
    void load(FileInput& in) override;
    // The element itself, then the generating curve and what it holds.
    void collectElements(std::vector<Element*>& elements) override;
    void updateSubElements(const std::vector<Shared<Element>>& elements) override;
    // Regenerates, then as every curve.
    void touch() override;
    // The source's stroke, then touch.
    void stroke(const std::deque<Sculptor*>& strokes) override;

    // Point edits go to the source and reset the detail to the source's mean segment length.
    void setOrientedPoints(const std::vector<vec3>& positions, const std::vector<float>& scales,
                           const std::vector<bool>& corners, bool closed) override;
    void setPoints(const std::vector<vec3>& positions, const std::vector<bool>& corners, bool closed) override;
    void copyShape(Curve& other) override;
    // The source: snapshots and strokes of the points reach it.
    Curve* curve() override;
    // The resampling's spacing value as the length when it reported one per segment.
    SegmentGeometry segmentGeometry(int s) const override;
    void close() override;

    // One undo step ("Curve Detail"); a run of them on one curve merges. Nothing for the current
    // value.
    void setDetail(float x);
    // The source resampled into this curve; empty without source segments.
    void regenerate();

    Shared<Curve> source;
    float detail = 0.0f;
    std::deque<float> segmentLengths;
    // Index of the generating curve in the loaded element list, until updateSubElements.
    int32_t sourceIndex = -1;
};

// The other detail value of a derived curve; undo and redo exchange it with the curve's.
class CommandUCurveDetail : public Command {
public:
    static constexpr int32_t Kind = 101;

    CommandUCurveDetail(UCurve* curve, float detail);
    void undo() override;
    void redo() override;
    std::string name() const override;
    bool sameTarget(Command* other) override;

    UCurve* curve;
    float detail;

private:
    void exchange();
};

} // namespace tav
