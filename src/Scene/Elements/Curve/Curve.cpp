// The element slots of the curve, its constructors and the operations that build and resize it.

#include "Scene/Elements/Curve/Curve.h"

#include "Assert.h"
#include "Communicate.h"
#include "Math/Half3.h"
#include "OpenGL/Device/Texture2D.h"
#include "Scene/Elements/Mesh/MeshRecords.h"
#include "Scene/File/Records/ElementChunkTag.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tav {

// ---- frame texture ownership --------------------------------------------------------------------

OwnedFrameTexture::OwnedFrameTexture() = default;
// The source is ignored on purpose: the texture has a single owner, so a copied curve starts with
// a null pointer and two curves never delete the same texture. This is also what lets Curve
// default its copy operations although unique_ptr cannot be copied.
OwnedFrameTexture::OwnedFrameTexture(const OwnedFrameTexture&) {}
OwnedFrameTexture& OwnedFrameTexture::operator=(const OwnedFrameTexture& other)
{
    // Assignment drops the texture this curve held, since it was made for the geometry being
    // replaced. Assigning a curve to itself keeps it.
    if (this != &other)
        texture.reset();
    return *this;
}
OwnedFrameTexture::~OwnedFrameTexture() = default;
// Takes ownership of the replacement and deletes the texture held before. It lives here rather
// than in the header because deleting needs the complete Texture2D, which the header only forward
// declares.
void OwnedFrameTexture::reset(Texture2D* replacement) { texture.reset(replacement); }

// ---- constructors ---------------------------------------------------------------------------------

Curve::Curve() : CurveVBO(0) {}

Curve::Curve(const std::vector<vec3>& positions, const std::vector<float>& scales, const std::vector<bool>& corners,
             bool closed)
    : CurveVBO(0)
{
    // Set before the segments are added: addSegment appends a segmentFrames entry only on an
    // oriented curve, and that list must stay as long as segments.
    oriented = true;
    for (size_t i = 0; i < positions.size(); ++i) {
        const float scale = i < scales.size() ? scales[i] : 1.0f;
        addPoint(positions[i], scale, 0.0f, i < corners.size() && corners[i], -1);
    }
    addChainSegments(0, positions.size(), closed);
    changed(0);
}

Curve::Curve(const std::vector<vec3>& positions, bool closed, int normalizationMode) : CurveVBO(0)
{
    for (const vec3& position : positions)
        addPoint(position, false, -1);
    addChainSegments(0, positions.size(), closed);
    changed(normalizationMode);
}

Curve::~Curve() = default;

// Over points first .. first + count - 1: the closing segment (last, first) first when closed, then
// (i, i + 1) in order, unlinked.
void Curve::addChainSegments(size_t first, size_t count, bool closed)
{
    // With first 5, count 3 and closed, from is 5 and last is 7, giving (7, 5), (5, 6), (6, 7).
    // With count 0, last falls below from and nothing is added.
    const int from = int(first), last = int(first + count) - 1;
    if (closed && count > 0)
        addSegment(last, from, -1, -1, false, false);
    for (int i = from; i < last; ++i)
        addSegment(i, i + 1, -1, -1, false, false);
}

// ---- element slots --------------------------------------------------------------------------------

int Curve::Type() const { return ElementKindCurve; }

bool Curve::isEmpty() const { return points.empty() || segments.empty(); }

Box Curve::boundingBox(const mat34& T) const
{
    const bool identity = T == mat34();
    Box box;
    for (const CurvePoint& point : points) {
        const dvec3 p(point.position);
        box.extend(identity ? p : mat34TransformPoint(T, p));
    }
    return box;
}

// The order matters: connect builds the links that orientChains and labelChains walk, so both are
// skipped when it fails. Touching and renewing the buffers happen in either case, so that nothing
// derived from the previous geometry stays in use.
void Curve::changed(int mode)
{
    repairPositions();
    invalid = !connect();
    if (!invalid) {
        orientChains();
        labelChains();
        computeBoundingSphere(mode);
    }
    touch();
    deleteVertexArrays();
    createBuffers();
}

namespace {

bool isSoundPosition(const vec3& p)
{
    for (int k = 0; k < 3; ++k)
        if (!(std::fabs(p[k]) <= Curve::LARGEST_COORDINATE))
            return false;
    return true;
}

} // namespace

