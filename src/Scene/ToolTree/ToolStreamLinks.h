#pragma once

// The stream indices a tool record refers to, held by the tool from `read` until `resolveLinks`
// turns them into its children, ring partner and element. Keeping them apart from the pointers
// means a tool whose links are not resolved yet can be destroyed safely.

#include <cstdint>
#include <vector>

namespace tav {

struct ToolStreamLinks {
    std::vector<int32_t> children; // stream indices of the children, in child order
    int32_t link = -1;             // stream index of the next ring member; below 0: unlinked
    int32_t element = -1;          // index in the loaded element list; below 0: no element
};

} // namespace tav
