/*
 * Ties tool buttons to action codes through one constant table and applies the chosen code to
 * ActStruct. Templates give each table row its own pair of functions, and the first call of
 * uiToolSelectors gathers them with the messages into an array. A press runs queueRow, which puts
 * selectRow on uiActionQueue; selectRow then sets the code and shows the message. Whether the main
 * view is idle is asked when the handler runs, not when the button is pressed.
 */
#include "OpenGL/Toolbar/UIToolActions.h"

#include "Communicate.h"
#include "OpenGL/Toolbar/ToolBox.h"
#include "OpenGL/View/GLView.h"
#include "Scene/Base/Action.h"

#include <algorithm>
#include <utility>

namespace {

using namespace tav;

// A selector's button and code; its own text where the id alone does not say it.
struct SelectorRow {
    // Matched character for character by uiToolSelectorFor, and shown to the user when text is
    // null, so renaming it affects both.
    const char* id;
    // Also decides the prefix of a built message, through isElementAction.
    int32_t code;
    // Null makes selectorMessage build the text from a prefix and the id.
    const char* text;
};

// A row's index is also its index in the array of uiToolSelectors, which selectRow relies on to
// find its message. TOOL_SELECTOR_COUNT must match the number of rows: an extra row does not
// compile, while a missing one leaves a last entry with a null id.
constexpr std::array<SelectorRow, TOOL_SELECTOR_COUNT> SELECTOR_ROWS = {{
    {"SculptMove", ActionMove, "Sculpt : Move"},
    {"SculptRotate", ActionRotate, "Sculpt : Rotate"},
    {"SculptScale", ActionScale, "Sculpt : Scale"},
    {"ScaleDirection", ActionScaleDirection, nullptr},
    {"Stretch", ActionStretch, nullptr},
    {"Skew", ActionSkew, nullptr},
    {"Bend", ActionBend, nullptr},
    {"Taper", ActionTaper, nullptr},
    {"Swirl", ActionSwirl, nullptr},
    {"Chisel", ActionChisel, nullptr},
    {"Carve", ActionCarve, nullptr},
    {"Crease", ActionCrease, nullptr},
    {"Ridge", ActionRidge, nullptr},
    {"AddStampCenter", ActionAddStampCenter, nullptr},
    {"SubStampCenter", ActionSubStampCenter, nullptr},
    {"AddStampEnds", ActionAddStampEnds, nullptr},
    {"SubStampEnds", ActionSubStampEnds, nullptr},
    {"Add", ActionAdd, nullptr},
    {"Sub", ActionSub, nullptr},
    {"Clay", ActionClay, nullptr},
    {"Scrape", ActionScrape, nullptr},
    {"Deform", ActionDeform, nullptr},
    {"DeformVolume", ActionDeformVolume, nullptr},
    {"Smooth", ActionSmooth, nullptr},
    {"Grow", ActionGrow, nullptr},
    {"Pinch", ActionPinch, nullptr},
    {"Twist", ActionTwist, nullptr},
    {"Flatten", ActionFlatten, nullptr},
    {"Paint", ActionPaint, nullptr},
    {"Gradient", ActionGradient, nullptr},
    {"Fill", ActionFill, nullptr},
    {"Insert", ActionInsert, nullptr},
    {"PlaceCenter", ActionPlaceCenter, nullptr},
    {"PlaceEnds", ActionPlaceEnds, nullptr},
    {"InsertPaint", ActionInsertPaint, nullptr},
    {"Multiply", ActionMultiply, nullptr},
    {"CaptureMesh", ActionCaptureMesh, nullptr},
    {"CaptureAlpha", ActionCaptureAlpha, nullptr},
    {"IKPose", ActionBase, nullptr},
    {"Pose", ActionPose, nullptr},
    {"Move", ActionObjectMove, nullptr},
    {"Rotate", ActionObjectRotate, nullptr},
    {"Scale", ActionObjectScale, nullptr},
    {"Mirror", ActionObjectMirror, nullptr},
    {"RotateScale", ActionRotateScale, nullptr},
    {"MatchMaterial", ActionMatchMaterial, nullptr},
    {"Link", ActionLink, nullptr},
    {"Unlink", ActionUnlink, nullptr},
    {"Duplicate", ActionDuplicate, nullptr},
    {"ConstrainRotation", ActionConstrainRotation, nullptr},
    {"ConstrainTranslation", ActionConstrainTranslation, nullptr},
    {"Align", ActionAlign, nullptr},
    {"MatchTransform", ActionMatchObjectsTransform, "Assemble : Match Objects Transform (Ctrl & 1-3 for options)"},
    {"Speed", ActionSpeed, nullptr},
    {"SetParent", ActionSetParent, nullptr},
    {"FlipNormals", ActionFlipNormals, nullptr},
    {"DistributeOnSurface", ActionDistributeOnSurface, nullptr},
    {"VoxUnion", ActionVoxUnion, nullptr},
    {"VoxIntersection", ActionVoxIntersection, nullptr},
    {"VoxSubtraction", ActionVoxSubtraction, nullptr},
    {"CSGUnion", ActionCSGUnion, nullptr},
    {"CSGIntersection", ActionCSGIntersection, nullptr},
    {"CSGSubtraction", ActionCSGSubtraction, nullptr},
    {"CSGContour", ActionCSGContour, nullptr},
    {"CSGCut", ActionCSGCut, nullptr},
    {"CSGClip", ActionCSGClip, nullptr},
    {"CSGSplit", ActionCSGSplit, nullptr},
    {"RemoveCollision", ActionRemoveCollision, nullptr},
    {"AddCollision", ActionAddCollision, nullptr},
}};

// A press during a stroke, drag, gesture or view action is dropped.
bool mainViewIdle() { return !mainView || mainView->isIdle(); }

std::string selectorMessage(const SelectorRow& row)
{
    if (row.text)
        return row.text;
    // Clay reads "Sculpt : Clay" if isElementAction accepts its code and "Assemble : Clay" if not.
    return std::string(isElementAction(row.code) ? "Sculpt : " : "Assemble : ") + row.id;
}

// The row is a template argument because the handler takes no parameters; each index yields a
// separate function.
template <size_t I>
void selectRow()
{
    if (!mainViewIdle())
        return;
    ActStruct::instance().setAction(SELECTOR_ROWS[I].code);
    // The array is complete by now: building it only takes this function's address and does not
    // call it, so its initialisation is not entered again from here.
    Communicate::instance().setMessage(uiToolSelectors()[I].message);
}

// Does not test for idleness, since the view's state may change before the queue gets to the
// handler.
template <size_t I>
void queueRow()
{
    uiActionQueue.push_back(selectRow<I>);
}

// The pack expands in table order, from index 0 to 68, giving one initialiser for each of the 69
// entries.
template <size_t... I>
std::array<uiToolSelector, TOOL_SELECTOR_COUNT> makeSelectors(std::index_sequence<I...>)
{
    return {uiToolSelector{SELECTOR_ROWS[I].id, SELECTOR_ROWS[I].code, selectorMessage(SELECTOR_ROWS[I]),
                           selectRow<I>, queueRow<I>}...};
}

void setAlternateAddMode(int32_t mode)
{
    if (mainViewIdle())
        ActStruct::instance().alternateAddMode = mode;
}

} // namespace

