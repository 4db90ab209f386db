#pragma once

#include <functional>

namespace tav {

// The developer trace of the frame's passes: each pass of the frame render names itself as it
// runs. It shows nothing to the user and nothing depends on it; tests install a handler to see
// which passes a frame ran, in which order.
using PassTraceHandler = std::function<void(const char* pass)>;

void tracePass(const char* pass);

// Replaces the handler (an empty one drops every name); answers the previous handler.
PassTraceHandler setPassTraceHandler(PassTraceHandler handler);

} // namespace tav
