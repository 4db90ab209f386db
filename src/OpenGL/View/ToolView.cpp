#include "OpenGL/View/ToolView.h"

#include "Math/Rotation.h"

#include <algorithm>

namespace tav {

int32_t creationMode = 0;
std::vector<ToolView*> allToolViews;
std::unordered_map<int32_t, ToolView*> toolViewsByKind;
ToolView* currentToolView = nullptr;

bool isDrawCreationMode(int32_t mode)
{
    switch (mode) {
    case CreationProfile:
    case CreationCurve:
    case CreationRevolutionDraw:
    case CreationFan: return true;
    default: return isSurfaceDrawCreationMode(mode);
    }
}

bool isSurfaceDrawCreationMode(int32_t mode)
{
    switch (mode) {
    case CreationTubeDraw:
    case CreationSolidTubeDraw:
    case CreationSnakeDraw:
    case CreationSnakeArrayDraw:
    case CreationSnakeChainDraw:
    case CreationSnakeZipperDraw:
    case CreationHull:
    case CreationSolidDraw:
    case CreationArrayDraw:
    case CreationChainDraw:
    case CreationZipperDraw:
    case CreationEnderDraw: return true;
    default: return false;
    }
}

bool isStrokePreviewCreationMode(int32_t mode)
{
    switch (mode) {
    case CreationFan:
    case CreationHull:
    case CreationSolidDraw: return false;
    default: return isDrawCreationMode(mode);
    }
}

bool isItemCreationMode(int32_t mode)
{
    return (mode >= CreationSnake && mode <= CreationSnakeZipperDraw)
        || (mode >= CreationHull && mode <= CreationEnderDraw);
}

bool isSectionCreationMode(int32_t mode)
{
    return (mode >= CreationTorus && mode <= CreationHelix) || mode == CreationRevolutionDraw
        || (mode >= CreationTube && mode <= CreationSolidTubeDraw);
}

mat34 defaultCreationFrame() { return toMat34(quarterTurnY); }

ToolView::ToolView(bool inToolBox, int32_t kind) : kind(kind), inToolBox(inToolBox)
{
    allToolViews.push_back(this);
    if (kind != ToolViewCustomTool)
        toolViewsByKind[kind] = this;
    const int side = inToolBox ? PREVIEW_SIZE : PREVIEW_SIZE / 2;
    preview = Shared<FBOTexture>(new FBOTexture(FBO::dsNone, side, side, {RGBA8_LINEAR}));
}

ToolView::~ToolView() { allToolViews.erase(std::find(allToolViews.begin(), allToolViews.end(), this)); }

void ToolView::markChanged()
{
    ++pendingRenders;
    changed = true;
}

bool ToolView::isDrawCreation() const { return kind == ToolViewTool && activeTool && isDrawCreationMode(creationMode); }

ToolView* toolViewOfKind(int32_t kind)
{
    const auto found = toolViewsByKind.find(kind);
    return found == toolViewsByKind.end() ? nullptr : found->second;
}

} // namespace tav
