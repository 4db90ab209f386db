// The curve record of the scene stream. It stores points and segment ends with their flags;
// links, orientation, chain numbers and frames are rebuilt by `changed` on reading.
//
// Contents
//   1. Layout and version gates
//   2. Writing
//   3. Reading: counts and ends are checked against the record before anything is built
//
// Current layout (from 20200406): tag, size (recordSize), normOffset, normScale, data type byte,
// oriented byte, N, N points (position, flag byte, the scale half when oriented), M, M segments
// (a, b, flag byte, then the two end materials for data type 1 or the value for data type 2).
// Older files have two unused leading words (before 20180605), no data-type and oriented bytes,
// points with float scale and aux, and segments with materials that are dropped.

#include "Scene/Elements/Curve/Curve.h"

#include "Assert.h"
#include "Communicate.h"
#include "Scene/Elements/Mesh/MeshRecords.h"
#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/LittleEndian.h"
#include "Scene/File/Records/MaterialRecord.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneLoadFlags.h"
#include "Scene/File/Records/SceneStream.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace tav {

namespace {

// ---- 1. Layout and version gates ----------------------------------------------------------------

constexpr int32_t LEADING_WORDS_BEFORE = 20180605;
constexpr int32_t CURRENT_FORM_FROM = 20200406;
// Legacy segments carry 20-byte materials from this version, colour and light bytes before.
constexpr int32_t LEGACY_MATERIALS_FROM = 20060412;

// Header, normalisation, data type, oriented byte and the two counts.
constexpr int64_t FIXED_BYTES = 34;
constexpr int64_t POINT_BYTES = 13;
constexpr int64_t SCALE_BYTES = 2;
constexpr int64_t SEGMENT_BYTES = 9;
constexpr int64_t VALUE_BYTES = 4;
constexpr int64_t MATERIAL_PAIR_BYTES = 32;
constexpr int64_t LEGACY_POINT_BYTES = 21;
constexpr int64_t LEGACY_SEGMENT_BYTES = 49;
constexpr int64_t OLDEST_SEGMENT_BYTES = 29;
constexpr int64_t LEGACY_MATERIAL_BYTES = 20;

// Entries are moved through a buffer of at most this many bytes.
constexpr size_t ENTRY_BUFFER_BYTES = size_t(1) << 20;

// The five flag bits sign-extended to a byte (bits 5 to 7 repeat bit 4).
uint8_t storedFlagByte(uint8_t flags) { return uint8_t(int8_t(uint8_t(flags << 3)) >> 3); }

uint8_t withStoredFlags(uint8_t flags, uint8_t stored)
{
    return uint8_t((flags & ~CURVE_STORED_FLAG_BITS) | (stored & CURVE_STORED_FLAG_BITS));
}

vec3 decodePosition(const uint8_t* bytes)
{
    return vec3(loadLittleEndian<float>(bytes), loadLittleEndian<float>(bytes + 4), loadLittleEndian<float>(bytes + 8));
}

void encodePosition(const vec3& p, uint8_t* bytes)
{
    storeLittleEndian(p.x, bytes);
    storeLittleEndian(p.y, bytes + 4);
    storeLittleEndian(p.z, bytes + 8);
}

// ---- 2. Writing ---------------------------------------------------------------------------------

// Writes count entries of entryBytes each; encode(index, bytes) fills entry index.
template <class Encode>
void writeCurveEntries(std::ostream& out, size_t count, size_t entryBytes, Encode encode)
{
    const size_t perBuffer = std::max<size_t>(1, ENTRY_BUFFER_BYTES / entryBytes);
    std::vector<uint8_t> buffer(std::min(count, perBuffer) * entryBytes);
    for (size_t first = 0; first < count; first += perBuffer) {
        const size_t n = std::min(perBuffer, count - first);
        for (size_t k = 0; k < n; ++k)
            encode(first + k, buffer.data() + k * entryBytes);
        writeRaw(out, buffer.data(), n * entryBytes);
    }
}

// ---- 3. Reading ---------------------------------------------------------------------------------

// Reads count entries of entryBytes each and hands each to decode(index, bytes). False when the
// input ends first.
template <class Decode>
bool readCurveEntries(FileInput& in, size_t count, size_t entryBytes, Decode decode)
{
    const size_t perBuffer = std::max<size_t>(1, ENTRY_BUFFER_BYTES / entryBytes);
    std::vector<uint8_t> buffer(std::min(count, perBuffer) * entryBytes);
    for (size_t first = 0; first < count; first += perBuffer) {
        const size_t n = std::min(perBuffer, count - first);
        if (!in.readRaw(buffer.data(), int64_t(n * entryBytes)))
            return false;
        for (size_t k = 0; k < n; ++k)
            decode(first + k, buffer.data() + k * entryBytes);
    }
    return true;
}

} // namespace

