#include "Scene/Tools/Gear.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/History/SceneHistory.h"

#include <algorithm>
#include <utility>

namespace tav {

Gear::Gear(int32_t teeth, float innerRadius, float middleRadius, float outerRadius, float height, float angle,
           const mat34& toolTransform, const mat34& toolPivot, const Material& toolMaterial)
    : Tool(Shared<Element>(), toolTransform, toolPivot, toolMaterial), teeth(teeth), innerRadius(innerRadius),
      middleRadius(middleRadius), outerRadius(outerRadius), height(height), angle(angle)
{
    rotationConstraint = vec3(0.0f, 0.0f, 1.0f);
    flags |= FlagGearMark;
    buildMesh();
}

Gear::Gear(FileInput& in) : Tool(Shared<Element>(), mat34(), mat34(), Material())
{
    readDefaultVersion(in);
    flags |= FlagGearMark;
}

Gear::~Gear()
{
    if (meshingReference == this)
        meshingReference = nullptr;
}

int32_t Gear::type() const { return TypeGear; }

bool Gear::isPrimitive() const { return true; }

Tool* Gear::clone(bool select, const mat34& newTransform, const mat34& newPivot)
{
    Gear* result =
        new Gear(teeth, innerRadius, middleRadius, outerRadius, height, angle, newTransform, newPivot, material);
    copyAttributesTo(select, *result, true);
    return result;
}

int32_t Gear::streamSize() { return Tool::streamSize() + 24; }

void Gear::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    Tool::writeBody(out, elements);
    writeInt32(out, teeth);
    for (float value : {innerRadius, middleRadius, outerRadius, height, angle})
        writeFloat(out, value);
}

void Gear::read(FileInput& in, int32_t payloadSize)
{
    Tool::read(in, payloadSize);
    in >> teeth >> innerRadius >> middleRadius >> outerRadius >> height >> angle;
}

void Gear::buildMesh()
{
    teeth = std::max(teeth, 2);
    rotationMultiplier = (rotationMultiplier < 0.0f ? -1.0f : 1.0f) / float(teeth);
}

CommandGearSave::CommandGearSave(Gear* gear)
    : ValueCommand(Kind, true), gear(gear), teeth(gear->teeth), innerRadius(gear->innerRadius),
      middleRadius(gear->middleRadius), outerRadius(gear->outerRadius), height(gear->height), angle(gear->angle)
{
}

void CommandGearSave::swapValues()
{
    std::swap(gear->teeth, teeth);
    std::swap(gear->innerRadius, innerRadius);
    std::swap(gear->middleRadius, middleRadius);
    std::swap(gear->outerRadius, outerRadius);
    std::swap(gear->height, height);
    std::swap(gear->angle, angle);
    gear->buildMesh();
}

bool CommandGearSave::sameTarget(Command* other) { return static_cast<const CommandGearSave*>(other)->gear == gear; }

std::string CommandGearSave::name() const { return "Gear Parameters"; }

void Gear::flipProfile()
{
    History::instance().pushCommand(new CommandGearSave(this));
    innerRadius = 2.0f - innerRadius;
    middleRadius = 2.0f - middleRadius;
    outerRadius = 2.0f - outerRadius;
    buildMesh();
}

} // namespace tav
