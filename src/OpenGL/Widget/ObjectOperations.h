#pragma once

// Operations on one object that the viewport's shortcuts and object menu run.

namespace tav {
class Tool;
}

// Replaces a group or an array-like object by its parts as objects of their own.
void explodeObject(tav::Tool* tool);
// Subdivides the object's element (bones, clay, cloth and swept shapes each their own way).
void subdivideObject(tav::Tool* tool);
// Rebuilds the object's mesh by the external remesher, automatically (1) or with its window (0).
void retopologizeObject(tav::Tool* tool, int automatic);
