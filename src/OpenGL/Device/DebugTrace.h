#pragma once

#include <functional>
#include <string>

namespace tav {

// The developer trace of resource diagnostics ("ERROR Texture2D::load <path>" and the like). It
// shows nothing to the user: the program installs no handler, and no behaviour depends on one.
// Tests install a handler to see which diagnostic an operation gave.
using DebugTraceHandler = std::function<void(const std::string& text, int level)>;

void debugTrace(const std::string& text, int level = 0);

// Replaces the handler (an empty one drops every text); answers the previous handler.
DebugTraceHandler setDebugTraceHandler(DebugTraceHandler handler);

} // namespace tav
