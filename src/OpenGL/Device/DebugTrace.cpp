/*
 * Passes diagnostic texts to one replaceable handler, held in a function-local static so that it
 * is built before its first use, whichever caller comes first.
 */
#include "OpenGL/Device/DebugTrace.h"

#include <utility>

namespace tav {

namespace {

DebugTraceHandler& handlerSlot()
{
    static DebugTraceHandler handler;
    return handler;
}

} // namespace

void debugTrace(const std::string& text, int level)
{
    if (const DebugTraceHandler& handler = handlerSlot())
        handler(text, level);
}

DebugTraceHandler setDebugTraceHandler(DebugTraceHandler handler)
{
    return std::exchange(handlerSlot(), std::move(handler));
}

} // namespace tav
