#pragma once

// The invariants of a tool tree, as a diagnostic: Mesh::check for the scene tree. Tests call it
// after every edit and history step; the program may call it where a broken tree would do harm.

#include <string>

namespace tav {

class Tool;

// Walks the tree from top down through children and the items of tool items, and answers an empty
// string when every invariant holds, else the first that fails, naming the tool it concerns
// ("tool 12 (Group): ..."). Nothing is followed before it is tested, so a broken tree is reported,
// never walked out of bounds. The invariants, in the order they are tested per tool:
// - the tool is reached once: no tool is the child or item of two tools, or of its own subtree;
// - the top's Parent, when it has one, holds it as a child or as its item;
// - every child is a tool whose Parent is this tool, and so is the item of a tool item;
// - its link ring closes: following linkNext comes back to it through tools only;
// - its selection marks are consistent: the hover and active marks, which the view sets through the
//   selected ring members only, sit on a selected tool; the copy mark, which only lives during a
//   copy, is clear.
std::string checkToolTree(const Tool& top);

} // namespace tav
