#pragma once

// The operations keyboard shortcuts queue to run after the frame, outside the key handler. Each
// acts on the tool of the main view's current pick when it runs, and does nothing without one.

// Delete: the tool, its children kept (ungrouped); Ctrl+Delete: the tool with its hierarchy.
void deleteHoveredKeep();
void deleteHoveredHierarchy();
// Shift+D: subdivide; Ctrl+Q: retopologize; U: make the element the tool's own.
void subdivideHovered();
void retopologizeHovered();
void uniqueHoveredElement();
// F6: one step of the mesh's sharp-edge walk, then a new walk; F7: collapse the shortest edges.
void sharpEdgeWalkHovered();
void collapseEdgesHovered();
