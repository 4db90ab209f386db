#pragma once

// Undo commands of object parameters that every kind of tool has: transforms and pivots (with the
// control points of a grabbed spline), axis
// constraints, rotation multipliers, materials, animation speed and delay and flipped normals of a
// set of objects, the material of one object, and the element that several objects share or one
// object takes for itself. Each is
// built in the done state and holds the values that are not in effect (ValueCommand.h); they hold
// plain pointers to their tools. The commands of single kinds live beside them (Gear.h, Array.h,
// SDFCommands.h, PhysicsCommands.h).

#include "Math/Matrix3.h"
#include "Math/Vector.h"
#include "Memory/Shared.h"
#include "Scene/Base/Material.h"
#include "Scene/Elements/Curve/Spline.h"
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
    // The objects at a pick id (Scene::collectInstanceTools of the program's scene): the root for 0;
    // with links the selected members of its link ring, with sameParent only those beside it; with
    // children each followed by its descendants. Each object is listed once, at its first place.
    CommandChangeObjects(int32_t kind, int32_t pickId, bool links, bool sameParent, bool withChildren);

    std::vector<Tool*> objects;
};

// The transform and pivot of every object, in the order of the objects, taken at construction.
class CommandTransformObjects : public CommandChangeObjects {
public:
    static constexpr int32_t Kind = 47;

    explicit CommandTransformObjects(const std::vector<Tool*>& moved);
    CommandTransformObjects(int32_t pickId, bool links, bool sameParent, bool withChildren);
    void swapValues() override;
    std::string name() const override;

    std::deque<mat34> transforms;
    std::deque<mat34> pivots;

private:
    void saveTransforms();
};

// The grab of a spline's control point: the drag moves the control point instead of the objects
// (or, for the other transforms, the objects), so the one step keeps both.
class CommandTransformControlPoints : public CommandTransformObjects {
public:
    CommandTransformControlPoints(const std::vector<Tool*>& moved, const Shared<Element>& spline);
    void swapValues() override;

    SplineControlPointsRecord controlPoints;
};

// The commands below take the objects at a pick id as CommandChangeObjects does, without children,
// and one value per object at construction: they must be built before the action changes them.

class CommandConstrainRotationObjects : public CommandChangeObjects {
public:
    static constexpr int32_t Kind = 48;

    CommandConstrainRotationObjects(int32_t pickId, bool links, bool sameParent);
    void swapValues() override;
    std::string name() const override;

    std::deque<vec3> saved;
};

class CommandConstrainTranslationObjects : public CommandChangeObjects {
public:
    static constexpr int32_t Kind = 50;

    CommandConstrainTranslationObjects(int32_t pickId, bool links, bool sameParent);
    void swapValues() override;
    std::string name() const override;

    std::deque<vec3> saved;
};

class CommandRotationMultiplierObjects : public CommandChangeObjects {
public:
    static constexpr int32_t Kind = 51;

    CommandRotationMultiplierObjects(int32_t pickId, bool links, bool sameParent);
    void swapValues() override;
    std::string name() const override;

    std::deque<float> saved;
};

// The whole material of every object.
class CommandMaterialObjects : public CommandChangeObjects {
public:
    static constexpr int32_t Kind = 52;

    CommandMaterialObjects(int32_t pickId, bool links, bool sameParent);
    void swapValues() override;
    std::string name() const override;

    std::deque<Material> saved;
};

class CommandSpeedObjects : public CommandChangeObjects {
public:
    static constexpr int32_t Kind = 53;

    CommandSpeedObjects(int32_t pickId, bool links, bool sameParent);
    void swapValues() override;
    std::string name() const override;

    std::deque<double> saved;
};

class CommandDelayObjects : public CommandChangeObjects {
public:
    static constexpr int32_t Kind = 54;

    CommandDelayObjects(int32_t pickId, bool links, bool sameParent);
    void swapValues() override;
    std::string name() const override;

    std::deque<double> saved;
};

// Saves nothing: the normals-flip bit of each object's material flips on undo and on redo, as the
// caller flipped it once after construction (flipNormals).
class CommandFlipNormalsObjects : public CommandChangeObjects {
public:
    static constexpr int32_t Kind = 55;

    CommandFlipNormalsObjects(int32_t pickId, bool links, bool sameParent);
    void swapValues() override { flipNormals(); }
    std::string name() const override;

    // Toggles Material::FlagFlipped of every object.
    void flipNormals();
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

// Gives one object an element of its own: the object and the element not in effect, which the
// command holds (and releases with it). The caller applies it once before pushing it; undo and redo
// apply it again.
class CommandUniqueElement : public ValueCommand {
public:
    static constexpr int32_t Kind = 58;

    CommandUniqueElement(Tool* object, const Shared<Element>& privateCopy);
    void swapValues() override { apply(); }
    std::string name() const override;

    // Exchanges the held element with the object's.
    void apply();

    Tool* object;
    Shared<Element> element;
};

} // namespace tav