void Curve::repairPositions()
{
    size_t unsound = 0, first = 0;
    vec3 firstPosition;
    // Points at the last position that was sound as stored, never at a repaired one. For NaN, A,
    // NaN, B the first point takes A by the forward search, the third takes A through this
    // pointer, and B stays.
    const vec3* lastSound = nullptr;
    for (size_t i = 0; i < points.size(); ++i) {
        vec3& position = points[i].position;
        if (isSoundPosition(position)) {
            lastSound = &position;
            continue;
        }
        // The original coordinates are kept before the repair overwrites them, because the warning
        // quotes them.
        if (unsound++ == 0) {
            first = i;
            firstPosition = position;
        }
        if (lastSound) {
            position = *lastSound;
            continue;
        }
        // Reached only while no sound point has been seen. The search may start at i itself, since
        // that point is unsound and cannot match.
        const auto after = std::find_if(points.begin() + std::ptrdiff_t(i), points.end(),
                                        [](const CurvePoint& p) { return isSoundPosition(p.position); });
        position = after == points.end() ? vec3() : after->position;
    }
    if (unsound == 0)
        return;
    QString text = QString("Curve point %1 at (%2, %3, %4) is not finite or beyond %5: moved onto its neighbour")
                       .arg(first)
                       .arg(double(firstPosition.x))
                       .arg(double(firstPosition.y))
                       .arg(double(firstPosition.z))
                       .arg(double(LARGEST_COORDINATE));
    if (unsound > 1)
        text += QString(", as were %1 more").arg(unsound - 1);
    Communicate::instance().log(text, Communicate::Warning);
}

Element* Curve::clone()
{
    Curve* copy = new Curve(*this);
    copy->copyNormalization(*this);
    return copy;
}

void Curve::touch()
{
    // Nothing is recomputed here; the flags leave the work to the next computeFrames, updateEnds
    // and buildGeometry.
    framesInvalid = true;
    endFramesDirty = true;
    setBuffersDirty(true);
    Element::touch();
}

uint32_t Curve::chunkTag() const { return ElementTagCurve; }

int Curve::geometryCount() const { return int(points.size()); }

void Curve::setDataType(int type)
{
    CurveVBO::setDataType(type);
    // Going from type 1 to type 2 empties the materials and gives each segment a value of 0.
    // Afterwards addSegment and resizeSegments keep the list in use at the segment count.
    segmentMaterials.resize(type == 1 ? segments.size() : 0);
    segmentValues.resize(type == 2 ? segments.size() : 0);
}

vec3 Curve::smoothedPosition(int index) const
{
    if (!isRecordIndex(index, points.size()) || points[size_t(index)].corner())
        return currentPosition(index);
    // The point's own position does not enter the mean: neighbours at (0, 0, 0) and (2, 4, 0) give
    // (1, 2, 0). A point without segments stays where it is, which also avoids dividing by zero.
    const SegmentPair neighbours = neighbourPoints(index);
    if (neighbours.count == 0)
        return currentPosition(index);
    vec3 sum;
    for (int k = 0; k < neighbours.count; ++k)
        sum += currentPosition(neighbours[k]);
    return sum / float(neighbours.count);
}

// ---- curve operations -----------------------------------------------------------------------------

void Curve::setOriented(bool on)
{
    if (on != oriented)
        framesInvalid = true;
    oriented = on;
    // Switching off discards the scales and aux values for good; switching on again starts from
    // default entries. The resizing also runs when the state is unchanged, so it restores matching
    // lengths.
    pointData.resize(on ? points.size() : 0);
    segmentFrames.resize(on ? segments.size() : 0);
}

void Curve::clearGeometry()
{
    resizePoints(0);
    resizeSegments(0);
}

void Curve::setOrientedPoints(const std::vector<vec3>& positions, const std::vector<float>& scales,
                              const std::vector<bool>& corners, bool closed)
{
    clearGeometry();
    // The flag can be set directly because the geometry has just been emptied, leaving no existing
    // points or segments to provide entries for.
    oriented = true;
    framesInvalid = true;
    for (size_t i = 0; i < positions.size(); ++i) {
        const float scale = i < scales.size() ? scales[i] : 1.0f;
        addPoint(positions[i], scale, 0.0f, i < corners.size() && corners[i], -1);
    }
    addChainSegments(0, positions.size(), closed);
    changed(0);
}

void Curve::setPoints(const std::vector<vec3>& positions, const std::vector<bool>& corners, bool closed)
{
    clearGeometry();
    setOriented(false);
    for (size_t i = 0; i < positions.size(); ++i)
        addPoint(positions[i], i < corners.size() && corners[i], -1);
    addChainSegments(0, positions.size(), closed);
    changed(0);
}

void Curve::copyShape(Curve& other)
{
    assignGeometry(other, true);
    normOffset = other.normOffset;
    normScale = other.normScale;
    framesInvalid = true;
}

Curve* Curve::curve() { return this; }

void Curve::assignGeometry(Curve& other, bool touchAfter)
{
    chainCount = other.chainCount;
    runCount = other.runCount;
    // Copying is skipped for the curve itself, but the step below still runs, so assigning a
    // deforming curve to itself writes its stroke positions into the stored points.
    if (&other != this) {
        points = other.points;
        segments = other.segments;
        pointData = other.pointData;
        segmentFrames = other.segmentFrames;
    }
    // The copied points hold the stored positions, which lag behind during a sculpt stroke; the
    // current ones are taken from the scratch pad instead.
    if (other.deforming) {
        for (size_t i = 0; i < points.size(); ++i)
            points[i].position = other.currentPosition(int(i));
    }
    if (touchAfter)
        touch();
}

