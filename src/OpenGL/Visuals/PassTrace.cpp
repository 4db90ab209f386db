/*
 * Keeps one program-wide handler that passes report to and callers can swap.
 */
#include "OpenGL/Visuals/PassTrace.h"

#include <utility>

namespace tav {

namespace {

PassTraceHandler& passTraceSlot()
{
    // Made on first use, and empty until a handler is installed.
    static PassTraceHandler handler;
    return handler;
}

} // namespace

void tracePass(const char* pass)
{
    if (const PassTraceHandler& handler = passTraceSlot())
        handler(pass);
}

PassTraceHandler setPassTraceHandler(PassTraceHandler handler)
{
    return std::exchange(passTraceSlot(), std::move(handler));
}

} // namespace tav
