/*
 * Sets or clears the visible bit in one tool's flags per call.
 */
#include "OpenGL/Editors/OutlinerVisibility.h"

#include "Scene/ToolTree/Tool.h"

void showToolCallback(tav::Tool* tool) { tool->flags |= tav::Tool::FlagVisible; }

void hideToolCallback(tav::Tool* tool) { tool->flags &= uint16_t(~tav::Tool::FlagVisible); }