const std::array<uiToolSelector, TOOL_SELECTOR_COUNT>& uiToolSelectors()
{
    // Built once, on the first call, and kept until the program ends, so references to it and the
    // pointers from uiToolSelectorFor stay valid.
    static const std::array<uiToolSelector, TOOL_SELECTOR_COUNT> selectors =
        makeSelectors(std::make_index_sequence<TOOL_SELECTOR_COUNT>());
    return selectors;
}

const uiToolSelector* uiToolSelectorFor(const std::string& id)
{
    const auto& selectors = uiToolSelectors();
    // The id is a std::string, so this compares characters and not the addresses of two literals.
    const auto found =
        std::find_if(selectors.begin(), selectors.end(), [&id](const uiToolSelector& s) { return id == s.id; });
    return found != selectors.end() ? &*found : nullptr;
}

void uiActionCSGAlternateAdd() { setAlternateAddMode(0); }

void uiActionVoxAlternateAdd() { setAlternateAddMode(1); }

void uiActionToolPick()
{
    if (!mainViewIdle())
        return;
    ActStruct& actions = ActStruct::instance();
    const uiToolBox* box = uiToolBox::activeToolBox(false);
    // The box is tested before its buttons are read, as there may be no active one; that case
    // counts as unchecked and selects the previous code.
    actions.setAction(box && box->buttons[uiToolBox::TOOL_PICK]->isChecked() ? int32_t(ActionPick) : actions.previous);
}
