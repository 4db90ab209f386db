#pragma once

// The mesh capture: a rectangle of the view's depth image becomes a Clay relief on a worker, which
// the GUI thread then gives to the Tool box.

#include "Memory/Shared.h"

#include <QFuture>

#include <vector>

namespace tav {
class Element;
class GLView;
class ToolView;
} // namespace tav

// What a capture hands the GUI thread through Communicate::DoneThread (ToolCaptured).
struct CaptureResult {
    Shared<tav::Element> element;
};

// The depth of the relief: the view-space depth range a window depth of 0 to 1 spans.
float captureDepthScale(const tav::GLView& view);

// Starts the worker on the global thread pool and returns at once: the width x height depth values
// (0 near, 1 far, row by row) become a heightfield mesh of the view's depth scale, taken now, and a
// Clay of it, sent to the GUI thread as ToolCaptured. A rectangle too large for a mesh sends no
// element (the builder has warned).
QFuture<void> runCaptureMeshTask(std::vector<float> depths, int width, int height, const tav::GLView& view);

// Opens the history group "Capture Mesh", gives a new white tool carrying the element to the Tool
// box (which collapses at its next draw) and answers the Tool box's view; the caller registers its
// tool and closes the group. Null, with the group open, when there is no Tool box.
tav::ToolView* finishCapture(const CaptureResult& record);
