#pragma once

// The undo commands of mesh edits: a snapshot of a whole mesh (CommandSaveMesh, and the
// subdivision step built on it), and the entries a stroke changed (CommandPaintVerts for corner
// materials, CommandSculptPositions for vertex positions). The entry commands swap the stored and
// the live values, so one exchange serves undo and redo.

#include "Math/Vector.h"
#include "Memory/Shared.h"
#include "Scene/Base/Material.h"
#include "Scene/History/SceneHistory.h"

#include <cstdint>
#include <deque>
#include <string>

namespace tav {

class Element;
class Mesh;

// Records what rebuilds the mesh: positions and low flag bits of the vertices; end vertex,
// previous half-edge and low flag bits of the half-edges; the per-half-edge lists; first half-edge
// and flag bits of the faces. Undo restores it and relinks the rest.
class CommandSaveMesh : public Command {
public:
    // The element must be a mesh. The snapshot is taken only while the history records.
    explicit CommandSaveMesh(const Shared<Element>& element);
    void undo() override;

protected:
    Mesh& mesh() const;

private:
    struct VertexRecord {
        vec3 position;
        uint8_t flags;
    };
    struct EdgeRecord {
        int32_t v1, e0;
        uint8_t flags;
    };

    Shared<Element> element;
    std::deque<VertexRecord> vertices;
    std::deque<EdgeRecord> halfEdges;
    std::deque<MaterialWords> attributes;
    std::deque<uint32_t> words;
    std::deque<uint32_t> faces; // flag bits << 27 | first half-edge
};

// One subdivision step with smoothing, applied at construction and again by redo.
class CommandSubdivideMesh : public CommandSaveMesh {
public:
    static constexpr int32_t Kind = 79;

    explicit CommandSubdivideMesh(const Shared<Element>& element);
    void redo() override;
    std::string name() const override;
};

// Entries of a stroke's commit: an index and the value the commit replaced. Undo and redo both
// exchange each stored value with the target's live one.
template <class Target, class Value>
class CommandSwapEntries : public Command {
public:
    struct Entry {
        int32_t index;
        Value value;
    };

    CommandSwapEntries(int32_t commandKind, Target* changed) : Command(commandKind), target(changed) {}
    void undo() override
    {
        swap();
        Command::undo();
    }
    void redo() override
    {
        swap();
        Command::redo();
    }

    Target* changedElement() const { return target; }
    // Another element takes the entries (one whose stroke ran on a stand-in, such as a meridian).
    void retarget(Target* element) { target = element; }

    std::deque<Entry> entries;

protected:
    virtual void swap() = 0;
    Target* target;
};

// Corner materials a paint stroke changed: half-edge index and material.
template <class Target>
class CommandPaintVerts : public CommandSwapEntries<Target, MaterialWords> {
public:
    static constexpr int32_t Kind = 68;

    explicit CommandPaintVerts(Target* painted) : CommandSwapEntries<Target, MaterialWords>(Kind, painted) {}
    std::string name() const override { return "Paint Vertices"; }

private:
    void swap() override;
};

// Vertex positions a sculpt stroke changed: vertex index and position.
template <class Target>
class CommandSculptPositions : public CommandSwapEntries<Target, vec3> {
public:
    static constexpr int32_t Kind = 66;

    explicit CommandSculptPositions(Target* sculpted) : CommandSwapEntries<Target, vec3>(Kind, sculpted) {}
    std::string name() const override { return "Sculpt Positions"; }

private:
    void swap() override;
};

template <>
void CommandPaintVerts<Mesh>::swap();
template <>
void CommandSculptPositions<Mesh>::swap();

} // namespace tav