void Curve::close()
{
    if (points.empty())
        return;
    // The ends are chosen by storage index, not by following links, so the curve should be one
    // open chain running from point 0 to the last point.
    const int last = int(points.size()) - 1;
    // The ends were corners only by being ends: their segments turn smooth there too, or connect
    // would make them corners again.
    for (const int end : {0, last}) {
        const SegmentPair at = segmentsAtPoint(end);
        for (int k = 0; k < at.count; ++k) {
            CurveSegment& segment = segments[size_t(at[k])];
            // Either end of the segment can be the one at this point, so both are tested. The
            // sharp flag at the segment's far end is left alone.
            if (segment.a == end)
                segment.setFlag(CurveSegment::SHARP_A, false);
            if (segment.b == end)
                segment.setFlag(CurveSegment::SHARP_B, false);
        }
        points[size_t(end)].setFlag(CurvePoint::CORNER, false);
        points[size_t(end)].setFlag(CurvePoint::OPEN_END, false);
    }
    addSegment(last, 0, -1, -1, false, false);
    changed(0);
}

// ---- building and resizing ------------------------------------------------------------------------

int Curve::addPoint(const vec3& position, float scale, float aux, bool corner, int segment)
{
    CurvePointData data;
    // Scale and aux are stored as half floats, so they are rounded: 0.1 reads back as about
    // 0.09998.
    data.scale = floatToHalf(scale);
    data.aux = floatToHalf(aux);
    pointData.push_back(data);
    return addPoint(position, corner, segment);
}

// Adds no pointData entry, so on an oriented curve the overload with a scale must be used, or
// pointData falls out of step with points.
int Curve::addPoint(const vec3& position, bool corner, int segment)
{
    CurvePoint point(position, uint8_t(CurvePoint::USED | (corner ? CurvePoint::CORNER : 0)));
    point.segment = segment;
    points.push_back(point);
    ++pointsAdded;
    return int(points.size()) - 1;
}

int Curve::addSegment(const CurveSegment& segment)
{
    // Each per-segment list grows together with segments, so that one index names the same segment
    // in all of them.
    if (oriented)
        segmentFrames.emplace_back();
    segments.push_back(segment);
    if (getDataType() == 1)
        segmentMaterials.emplace_back();
    else if (getDataType() == 2)
        segmentValues.push_back(0);
    ++segmentsAdded;
    return int(segments.size()) - 1;
}

int Curve::addSegment(int a, int b, int prev, int next, bool sharpA, bool sharpB)
{
    return addSegment(CurveSegment(a, b, prev, next, sharpA, sharpB));
}

void Curve::resizePoints(int n)
{
    const size_t count = size_t(std::max(n, 0));
    // New points carry no flags, not even USED, so whoever grows the list has to fill in the
    // records. A negative count is treated as zero.
    points.resize(count, CurvePoint(vec3(), 0));
    if (oriented)
        pointData.resize(count);
}

void Curve::resizeSegments(int n)
{
    const size_t count = size_t(std::max(n, 0));
    segments.resize(count);
    if (oriented)
        segmentFrames.resize(count);
    if (getDataType() == 1)
        segmentMaterials.resize(count);
    if (getDataType() == 2)
        segmentValues.resize(count);
}

void Curve::appendChain(const std::vector<vec3>& positions, const std::vector<float>& scales, bool closed)
{
    // Taken before any point is added, so the new segments refer to the new points and the
    // existing chains are not joined to this one.
    const size_t first = points.size();
    for (size_t i = 0; i < positions.size(); ++i) {
        if (oriented)
            addPoint(positions[i], i < scales.size() ? scales[i] : 1.0f, 0.0f, false, -1);
        else
            addPoint(positions[i], false, -1);
    }
    addChainSegments(first, positions.size(), closed);
}

void Curve::append(const Curve& other)
{
    // Both offsets are taken before anything is added. With 4 points and 3 segments here, an
    // appended segment (0, 1) with next 1 becomes (4, 5) with next 4. The other curve must be a
    // different object, since adding to a deque invalidates the iterators walking it.
    const int pointOffset = int(points.size());
    const int segmentOffset = int(segments.size());
    for (CurvePoint point : other.points) {
        if (point.segment >= 0)
            point.segment = point.segment + segmentOffset;
        points.push_back(point);
    }
    // Copied without renumbering, as these records go by position. Both curves need the same
    // oriented state for the entries to line up with their points.
    pointData.insert(pointData.end(), other.pointData.begin(), other.pointData.end());
    for (CurveSegment segment : other.segments) {
        segment.a += pointOffset;
        segment.b += pointOffset;
        // Only real links are shifted; -1 means no neighbour and must stay negative, or a chain
        // end would link to an unrelated segment.
        for (int32_t* link : {&segment.prev, &segment.next})
            if (*link >= 0)
                *link += segmentOffset;
        segments.push_back(segment);
    }
    segmentFrames.insert(segmentFrames.end(), other.segmentFrames.begin(), other.segmentFrames.end());
}

} // namespace tav
