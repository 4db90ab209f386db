#pragma once

// Turning a dropped or opened file into a new scene object by its extension. Runs on the import
// worker: it touches only what it creates and the log; the caller adds the tool to the scene on the
// GUI thread.

#include <string>

namespace tav {

class Tool;

// By the extension, compared case-blind: an ".obj" file becomes a tool carrying its mesh, or, when
// it holds several objects, a group whose transform fits all of them into the unit box at the
// origin, with one child per object (each pivoted by its mesh's denormalisation). Objects whose
// mesh is invalid or has no face are left out. The tools have the default material with value 1
// and flags 0x740; their creation is recorded in the history, they are not in the scene. Null for a
// missing file, for one without a usable object (with an error in the log) and for any other
// extension.
Tool* importFile(const std::string& path);

} // namespace tav
