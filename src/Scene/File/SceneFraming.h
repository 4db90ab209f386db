#pragma once

// Reading the frame of top-level chunks and tool records: a uint32 tag and an int32 size. From
// version 20170421 the size counts the 8 header bytes, before it is the payload length alone.
// Sizes come from outside input: they only bound loops and skips, and are checked and clamped
// before use.

#include <cstdint>

namespace tav {

class FileInput;

// Bytes of a chunk or record header: the tag and the size.
constexpr int64_t CHUNK_HEADER_BYTES = 8;

struct ChunkHeader {
    uint32_t tag = 0;
    int32_t size = 0;
};

enum class HeaderRead {
    Read,
    End, // the data ended before the header
    Cut, // the data ended inside the header
};

HeaderRead readChunkHeader(FileInput& in, ChunkHeader& header);

// The payload length the size declares under the rule of the file being read; -1 when no
// well-formed file holds it (below the header's 8 bytes, or negative before 20170421).
int64_t declaredPayload(int32_t size);

} // namespace tav
