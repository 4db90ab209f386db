/*
 * Saves one SDF shape's parameters to a scene file and loads them back, including from older file
 * versions. A single table lists the stored fields in file order, each with the version that
 * introduced it and its reader and writer, so both directions walk the same rows and cannot drift
 * apart. Writing emits the whole table; reading takes only the rows the global sceneFileVersion
 * admits, so that version must be set beforehand. The loaded values are then converted to the
 * current meaning of operation, shape and dimensions, and only after that checked for non-finite
 * numbers.
 */
#include "Scene/Tools/SDFTool/SDFPrimitive.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/Tools/SDFTool/SDFReadRepair.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace tav {

namespace {

// File code of each operation, by the operation's code in memory.
constexpr uint8_t OPERATION_FILE_CODES[] = {0, 1, 7, 8, 2, 3, 4, 5, 6, 9};

// Last file version whose torus angle is ignored; the comparison in updateOlderForm includes this
// version itself.
constexpr int32_t OPEN_TORUS_ANGLE_AFTER = 20230302;

// Inverse lookup: the position of the code in the table is the operation in memory, so file code 2
// gives 4 and file code 7 gives 2. A code missing from the table becomes operation 0.
uint8_t operationFromFileCode(uint8_t code)
{
    const auto found = std::find(std::begin(OPERATION_FILE_CODES), std::end(OPERATION_FILE_CODES), code);
    return found == std::end(OPERATION_FILE_CODES) ? 0 : uint8_t(found - std::begin(OPERATION_FILE_CODES));
}

uint8_t fileCodeOf(uint8_t operation)
{
    // The bound check keeps an operation past the table from indexing outside it; such a value is
    // stored as 0.
    return operation < std::size(OPERATION_FILE_CODES) ? OPERATION_FILE_CODES[operation] : 0;
}

void readVec2(FileInput& in, vec2& value) { in >> value.x >> value.y; }
void writeVec2(std::ostream& out, const vec2& value)
{
    writeFloat(out, value.x);
    writeFloat(out, value.y);
}

void readBytes(FileInput& in, std::array<uint8_t, 3>& bytes)
{
    for (uint8_t& byte : bytes)
        in >> byte;
}
void writeBytes(std::ostream& out, const std::array<uint8_t, 3>& bytes)
{
    for (uint8_t byte : bytes)
        writeUInt8(out, byte);
}

// One stored field: the first file version that stores it, how it is read and written.
struct StoredField {
    // Compared with >= against the file's version, so 0 marks a field read from files of every
    // version.
    int32_t from;
    void (*read)(FileInput&, SDFPrimitive&);
    void (*write)(std::ostream&, const SDFPrimitive&);
};

// The stored form, field by field in file order.
const StoredField STORED_FIELDS[] = {
    {0, [](FileInput& in, SDFPrimitive& p) { in >> p.dims; },
     [](std::ostream& o, const SDFPrimitive& p) { writeVec3(o, p.dims); }},
    {0, [](FileInput& in, SDFPrimitive& p) { in >> p.shapeParam; },
     [](std::ostream& o, const SDFPrimitive& p) { writeFloat(o, p.shapeParam); }},
    {0, [](FileInput& in, SDFPrimitive& p) { in >> p.shellThickness; },
     [](std::ostream& o, const SDFPrimitive& p) { writeFloat(o, p.shellThickness); }},
    {0, [](FileInput& in, SDFPrimitive& p) { in >> p.falloff.x; },
     [](std::ostream& o, const SDFPrimitive& p) { writeFloat(o, p.falloff.x); }},
    {20230302, [](FileInput& in, SDFPrimitive& p) { in >> p.falloff.y; },
     [](std::ostream& o, const SDFPrimitive& p) { writeFloat(o, p.falloff.y); }},
    {0, [](FileInput& in, SDFPrimitive& p) { in >> p.shape; },
     [](std::ostream& o, const SDFPrimitive& p) { writeUInt8(o, p.shape); }},
    {0, [](FileInput& in, SDFPrimitive& p) { in >> p.operation; },
     [](std::ostream& o, const SDFPrimitive& p) { writeUInt8(o, fileCodeOf(p.operation)); }},
    {0, [](FileInput& in, SDFPrimitive& p) { in >> p.shellMode; },
     [](std::ostream& o, const SDFPrimitive& p) { writeUInt8(o, p.shellMode); }},
    {0, [](FileInput& in, SDFPrimitive& p) { in >> p.blend; },
     [](std::ostream& o, const SDFPrimitive& p) { writeUInt8(o, p.blend); }},
    {20230411, [](FileInput& in, SDFPrimitive& p) { in >> p.arrayStep; },
     [](std::ostream& o, const SDFPrimitive& p) { writeVec3(o, p.arrayStep); }},
    {20230411, [](FileInput& in, SDFPrimitive& p) { readBytes(in, p.arrayCount); },
     [](std::ostream& o, const SDFPrimitive& p) { writeBytes(o, p.arrayCount); }},
    {20230427, [](FileInput& in, SDFPrimitive& p) { in >> p.clipMin; },
     [](std::ostream& o, const SDFPrimitive& p) { writeVec3(o, p.clipMin); }},
    {20230427, [](FileInput& in, SDFPrimitive& p) { in >> p.clipMax; },
     [](std::ostream& o, const SDFPrimitive& p) { writeVec3(o, p.clipMax); }},
    {20230427, [](FileInput& in, SDFPrimitive& p) { in >> p.clipShell; },
     [](std::ostream& o, const SDFPrimitive& p) { writeUInt8(o, p.clipShell); }},
    {20230501, [](FileInput& in, SDFPrimitive& p) { in >> p.arrayRadius; },
     [](std::ostream& o, const SDFPrimitive& p) { writeFloat(o, p.arrayRadius); }},
    {20230501, [](FileInput& in, SDFPrimitive& p) { in >> p.circularCount; },
     [](std::ostream& o, const SDFPrimitive& p) { writeUInt8(o, p.circularCount); }},
    {20230501, [](FileInput& in, SDFPrimitive& p) { in >> p.arrayKind; },
     [](std::ostream& o, const SDFPrimitive& p) { writeUInt8(o, p.arrayKind); }},
    {20230513, [](FileInput& in, SDFPrimitive& p) { in >> p.arrayAngle; },
     [](std::ostream& o, const SDFPrimitive& p) { writeFloat(o, p.arrayAngle); }},
    {20230513, [](FileInput& in, SDFPrimitive& p) { in >> p.joint; },
     [](std::ostream& o, const SDFPrimitive& p) { writeUInt8(o, p.joint); }},
    {20230531, [](FileInput& in, SDFPrimitive& p) { readVec2(in, p.jointSize); },
     [](std::ostream& o, const SDFPrimitive& p) { writeVec2(o, p.jointSize); }},
    {20230711, [](FileInput& in, SDFPrimitive& p) { in >> p.priority; },
     [](std::ostream& o, const SDFPrimitive& p) { writeInt16(o, p.priority); }},
    {20230711, [](FileInput& in, SDFPrimitive& p) { in >> p.groupCount; },
     [](std::ostream& o, const SDFPrimitive& p) { writeInt16(o, p.groupCount); }},
    {20230828, [](FileInput& in, SDFPrimitive& p) { readVec2(in, p.profile); },
     [](std::ostream& o, const SDFPrimitive& p) { writeVec2(o, p.profile); }},
    {20230911,
     [](FileInput& in, SDFPrimitive& p) {
         // Sixteen floats, point by point; the writer below must keep the same x, y, z, w order.
         for (vec4& point : p.bezier)
             in >> point.x >> point.y >> point.z >> point.w;
     },
     [](std::ostream& o, const SDFPrimitive& p) {
         for (const vec4& point : p.bezier)
             for (float value : {point.x, point.y, point.z, point.w})
                 writeFloat(o, value);
     }},
};

} // namespace

