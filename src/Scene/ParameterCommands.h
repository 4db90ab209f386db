#pragma once

// Undo commands of object parameters that every kind of tool has: transforms and pivots of a set
// of objects, the material of one object, and the element that several objects share. Each is
// built in the done state and holds the values that are not in effect (ValueCommand.h); they hold
// plain pointers to their tools. The commands of single kinds live beside them (Gear.h, Array.h,
// SDFCommands.h, PhysicsCommands.h).

#include "Math/Matrix3.h"
#include "Memory/Shared.h"
#include "Scene/Base/Material.h"
#include "Scene/History/ValueCommand.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace tav {

class Element;
class Tool;

// Base of the commands that change a set of objects. While recording is off it keeps no objects.
class CommandChangeObjects : public ValueCommand {
public:
    CommandChangeObjects(int32_t kind, const std::vector<Tool*>& objects);

    std::vector<Tool*> objects;
};

// The transform and pivot of every object, in the order of the objects, taken at construction.
class CommandTransformObjects : public CommandChangeObjects {
public:
    static constexpr int32_t Kind = 47;

    explicit CommandTransformObjects(const std::vector<Tool*>& moved);
    void swapValues() override;
    std::string name() const override;

    std::vector<mat34> transforms;
    std::vector<mat34> pivots;
};

// The whole material of every object at a pick id (the root for 0; with links the selected members
// of its link ring, with sameParent only those beside it), taken at construction.
class CommandMaterialObjects : public CommandChangeObjects {
public:
    static constexpr int32_t Kind = 52;

    CommandMaterialObjects(int32_t pickId, bool links, bool sameParent);
    void swapValues() override;
    std::string name() const override;

    std::deque<Material> saved;
};

// Base of the commands that change one object.
class CommandChangeObject : public ValueCommand {
public:
    CommandChangeObject(int32_t commandKind, bool canMerge, Tool* object);

    Tool* object;
};

// The object's whole material, taken at construction; merges with the next one for the same
// object when both are mergeable.
class CommandMaterialObject : public CommandChangeObject {
public:
    static constexpr int32_t Kind = 52;

    CommandMaterialObject(Tool* changed, bool canMerge);
    void swapValues() override;
    bool sameTarget(Command* other) override;
    std::string name() const override;

    Material saved;
};

// Gives the tool a new element, and with it every tool that shares the tool's current element.
// Construction applies it; undo and redo exchange the old and the new element of those tools.
class CommandReplaceElement : public ValueCommand {
public:
    static constexpr int32_t Kind = 56;

    // The tool first releases the temporary data of its current element. The sharers are found in
    // the scene's instance lists; the tool is among them even when it has no instance, and a tool
    // without element shares it with nobody.
    CommandReplaceElement(Tool* tool, const Shared<Element>& element);
    void swapValues() override { apply(); }
    std::string name() const override;

    // The exchange both directions use.
    void apply();

    std::vector<Tool*> tools;
    Shared<Element> element; // the element not in effect
};

} // namespace tav
