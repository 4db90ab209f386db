/*
 * Each payload kind indexes its own slot, which owns the stream it hands out, so keeping or
 * dropping that kind, or closing them all, leaves earlier pointers dangling.
 */
#include "Scene/File/PendingPayloads.h"

namespace tav {

void PendingPayloads::keep(PayloadKind kind, std::string bytes)
{
    payloads[size_t(kind)] =
        std::make_unique<std::stringstream>(std::move(bytes), std::ios::in | std::ios::out | std::ios::binary);
}

std::stringstream* PendingPayloads::stream(PayloadKind kind) const { return payloads[size_t(kind)].get(); }

void PendingPayloads::drop(PayloadKind kind) { payloads[size_t(kind)].reset(); }

void PendingPayloads::closeChunkStreams()
{
    for (auto& slot : payloads)
        slot.reset();
}

} // namespace tav
