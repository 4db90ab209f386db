#pragma once

// tav::Curve: the polyline element (kind 5): points joined by segments into chains, each open or
// closed. Curve tools carry it; tubes, revolutions and the tool items lay themselves along it.
//
// Building: addPoint and addSegment (or a constructor from positions), then `changed`, which links
// the segments at their shared points (connect), makes every chain run one way (orientChains) and
// numbers chains and smooth runs (labelChains). A point shared by three segments makes the curve
// invalid: it keeps its data, and frames, ends and pointList treat it as empty. `check` verifies
// the invariants of a finished curve.
//
// Current positions: while `deforming` (a sculpt stroke runs), point i is at vec3 number i of the
// fourth scratch pad, else at its stored position. Length, pointList, smoothedPosition and frames read
// current positions; the bounding box and the point frames read the stored ones.
//
// Index of the sections below, with the source that implements each:
//   element slots          - Curve.cpp
//   curve operations       - Curve.cpp; updateEnds (CurveFrames.cpp); segmentGeometry (CurveQueries.cpp)
//   building and resizing  - Curve.cpp
//   subdivision            - CurveSubdivide.cpp; its undo step is in CurveCommands.h
//   topology               - CurveTopology.cpp (connect, orientChains, labelChains, compact)
//   queries and point list - CurveQueries.cpp
//   frames                 - CurveFrames.cpp; the frame texture CurveFrameTexture.cpp
//   validator              - CurveCheck.cpp
//   scene-stream record    - CurveFile.cpp
//   stroke                 - CurveStroke.cpp
//   drawing                - CurveDraw.cpp

#include "Scene/Elements/Curve/CurveRecords.h"
#include "Scene/Elements/ElementVBO.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tav {

class Texture2D;

// The frame texture belongs to its curve: a copy starts without one.
class OwnedFrameTexture {
public:
    OwnedFrameTexture();
    OwnedFrameTexture(const OwnedFrameTexture&);
    OwnedFrameTexture& operator=(const OwnedFrameTexture&);
    ~OwnedFrameTexture();

    Texture2D* get() const { return texture.get(); }
    Texture2D* operator->() const { return texture.get(); }
    explicit operator bool() const { return texture != nullptr; }
    void reset(Texture2D* replacement = nullptr);

private:
    std::unique_ptr<Texture2D> texture;
};

// A segment's current end positions, their scales (1 on a curve that is not oriented) and its length.
struct SegmentGeometry {
    vec3 a, b;
    float scaleA = 1.0f, scaleB = 1.0f;
    float length = 0.0f;
};

// One or two segments at a point; entries past `count` are -1.
struct SegmentPair {
    std::array<int32_t, 2> index{{-1, -1}};
    int count = 0;

    int32_t operator[](int k) const { return index[size_t(k)]; }
};

class Curve : public CurveVBO {
public:
    Curve();
    // Everything but the frame texture, which the copy uploads for itself.
    Curve(const Curve& other) = default;
    Curve& operator=(const Curve& other) = default;
    // Oriented; point i gets scales[i] and the corner bit i (all false when the list is empty).
    // Segments join the points in order, the closing one (last, 0) first when closed.
    Curve(const std::vector<vec3>& positions, const std::vector<float>& scales, const std::vector<bool>& corners,
          bool closed);
    // Not oriented; the normalisation is fitted by the bounding-sphere mode (0 keeps it).
    Curve(const std::vector<vec3>& positions, bool closed, int normalizationMode);
    ~Curve() override;

