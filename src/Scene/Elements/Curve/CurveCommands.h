#pragma once

// The undo commands of curve edits: the whole-curve snapshot (CommandSaveCurve) and the
// subdivision step built on it; the data-type switch of a paint stroke (CommandCurveDataType); and
// the entries a stroke changed, through the mesh's entry commands specialised for curves.
//
// The snapshot keeps what undo writes back: positions and low flag bits of the points, their scale
// and aux halves, ends, links, low flag bits and chain and run labels of the segments (the runs
// number the patches of the shapes swept along the curve), their frames, materials and values.

#include "Math/Half3.h"
#include "Math/Vector.h"
#include "Memory/Shared.h"
#include "Scene/Elements/Curve/CurveRecords.h"
#include "Scene/Elements/Mesh/MeshCommands.h"
#include "Scene/History/SceneHistory.h"

#include <array>
#include <cstdint>
#include <deque>
#include <string>

namespace tav {

class Curve;
class Element;

class CommandSaveCurve : public Command {
public:
    // The element must be a curve; the snapshot of its curve() is taken only while the history
    // records.
    explicit CommandSaveCurve(const Shared<Element>& element);
    // Restores the snapshot; the restored frames count as current.
    void undo() override;

protected:
    Curve& target() const;

private:
    Shared<Element> element;
    std::deque<vec3> positions;
    std::deque<int8_t> pointFlags;
    std::deque<uint16_t> scales;
    std::deque<uint16_t> aux;
    std::deque<std::array<int32_t, 2>> ends;
    std::deque<std::array<int32_t, 2>> links;
    std::deque<int8_t> segmentFlags;
    std::deque<std::array<int32_t, 2>> labels; // chain, run
    int32_t chainCount = 0;
    int32_t runCount = 0;
    std::deque<Half3> tangents;
    std::deque<Half3> normals;
    std::deque<CurveSegmentMaterials> materials;
    std::deque<uint32_t> values;
};

// One smoothing subdivision step, applied at construction and again by redo.
class CommandSubdivideCurve : public CommandSaveCurve {
public:
    static constexpr int32_t Kind = 78;

    explicit CommandSubdivideCurve(const Shared<Element>& element);
    void redo() override;
    std::string name() const override;
};

// A curve's data type with its per-segment lists. Construction applies it once: the curve's lists
// move into the command (whole containers exchanged, not copied), the curve takes the given type
// with lists sized for it, and the command keeps the type the curve had. Undo and redo repeat the
// exchange.
class CommandCurveDataType : public Command {
public:
    static constexpr int32_t Kind = 100;

    CommandCurveDataType(Curve* curve, int32_t dataType);
    void undo() override;
    void redo() override;
    std::string name() const override;

    Curve* curve;
    int32_t dataType;
    std::deque<CurveSegmentMaterials> materials;
    std::deque<uint32_t> values;

private:
    void exchange();
};

// Paint entries of a curve are segment ends: index 2 x segment, plus 1 at end b.
template <>
void CommandPaintVerts<Curve>::swap();
// Sculpt entries hold stored point positions.
template <>
void CommandSculptPositions<Curve>::swap();

} // namespace tav
