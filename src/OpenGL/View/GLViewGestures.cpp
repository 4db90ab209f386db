// The view's mouse gesture step, its delete of objects and of picked components, and the tool chain
// of the view actions.

#include "OpenGL/View/GLView.h"

#include "Scene/Base/Action.h"
#include "Scene/Base/Element.h"
#include "Scene/GroupedEdits.h"
#include "Scene/ToolTree/Tool.h"

#include <vector>

namespace tav {

namespace {

// The action code and option of the erase strokes of a delete type.
struct EraseStroke {
    int32_t action;
    int32_t option;
};

EraseStroke eraseStrokeOfDeleteType(int32_t type)
{
    switch (type) {
    case ErasePatches: return {ActionErasePatch, 1};
    case EraseFeatures: return {ActionEraseFeature, 3};
    default: return {ActionEraseComponent, 3};
    }
}

// The erase stroke of one component pick: begun on the pick's path point, which it holds twice, and
// ended.
void fillEraseSculptor(Sculptor& sculptor, const ViewPick& pick, const EraseStroke& erase, int32_t strokeSetting)
{
    sculptor.action = erase.action;
    sculptor.option = erase.option;
    sculptor.pickFlags = pick.pickFlags;
    sculptor.strokeSetting = uint8_t(strokeSetting);
    PathPoint point;
    pick.toPathPoint(point);
    sculptor.begin();
    sculptor.appendPathPoint(point);
    sculptor.viewDirection = normalizedVec3f(vec3(pick.viewDirection));
    sculptor.end();
    sculptor.appendPathPoint(point);
}

} // namespace

bool GLView::deleteSelected(Tool* tool, int32_t type)
{
    clearPick();
    const bool wholeObject = type == DeleteWholeObject || type == DeleteKeepingChildren;
    // Every erase needs an element, whatever its type number.
    if (!tool || (!wholeObject && !tool->element()))
        return false;
    if (type == DeleteWholeObject) {
        deleteObjectWithHistory(tool);
        return true;
    }
    if (type == DeleteKeepingChildren) {
        deleteOrUngroup(tool);
        return true;
    }
    pickComponent(true);
    const EraseStroke erase = eraseStrokeOfDeleteType(type);
    // The tool's element sees the sculptors only during the call; they go with it.
    std::vector<Sculptor> sculptors(componentPicks.size());
    std::deque<Sculptor*> strokes;
    for (size_t i = 0; i < componentPicks.size(); ++i) {
        fillEraseSculptor(sculptors[i], componentPicks[i], erase, defaultStrokeSetting);
        strokes.push_back(&sculptors[i]);
    }
    tool->applyStroke(strokes);
    return true;
}

void GLView::updateGesture() {}

std::deque<Tool*> collectToolChain(Tool* tool)
{
    std::deque<Tool*> chain;
    for (Tool* link = tool; link; link = link->children.empty() ? nullptr : link->children.front())
        chain.push_back(link);
    return chain;
}

} // namespace tav