    // ---- element slots ---------------------------------------------------------------------------
    int Type() const override;
    // No point or no segment.
    bool isEmpty() const override;
    // Box of the stored positions, mapped through T unless it is exactly the identity.
    Box boundingBox(const mat34& T) const override;
    // repairPositions, connect, and when it succeeds orientChains, labelChains and the
    // bounding-sphere fit of the mode; invalid when it fails. Then touch and fresh buffers.
    void changed(int mode) override;
    // A point whose stored position is not finite, or lies beyond LARGEST_COORDINATE on an axis,
    // would spread NaN into frames, swept shapes and buffers: it moves onto the nearest sound point
    // before it in storage order (after it, when none is before; the origin when none is sound),
    // with one warning for the curve naming the first such point.
    void repairPositions();
    static constexpr float LARGEST_COORDINATE = 1e9f;
    Element* clone() override;
    // The used points chain after chain, each from an open end (or anywhere on a ring), current
    // positions normalised, then mapped through T unless it is the identity. Empty when invalid.
    std::vector<vec3> pointList(const mat34& T) const override;
    // Invalidates the frames and end frames, marks the buffers dirty and stamps the change.
    void touch() override;
    uint32_t chunkTag() const override;
    int32_t recordSize() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
    // Either form of the record; a record that contradicts itself leaves the curve invalid with
    // one warning, nothing more read.
    void load(FileInput& in) override;
    int geometryCount() const override;
    // Sizes segmentMaterials (type 1) and segmentValues (type 2) to the segment count, the other
    // to zero.
    void setDataType(int type) override;
    // A corner's current position, else the mean of its neighbours' current positions.
    vec3 smoothedPosition(int index) const override;
    // One subdivision step (smooth != 0 moves the old points): data type 0 splits the segments,
    // 1 their materials as well, 2 only touches.
    void updateGeometry(int smooth) override;
    // One event of a paint or sculpt stroke on this curve (paintCurveStroke, CurveStroke.h).
    void stroke(const std::deque<Sculptor*>& strokes) override;
    // Uploads the line vertices (the current positions of each segment's ends) when the buffers
    // are dirty; during a sculpt stroke on every second call only. False when there is nothing to
    // draw.
    bool buildGeometry() override;
    // GL_LINES with the curve programs' uniforms: the normalisation, then the transform.
    void render(const TRenderState& state, const mat34& transform, const InstanceIds& ids, const Material& material,
                int shapeTag, float time) override;
    // Instanced lines of a snake item: each instance places the curve with its item matrix.
    void renderItems(const TRenderState& state, const mat34& transform, const mat34& itemA, bool twoItems,
                     const mat34& itemB, const InstanceIds& ids, const Material& material, int shapeTag, float time,
                     int instances) override;

    // ---- curve operations ------------------------------------------------------------------------
    // Keeps pointData and segmentFrames at the counts (new entries: scale 1, aux 0, zero frames),
    // or empties them.
    virtual void setOriented(bool on);
    virtual void setOrientedPoints(const std::vector<vec3>& positions, const std::vector<float>& scales,
                                   const std::vector<bool>& corners, bool closed);
    virtual void setPoints(const std::vector<vec3>& positions, const std::vector<bool>& corners, bool closed);
    // The other curve's geometry and normalisation.
    virtual void copyShape(Curve& other);
    // The curve that holds the points: this one (a derived curve answers its source).
    virtual Curve* curve();
    // Points (current positions when the other is deforming), segments, pointData and frames.
    virtual void assignGeometry(Curve& other, bool touchAfter);
    // Rebuilds endPoints and endFrames when dirty: one entry per open end in index order, its
    // segment's frame placed at its current position. None for an invalid curve.
    virtual void updateEnds();
    virtual SegmentGeometry segmentGeometry(int s) const;
    // Joins the last point to point 0 and makes both ordinary points, then changed(0).
    virtual void close();

    // ---- building and resizing -------------------------------------------------------------------
    int addPoint(const vec3& position, float scale, float aux, bool corner, int segment);
    // A point without pointData, for curves that are not oriented.
    int addPoint(const vec3& position, bool corner, int segment);
    int addSegment(const CurveSegment& segment);
    int addSegment(int a, int b, int prev, int next, bool sharpA, bool sharpB);
    // New points are zero, without flags or segment; new pointData scale 1, aux 0.
    void resizePoints(int n);
    // Also the per-segment lists the curve keeps (frames, materials, values).
    void resizeSegments(int n);
    // Appends the other curve's points and segments, renumbered after ours.
    void append(const Curve& other);
    // Appends a chain through the positions, after our points, joined in order (and round when
    // closed), with the scales (1 past their end) when the curve is oriented. The caller runs
    // changed.
    void appendChain(const std::vector<vec3>& positions, const std::vector<float>& scales, bool closed);

    // ---- subdivision -----------------------------------------------------------------------------
    // Splits segment s at point m (created at the midpoint when m < 0); m becomes a corner when
    // asked. The second half is the new segment. Answers m.
    int splitSegment(int s, int m, bool corner);
    // Every segment split in two; with smooth the old points move by the cubic B-spline rule.
    // Aux values are halved.
    void subdivide(bool smooth);
    // subdivide, then each segment's material pair split at the channel mean.
    void subdivideMaterials(bool smooth);

