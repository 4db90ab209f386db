#pragma once

// The tool side of the scene reader: builds a tool from one record of a group chunk by the
// record's tag, and turns the stream indices of all loaded tools into the tree and link rings.

#include "Memory/Shared.h"

#include <cstdint>
#include <vector>

namespace tav {

class Element;
class FileInput;
class Tool;

// Record tags of the tool kinds the reader builds (0xABCDEF02 + kind number).
enum ToolRecordTag : uint32_t {
    ToolTagSimple = 0xABCDEF02u,
    ToolTagArray = 0xABCDEF04u,
    ToolTagBiTool = 0xABCDEF05u,
    ToolTagEnder = 0xABCDEF07u,
    ToolTagSnake = 0xABCDEF08u,
    ToolTagBone = 0xABCDEF09u,
    ToolTagGear = 0xABCDEF0Au,
    ToolTagRigidBody = 0xABCDEF10u,
    ToolTagConstraint = 0xABCDEF11u,
    ToolTagSDFTool = 0xABCDEF20u,
    ToolTagSDFMapTool = 0xABCDEF21u,
    ToolTagBiToolSimple = 0xABCDEF22u,
};

// Reads the body of one tool record whose tag and size (as payload length) the caller has just
// read. A known tag builds its kind, read by its content (stored sizes are advisory; the reads
// may run a little past them, see ToolRecordLimits.h), and the stream is left at the end of the
// content; a kind that stores nothing it reads in files of this version keeps its defaults and
// the record is skipped by its size. Any other tag is skipped by the payload length. Answers null
// for a skipped record and for a record that could not be read whole: that tool is discarded and
// reading goes on after the stated size. A built tool's links stay unresolved until
// resolveLoadedTools.
Tool* readToolRecord(FileInput& in, uint32_t tag, int32_t payloadLength);

// The record tag a tool of the given type is written under; kinds the reader does not build
// (tool items, test kinds) are written as plain tools.
uint32_t toolRecordTag(int32_t type);

// After every record of a file is read: gives each tool its position as stream index, resolves
// the links of every tool in file order (children, ring partners, elements; bad references are
// dropped with "Error loading object - deleted." or "Object link broken - cleared."), then makes
// every link ring close: a tool whose partners do not lead back to it is unlinked, with "Object
// link broken - cleared.". tools holds null for skipped records.
void resolveLoadedTools(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements);

} // namespace tav
