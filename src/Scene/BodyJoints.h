#pragma once

// Joints that tie rigid bodies to where they hang: a point joint between each body and its parent,
// both ends at the body's pivot frame, one inside the body and one in the parent.

#include <vector>

namespace tav {

class Tool;

// For each body in order: a point joint end under the body at its pivot frame and its partner
// under the body's parent at the same world frame, paired; each end copied from a template that
// goes again ("Add Objects", "Delete Object"). Open a group around it for one step.
void jointBodiesToTheirParents(const std::vector<Tool*>& bodies);

} // namespace tav