void SDFPrimitive::write(std::ostream& out) const
{
    // No version test here: each save uses the complete, newest layout, whatever version the
    // record was loaded from.
    for (const StoredField& field : STORED_FIELDS)
        field.write(out, *this);
}

void SDFPrimitive::read(FileInput& in)
{
    // A row newer than the file consumes no bytes and leaves its member as it was, so the defaults
    // survive only if the record was fresh before the call.
    for (const StoredField& field : STORED_FIELDS)
        if (sceneFileVersion >= field.from)
            field.read(in, *this);
    // Until this call, operation still holds the file code. It must run exactly once per read:
    // file code 2 becomes 4, and a second pass would turn that 4 into 6.
    updateOlderForm();
    // Runs last so that it checks the final values: curve points and torus angles that the
    // conversion has already replaced raise no warning, and a bad number copied between dimensions
    // is still caught.
    repairNonFiniteValues();
}

void SDFPrimitive::repairNonFiniteValues()
{
    // A fresh record supplies the replacement values, so the defaults stay defined in one place,
    // the member initialisers.
    const SDFPrimitive defaults;
    repairReadSDFVector("size", dims, defaults.dims, 3);
    repairReadSDFValue("shape value", shapeParam, defaults.shapeParam);
    repairReadSDFValue("shell thickness", shellThickness, defaults.shellThickness);
    repairReadSDFVector("falloff", falloff, defaults.falloff, 2);
    repairReadSDFVector("array step", arrayStep, defaults.arrayStep, 3);
    repairReadSDFVector("clip min", clipMin, defaults.clipMin, 3);
    repairReadSDFVector("clip max", clipMax, defaults.clipMax, 3);
    repairReadSDFValue("array radius", arrayRadius, defaults.arrayRadius);
    repairReadSDFValue("array angle", arrayAngle, defaults.arrayAngle);
    repairReadSDFVector("joint size", jointSize, defaults.jointSize, 2);
    repairReadSDFVector("profile", profile, defaults.profile, 2);
    for (size_t k = 0; k < bezier.size(); ++k)
        repairReadSDFVector("curve point " + std::to_string(k + 1), bezier[k], defaults.bezier[k], 4);
}

void SDFPrimitive::updateOlderForm()
{
    // Needed for files of every version, since write stores file codes too.
    operation = operationFromFileCode(operation);
    if (sceneFileVersion <= OPEN_TORUS_ANGLE_AFTER && shape == TORUS_SHAPE)
        dims.z = FULL_TORUS_ANGLE;
    if (shape == LEGACY_CAPSULE_SHAPE) {
        // The old form keeps one diameter and a length, the new one a diameter per end and then
        // the length: (1, 3, any) becomes (1, 1, 3), and both give a box reaching 2 along x and
        // 0.5 along y and z.
        dims = vec3(dims.x, dims.x, dims.y);
        shape = CAPSULE_SHAPE;
    }
    // Tested after the capsule conversion, on the final shape code. Other shapes drop whatever
    // points the file held.
    if (shape != BEZIER_SHAPE)
        bezier = DEFAULT_BEZIER;
}

} // namespace tav
