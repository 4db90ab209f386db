#pragma once

// Typed little-endian fields of the scene file: reads from a tav::FileInput and writes into any
// std::ostream (the writer stages option chunks in string streams, so records never assume a file).
//
// Encoding: little-endian, no alignment gaps; bool is one byte (non-zero reads as true); mat34 is
// 12 float64 in storage order (3x3 part group by group, then the translation); a text field is an
// int32 byte count followed by that many bytes, no terminator.
//
// Reads follow FileInput's rules: a field that does not fit fails, leaves the value untouched and
// sets the input's failure flag, so a reader may read a whole record and test failed() once.

#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "Scene/File/Records/FileInput.h"

#include <cstdint>
#include <ostream>
#include <string>

namespace tav {

FileInput& operator>>(FileInput& in, bool& value);
FileInput& operator>>(FileInput& in, uint8_t& value);
FileInput& operator>>(FileInput& in, int16_t& value);
FileInput& operator>>(FileInput& in, uint16_t& value);
FileInput& operator>>(FileInput& in, int32_t& value);
FileInput& operator>>(FileInput& in, uint32_t& value);
FileInput& operator>>(FileInput& in, float& value);
FileInput& operator>>(FileInput& in, double& value);
FileInput& operator>>(FileInput& in, vec3& value);
FileInput& operator>>(FileInput& in, mat34& value);
// A text field. A byte count below 0 or beyond the bytes left fails before anything is allocated.
FileInput& operator>>(FileInput& in, std::string& value);

// A count of entries that take at least entryBytes each. A count below 0 or one the bytes left
// cannot hold fails the input and reads as 0, so callers may size containers by it.
int32_t readCount(FileInput& in, int64_t entryBytes);

// How older files lay out the 16 float32 of a 4x4 transform: row by row (the translation in the
// fourth column) or column by column (the translation in the fourth group of four).
enum class FloatMatrixOrder { Rows, Columns };

// The transform of 16 float32 in the given order; the fourth row (Rows) or the fourth element of
// each group (Columns) is dropped.
mat34 floatTransformToDouble(const float f[16], FloatMatrixOrder order);

// The order of the tool records in the file being read: rows after 20161025, columns up to it.
FloatMatrixOrder toolRecordMatrixOrder();

// Sixteen float32 in the given order, converted with floatTransformToDouble.
bool readFloatTransform(FileInput& in, mat34& value, FloatMatrixOrder order);

void writeRaw(std::ostream& out, const void* bytes, size_t length);
void writeBool(std::ostream& out, bool value);
void writeUInt8(std::ostream& out, uint8_t value);
void writeInt16(std::ostream& out, int16_t value);
void writeUInt16(std::ostream& out, uint16_t value);
void writeInt32(std::ostream& out, int32_t value);
void writeUInt32(std::ostream& out, uint32_t value);
void writeFloat(std::ostream& out, float value);
void writeDouble(std::ostream& out, double value);
void writeVec3(std::ostream& out, const vec3& value);
void writeVec4(std::ostream& out, const vec4& value);
void writeDvec3(std::ostream& out, const dvec3& value);
void writeMat34(std::ostream& out, const mat34& value);
void writeText(std::ostream& out, const std::string& value);

// Bytes a text field takes in the stream.
inline int32_t textFieldSize(const std::string& value) { return 4 + int32_t(value.size()); }

} // namespace tav