// ---- 2. Writing ---------------------------------------------------------------------------------

int32_t Curve::recordSize() const
{
    const int64_t perPoint = POINT_BYTES + (oriented ? SCALE_BYTES : 0);
    const int64_t perSegment = SEGMENT_BYTES + (segmentValues.empty() ? 0 : VALUE_BYTES)
        + (segmentMaterials.empty() ? 0 : MATERIAL_PAIR_BYTES);
    const int64_t size = FIXED_BYTES + perPoint * int64_t(points.size()) + perSegment * int64_t(segments.size());
    TAV_ASSERT(size <= INT32_MAX);
    return int32_t(size);
}

void Curve::save(std::ostream& out, const ElementIndexMap&) const
{
    TAV_ASSERT(!oriented || pointData.size() == points.size());
    TAV_ASSERT(segmentMaterials.empty() || segmentMaterials.size() == segments.size());
    TAV_ASSERT(segmentValues.empty() || segmentValues.size() == segments.size());
    writeUInt32(out, ElementTagCurve);
    writeInt32(out, recordSize());
    writeVec3(out, normOffset);
    writeFloat(out, normScale);
    writeUInt8(out, uint8_t(getDataType()));
    writeBool(out, oriented);

    writeInt32(out, int32_t(points.size()));
    const size_t pointBytes = size_t(POINT_BYTES + (oriented ? SCALE_BYTES : 0));
    writeCurveEntries(out, points.size(), pointBytes, [this](size_t i, uint8_t* bytes) {
        encodePosition(points[i].position, bytes);
        bytes[12] = storedFlagByte(points[i].flags);
        if (oriented)
            storeLittleEndian(pointData[i].scale, bytes + POINT_BYTES);
    });

    writeInt32(out, int32_t(segments.size()));
    const bool materials = !segmentMaterials.empty();
    const bool values = !segmentValues.empty();
    const size_t segmentBytes =
        size_t(SEGMENT_BYTES + (materials ? MATERIAL_PAIR_BYTES : 0) + (values ? VALUE_BYTES : 0));
    writeCurveEntries(out, segments.size(), segmentBytes, [&](size_t i, uint8_t* bytes) {
        storeLittleEndian(int32_t(segments[i].a), bytes);
        storeLittleEndian(int32_t(segments[i].b), bytes + 4);
        bytes[8] = storedFlagByte(segments[i].flags);
        uint8_t* tail = bytes + SEGMENT_BYTES;
        if (materials) {
            for (const MaterialWords* end : {&segmentMaterials[i].a, &segmentMaterials[i].b})
                for (uint32_t word : *end) {
                    storeLittleEndian(word, tail);
                    tail += 4;
                }
        }
        if (values)
            storeLittleEndian(segmentValues[i], tail);
    });
}

// ---- 3. Reading ---------------------------------------------------------------------------------

void Curve::refuseRecord(const std::string& reason)
{
    invalid = true;
    Communicate::instance().log(QString::fromStdString("A damaged curve was not loaded: " + reason + "."),
                                Communicate::Warning);
}

void Curve::load(FileInput& in)
{
    // Older records start with two unused words, except in a file without header read with the
    // nested layout.
    const int32_t version = sceneFileVersion;
    if (version < LEADING_WORDS_BEFORE && !(version == 0 && headerlessLayoutSwitch))
        in.skip(8);
    in >> normOffset >> normScale;
    if (version >= CURRENT_FORM_FROM)
        loadCurrentForm(in);
    else
        loadLegacyForm(in);
    if (invalid)
        return;
    if (in.failed()) {
        refuseRecord("the record ends early");
        return;
    }
    changed(0);
    if (invalid)
        refuseRecord("a point is shared by more than two segments");
}

// The count of the next entries of entryBytes each; the record is refused (and -1 answered) when
// it cannot hold them or they are beyond what a curve may have.
int32_t Curve::readEntryCount(FileInput& in, int64_t entryBytes, const char* entries)
{
    int32_t count = -1;
    in >> count;
    if (in.failed() || count < 0 || count > MAX_CURVE_POINTS || int64_t(count) * entryBytes > in.bytesLeft()) {
        refuseRecord(std::string("its ") + entries + " count does not fit the record or a curve");
        return -1;
    }
    return count;
}

