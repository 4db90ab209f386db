#pragma once

// The packed part of a tav::Material in scene records (tool records, mesh and curve records).
// From file version 20211202 on it is the four words as 16 little-endian bytes; older files hold
// four uint16 colour channels (R, G, B, A), four uint16 light channels (R, G, B, thickness), then
// int16 metalness and int16 roughness, 20 bytes, converted with Material::packChannels. Writers
// always write the 16-byte form. `value` and `flags` are the containing record's business.

#include "Scene/Base/Material.h"
#include "Scene/File/Records/FileInput.h"

#include <cstdint>
#include <ostream>

namespace tav {

// Reads the packed words by the version of the file being read; `value` and `flags` stay.
FileInput& operator>>(FileInput& in, Material& material);

// Bytes the packed part takes in a file of the version being read.
int32_t materialStreamSize();

// The packed words from materialStreamSize() bytes of the version being read.
void decodeMaterialWords(const uint8_t* bytes, Material& material);

void writeMaterialWords(std::ostream& out, const MaterialWords& words);

} // namespace tav
