/*
 * Reads chunk headers and turns their size field into a payload length.
 */
#include "Scene/File/SceneFraming.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

namespace tav {

HeaderRead readChunkHeader(FileInput& in, ChunkHeader& header)
{
    if (in.atEnd())
        return HeaderRead::End;
    in >> header.tag >> header.size;
    return in.failed() ? HeaderRead::Cut : HeaderRead::Read;
}

int64_t declaredPayload(int32_t size)
{
    // Where sizes count the header, 20 means 12 payload bytes; widening first avoids overflow.
    const int64_t payload = sceneFileVersion >= SIZES_COUNT_HEADER_VERSION ? int64_t(size) - CHUNK_HEADER_BYTES : size;
    return payload < 0 ? -1 : payload;
}

} // namespace tav
