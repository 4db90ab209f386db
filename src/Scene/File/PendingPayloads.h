#pragma once

// The option payloads of the last scene file read, kept byte for byte for the subsystems that
// own them (the chunk-stream slots). The scene reader fills them on the load worker; the
// finishing step of the load reads them on the GUI thread only after the worker has finished.

#include "Memory/Singleton.h"

#include <array>
#include <memory>
#include <sstream>
#include <string>

namespace tav {

enum class PayloadKind {
    Options, // view and render options
    ViewCamera,
    RenderSettings, // render settings and the custom shader-layer groups
    Includes,       // user shader includes
    Animation,      // camera keys
    Physics,        // exclusion pairs and physics options
};

class PendingPayloads : public Singleton<PendingPayloads> {
    friend class Singleton<PendingPayloads>;

public:
    static constexpr size_t KINDS = 6;

    // Replaces the payload of that kind.
    void keep(PayloadKind kind, std::string bytes);
    // The kept payload, read from its start; null when there is none.
    std::stringstream* stream(PayloadKind kind) const;
    void drop(PayloadKind kind);
    // Drops every payload.
    void closeChunkStreams();

private:
    PendingPayloads() = default;

    std::array<std::unique_ptr<std::stringstream>, KINDS> payloads;
};

} // namespace tav
