/*
 * Stores the last ImGui item's corners by id; switching recording off leaves earlier entries in
 * place.
 */
#include "OpenGL/Gui/ControlRects.h"

namespace tav {

bool recordControlRects = false;
std::unordered_map<std::string, ControlRect> controlRects;

void recordControlRect(const std::string& id)
{
    if (recordControlRects)
        controlRects[id] = {ImGui::GetItemRectMin(), ImGui::GetItemRectMax()};
}

} // namespace tav