    // ---- topology --------------------------------------------------------------------------------
    // Links the segments at their shared points and derives point flags; false (the curve left
    // half linked) when a point has three segments or a live segment names no point.
    bool connect();
    // Reverses segments so that every chain runs from a to b; touches when any was reversed.
    void orientChains();
    void labelChains();
    // Every point a corner and every segment end sharp, or none; then labelChains.
    void setAllCorners(bool on);
    // Removes unused points and dead segments, moving the last records into the gaps together
    // with their pointData, frames, materials and values. Runs when needsCompaction or forced.
    void compact(bool force);
    // Fits the normalisation: 1 around the mean, 2 around the box; other modes only set `bounds`.
    void computeBoundingSphere(int mode);

    // ---- queries ---------------------------------------------------------------------------------
    vec3 currentPosition(int p) const;
    SegmentPair segmentsAtPoint(int p) const;
    // Far ends of segmentsAtPoint(p), in the same order.
    SegmentPair neighbourPoints(int p) const;
    // The neighbour of p other than `exclude`; -1 when there is none.
    int nextPoint(int p, int exclude) const;
    int segmentBetween(int p, int q) const;
    // The first segment of s's chain, or s itself on a ring.
    int chainEnd(int s) const;
    // The used points in the order pointList lists them.
    std::vector<int> pointWalkOrder() const;
    // Running position in pointWalkOrder to point index: vertex k of a cap made from pointList lies
    // on section point map[k].
    std::unordered_map<int, int> capWeldMap() const;
    // Sum of the segments' lengths over current positions.
    double length() const;
    // Columns normal, tangent x normal, tangent of segment s's frame.
    dmat3 segmentFrameMatrix(int s) const;
    float pointScale(int p) const;
    // The first invariant of a finished curve that fails, as text ("segment 3: ..."); "" when all
    // hold, "curve: invalid" for an invalid curve.
    std::string check() const;

    // ---- frames ----------------------------------------------------------------------------------
    // Orients the curve and brings segmentFrames up to date (always when forced).
    void computeFrames(bool force);
    // The frame at point p scaled by its scale, with the mitre stretch at a bend unless noStretch.
    // Needs current frames (computeFrames).
    dmat3 pointTransform(int p, bool noStretch) const;
    // Rebuilds pointFrames when dirty; false without points or segments, or when invalid.
    bool updateFrames();
    // Uploads pointFrames into frameTexture when they changed; needs the GL context.
    bool updateFrameTexture();

    float twist = 0.0f;
    bool oriented = false;
    std::deque<CurvePoint> points;
    std::deque<CurvePointData> pointData;
    std::deque<CurveSegment> segments;
    std::deque<CurveSegmentFrame> segmentFrames;
    std::deque<CurveSegmentMaterials> segmentMaterials;
    std::deque<uint32_t> segmentValues;
    // One per open-end point: index + 1 when it is end a of its segment, ~index at end b.
    std::deque<int32_t> endPoints;
    std::deque<mat34> endFrames;
    bool endFramesDirty = true;
    std::deque<CurvePointFrame> pointFrames;
    OwnedFrameTexture frameTexture;
    bool framesDirty = true;
    bool frameTextureDirty = true;
    int32_t pointsAdded = 0;
    int32_t segmentsAdded = 0;
    int32_t chainCount = 0;
    int32_t runCount = 0;
    bool needsCompaction = false;
    bool framesInvalid = true;
    int32_t compactedPointCount = 0;
    int32_t compactedSegmentCount = 0;

private:
    // Links, point flags and sharp ends; `isolated` tells whether a point has no segment.
    bool linkSegments(bool& isolated);
    // After three segments met at a point while linking segment failedAt.
    void leaveFailedLinks(int failedAt, const std::array<int32_t, 2>* segmentSlots, bool& isolated);
    void addChainSegments(size_t first, size_t count, bool closed);
    void clearGeometry();
    void clearVisitMarks();
    void loadCurrentForm(FileInput& in);
    void loadLegacyForm(FileInput& in);
    int32_t readEntryCount(FileInput& in, int64_t entryBytes, const char* entries);
    // Marks the curve invalid and logs why, once per load.
    void refuseRecord(const std::string& reason);
};

} // namespace tav
