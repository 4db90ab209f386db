/*
 * Builds, clones, saves and loads arrays, and toggles the placement mode for undo. A new array
 * derives its alternate matrix from the kind, while a loaded one takes the matrix from the record.
 * Reading picks a layout by sceneFileVersion, and the current one must mirror writeBody field by
 * field.
 */
#include "Scene/Tools/Array/Array.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/Tools/Array/Snake.h"

namespace tav {

namespace {

constexpr int32_t CURRENT_LAYOUT_FROM = 20181221;
constexpr int32_t MIDDLE_LAYOUT_FROM = 20160915;

} // namespace

mat34 alternateMatrixOfKind(uint8_t kind, const mat34& custom)
{
    mat34 M;
    switch (kind) {
    case 1:
        M.setAxis(0, dvec3(0, -1, 0));
        M.setAxis(1, dvec3(1, 0, 0));
        break;
    case 2: M.setAxis(1, dvec3(0, -1, 0)); break;
    case 3: M.setAxis(2, dvec3(0, 0, -1)); break;
    case 4: M = custom; break;
    default: break;
    }
    return M;
}

// The initializers read the parameter kind, not the member, which is set only after
// alternateMatrix.
Array::Array(const Shared<Element>& element, Tool* itemTool, const mat34& itemPivot, uint8_t kind, const mat34& custom,
             const mat34& toolTransform, const mat34& toolPivot, const MaterialWords& words)
    : ToolItemAxis(element, itemTool, itemPivot, toolTransform, toolPivot, words), alternateMatrix(alternateMatrixOfKind(kind, custom)),
      kind(kind)
{
}

Array::Array(FileInput& in) : ToolItemAxis(FromRecord{})
{
    readDefaultVersion(in);
}

int32_t Array::type() const { return TypeArray; }

// Its own matrix goes in as the custom one, which counts for kind 4 only; other kinds derive
// theirs again.
Tool* Array::clone(bool select, const mat34& toolTransform, const mat34& toolPivot)
{
    Tool* result = new Array(elementHandle, nullptr, mat34(), kind, alternateMatrix, toolTransform, toolPivot,
                             material.words);
    copyAttributesTo(select, *result, true);
    return result;
}

// Must match writeBody: 96 bytes of matrix and 1 of kind after the base record.
int32_t Array::streamSize() { return ToolItem::streamSize() + 97; }

void Array::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    ToolItem::writeBody(out, elements);
    writeMat34(out, alternateMatrix);
    writeUInt8(out, kind);
}

void Array::read(FileInput& in, int32_t payloadSize)
{
    const int32_t version = sceneFileVersion;
    if (version >= CURRENT_LAYOUT_FROM) {
        ToolItem::read(in, payloadSize);
        in >> alternateMatrix >> kind;
    } else if (version >= MIDDLE_LAYOUT_FROM) {
        readMiddleLayout(in, payloadSize);
    }
}

void Array::readMiddleLayout(FileInput& in, int32_t payloadSize)
{
    // Calls Tool's read, not ToolItem's, because this layout stores the item fields itself, in the
    // order below.
    Tool::read(in, payloadSize);
    int32_t itemCount = 0;
    int32_t secondCount = 0;
    int32_t unused = 0;
    in >> itemCount >> itemIndex >> secondCount >> unused >> kind;
    readFloatTransform(in, alternateMatrix, toolRecordMatrixOrder());
    // Tested once the record is consumed; an itemCount of 2, say, marks the input failed although
    // the fields are already set.
    if (itemCount != 1 || secondCount != 1)
        in.markFailed();
}

CommandArrayEdgeVert::CommandArrayEdgeVert(Tool* tool) : ValueCommand(Kind, false), tool(tool) { swapValues(); }

void CommandArrayEdgeVert::swapValues()
{
    uint8_t* mode = tool->type() == Tool::TypeArray ? &static_cast<Array*>(tool)->placementMode
        : tool->type() == Tool::TypeSnake           ? &static_cast<Snake*>(tool)->placementMode
                                                    : nullptr;
    // Undo relies on the mode being 0 or 1: 1 goes to 0 and back to 1, but a 2 would come back as
    // 1.
    if (mode)
        *mode = *mode == 0 ? 1 : 0;
}

std::string CommandArrayEdgeVert::name() const { return "Array Edge/Vert"; }

} // namespace tav
