#pragma once

// The object panel's actions that change what an object is made of: its element converted (to a
// mesh, Clay, Cloth, simulated cloth, sprite or decal), a private copy of a shared element or curve,
// and a skeleton's bones turned into rigid bodies. Each is one undo step; a converted element
// reaches every object that shares it (linked duplicates), except " Unique", which gives one
// object its own copy. GUI thread, queued by the panel to run after the frame.

#include <cstdint>

namespace tav {

class GLView;
class Tool;

// The object as one plain mesh ("Replace Object"): its own element, or with hierarchy (or the
// Groups pick setting on a group) the mesh merged from its whole subtree. A plain object whose
// element is not a mesh keeps its place and takes the mesh; otherwise a new plain object with its
// placement, material and attributes takes its place under its parent (its children moved under it
// unless the subtree was merged) and it goes. Answers the object that now stands for it, or null,
// with nothing changed, when there is nothing to bake. Ends the view's interaction.
Tool* replaceObjectElement(GLView& view, Tool* tool, bool hierarchy);
// replaceObjectElement, then the mesh becomes a Clay, a Cloth or a simulated cloth, as one step
// ("Replace Object"). Answers what replaceObjectElement answered.
Tool* replaceObjectWithClay(GLView& view, Tool* tool, bool hierarchy);
Tool* replaceObjectWithCloth(GLView& view, Tool* tool, bool hierarchy);
Tool* replaceObjectWithSimCloth(GLView& view, Tool* tool, bool hierarchy);
// A decal becomes a sprite of the same image, a sprite a decal ("Replace Object"); any other
// element is left as it is. Answers the tool.
Tool* replaceObjectWithSprite(GLView& view, Tool* tool);
Tool* replaceObjectWithDecal(GLView& view, Tool* tool);

// Gives the object an element of its own in place of the one it shares, also when it shares it
// with nobody: part 0 a copy of the whole element; 1 and 2 a swept shape's copy with a curve of its
// own, the axis (1) or the section (2). One "Unique Element" step; false, with nothing recorded,
// without a tool, an element or such a copy. Ends the view's interaction.
bool makeElementUnique(GLView& view, Tool* tool, int32_t part = 0);

// A bone turned into a tapered rigid body (dynamic or static) along the segment from its parent
// bone to it ("Replace Object"): the body takes the segment's place under the parent's parent, the
// bone's children move to it (or the bone itself when it has bone children), and a chain root left
// without bones goes. Answers the body; null for a tool that is no bone (nothing recorded) and for
// a bone without a parent bone (an empty step). With hierarchy the whole chain from the bone
// becomes bodies ("Replace Objects"), a root with several bone children through a hub bone of its
// own, and dynamic bodies are each jointed to their parents and kept from colliding with bodies
// they touch; this form answers null.
Tool* replaceBiTool(GLView& view, Tool* tool, bool hierarchy, bool dynamic);

} // namespace tav