void Curve::loadCurrentForm(FileInput& in)
{
    uint8_t type = 0;
    bool orientedByte = false;
    in >> type >> orientedByte;
    if (in.failed())
        return;
    if (type > 2) {
        refuseRecord("the data type " + std::to_string(type) + " is unknown");
        return;
    }
    setDataType(type);
    setOriented(orientedByte);

    const int64_t pointBytes = POINT_BYTES + (oriented ? SCALE_BYTES : 0);
    const int32_t pointCount = readEntryCount(in, pointBytes, "point");
    if (pointCount < 0)
        return;
    resizePoints(pointCount);
    readCurveEntries(in, size_t(pointCount), size_t(pointBytes), [this](size_t i, const uint8_t* bytes) {
        CurvePoint& point = points[i];
        point.position = decodePosition(bytes);
        // Visit marks are walk state, never a point's lasting property.
        point.flags = uint8_t(withStoredFlags(point.flags, bytes[12]) & ~CurvePoint::VISITED);
        if (oriented)
            pointData[i].scale = loadLittleEndian<uint16_t>(bytes + POINT_BYTES);
    });

    const int64_t materialBytes = type == 1 ? 2 * int64_t(materialStreamSize()) : 0;
    const int64_t segmentBytes = SEGMENT_BYTES + materialBytes + (type == 2 ? VALUE_BYTES : 0);
    const int32_t segmentCount = readEntryCount(in, segmentBytes, "segment");
    if (segmentCount < 0)
        return;
    resizeSegments(segmentCount);
    bool endsExist = true;
    readCurveEntries(in, size_t(segmentCount), size_t(segmentBytes), [&](size_t i, const uint8_t* bytes) {
        CurveSegment& segment = segments[i];
        segment.a = loadLittleEndian<int32_t>(bytes);
        segment.b = loadLittleEndian<int32_t>(bytes + 4);
        endsExist = endsExist && isRecordIndex(segment.a, points.size()) && isRecordIndex(segment.b, points.size());
        segment.flags = uint8_t(withStoredFlags(segment.flags, bytes[8]) & ~CurveSegment::VISITED);
        const uint8_t* tail = bytes + SEGMENT_BYTES;
        if (type == 1) {
            Material a, b;
            decodeMaterialWords(tail, a);
            decodeMaterialWords(tail + materialStreamSize(), b);
            segmentMaterials[i] = CurveSegmentMaterials{a.words, b.words};
        } else if (type == 2) {
            segmentValues[i] = loadLittleEndian<uint32_t>(tail);
        }
    });
    if (!endsExist)
        refuseRecord("a segment names a point it does not hold");
}

void Curve::loadLegacyForm(FileInput& in)
{
    setDataType(0);
    setOriented(true);
    const int32_t pointCount = readEntryCount(in, LEGACY_POINT_BYTES, "point");
    if (pointCount < 0)
        return;
    resizePoints(pointCount);
    readCurveEntries(in, size_t(pointCount), size_t(LEGACY_POINT_BYTES), [this](size_t i, const uint8_t* bytes) {
        CurvePoint& point = points[i];
        point.position = decodePosition(bytes);
        point.segment = -1;
        point.flags = uint8_t(CurvePoint::USED | ((bytes[20] & 1) != 0 ? CurvePoint::CORNER : 0));
        pointData[i].scale = floatToHalf(loadLittleEndian<float>(bytes + 12));
        pointData[i].aux = floatToHalf(loadLittleEndian<float>(bytes + 16));
    });

    // a, the material at a, b, the material at b (an unused word after it in the oldest form),
    // the flag byte; the materials are dropped with the data type.
    const bool withMaterials = sceneFileVersion >= LEGACY_MATERIALS_FROM;
    const int64_t segmentBytes = withMaterials ? LEGACY_SEGMENT_BYTES : OLDEST_SEGMENT_BYTES;
    const size_t bOffset = size_t(withMaterials ? 4 + LEGACY_MATERIAL_BYTES : 4 + 8);
    const int32_t segmentCount = readEntryCount(in, segmentBytes, "segment");
    if (segmentCount < 0)
        return;
    resizeSegments(segmentCount);
    bool endsExist = true;
    readCurveEntries(in, size_t(segmentCount), size_t(segmentBytes), [&](size_t i, const uint8_t* bytes) {
        const uint8_t flags = bytes[segmentBytes - 1];
        segments[i] = CurveSegment(loadLittleEndian<int32_t>(bytes), loadLittleEndian<int32_t>(bytes + bOffset), -1, -1,
                                   (flags & 1) != 0, (flags & 2) != 0);
        endsExist =
            endsExist && isRecordIndex(segments[i].a, points.size()) && isRecordIndex(segments[i].b, points.size());
    });
    if (!endsExist)
        refuseRecord("a segment names a point it does not hold");
}

} // namespace tav
