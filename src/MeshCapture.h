#pragma once

// The mesh capture's GUI-thread half: the element a capture built becomes the Tool box's tool.

#include "Memory/Shared.h"

namespace tav {
class Element;
class ToolView;
} // namespace tav

// What a capture hands the GUI thread through Communicate::DoneThread (ToolCaptured).
struct CaptureResult {
    Shared<tav::Element> element;
};

// Opens the history group "Capture Mesh", gives a new white tool carrying the element to the Tool
// box (which collapses at its next draw) and answers the Tool box's view; the caller registers its
// tool and closes the group. Null, with the group open, when there is no Tool box.
tav::ToolView* finishCapture(const CaptureResult& record);
