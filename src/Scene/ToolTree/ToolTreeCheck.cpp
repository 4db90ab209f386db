/*
 * Checks a tool tree depth first with an explicit stack and reports the first broken rule as text.
 * Each run tests the top's link to its Parent, then takes tools off the stack one by one; a tool's
 * children and item are pushed only after its own checks pass, which is what makes the pointers
 * fit to follow. An empty string means success at every level, so callers pass on the first
 * non-empty one.
 */
#include "Scene/ToolTree/ToolTreeCheck.h"

#include "Scene/ToolTree/Tool.h"

#include <algorithm>
#include <unordered_set>
#include <vector>

namespace tav {

namespace {

// Takes null, so that a message can name a missing Parent as "none".
std::string nameOf(const Tool* tool)
{
    if (!tool)
        return "none";
    return "tool " + std::to_string(tool->id) + " (" + tool->typeName() + ")";
}

// Good for one run: the sets are not cleared, so a second run over the same tools would report
// them as reached twice.
class ToolTreeCheck {
public:
    std::string run(const Tool& top)
    {
        if (const std::string found = checkTop(top); !found.empty())
            return found;
        std::vector<const Tool*> pending{&top};
        while (!pending.empty()) {
            const Tool* tool = pending.back();
            pending.pop_back();
            if (const std::string found = checkTool(*tool); !found.empty())
                return nameOf(tool) + ": " + found;
            // Pushed before the children and therefore taken off after all their subtrees.
            const Tool* item = tool->heldItem();
            if (item)
                pending.push_back(item);
            // Children last first, so that they are checked in child order.
            pending.insert(pending.end(), tool->children.rbegin(), tool->children.rend());
        }
        return {};
    }

private:
    static std::string checkTop(const Tool& top)
    {
        const Tool* parent = top.Parent;
        if (!parent)
            return {};
        const auto& siblings = parent->children;
        if (parent->heldItem() == &top || std::find(siblings.begin(), siblings.end(), &top) != siblings.end())
            return {};
        return nameOf(&top) + ": its Parent " + nameOf(parent) + " does not hold it";
    }

    std::string checkTool(const Tool& tool)
    {
        // Comes first because it ends the walk on a cycle. It also catches what the Parent test
        // lets through, such as one child listed twice by the same tool.
        if (!reached.insert(&tool).second)
            return "reached twice";
        for (size_t i = 0; i < tool.children.size(); ++i) {
            const Tool* child = tool.children[i];
            if (!child)
                return "child " + std::to_string(i) + " is null";
            if (child->Parent != &tool)
                return "child " + std::to_string(i) + ", " + nameOf(child) + ", has Parent " + nameOf(child->Parent);
        }
        const Tool* item = tool.heldItem();
        if (item && item->Parent != &tool)
            return "its item " + nameOf(item) + " has Parent " + nameOf(item->Parent);
        if (const std::string found = checkRing(tool); !found.empty())
            return found;
        if ((tool.flags & (Tool::FlagHoverMark | Tool::FlagActiveMark)) && !tool.isSelected())
            return "a hover or active mark on a tool that is not selected";
        if (tool.isCopyMarked())
            return "the copy mark is left set";
        return {};
    }

    // A ring that comes back to the tool is the ring of each of its members: walked once.
    std::string checkRing(const Tool& tool)
    {
        if (ringsClosed.count(&tool))
            return {};
        std::vector<const Tool*> members{&tool};
        // The links may run into a loop that leaves this tool out, such as A to B to C to B, so
        // coming back cannot be relied on to end the walk. With 3 tools alive it gives up once 4
        // are listed.
        for (const Tool* member = tool.linkNext; member != &tool; member = member->linkNext) {
            if (!member)
                return "its link ring holds a null link after " + nameOf(members.back());
            // No ring holds more tools than are alive.
            if (members.size() > size_t(Tool::COUNT))
                return "its link ring does not come back to it";
            members.push_back(member);
        }
        ringsClosed.insert(members.begin(), members.end());
        return {};
    }

    std::unordered_set<const Tool*> reached;
    std::unordered_set<const Tool*> ringsClosed;
};

} // namespace

std::string checkToolTree(const Tool& top) { return ToolTreeCheck().run(top); }

} // namespace tav
