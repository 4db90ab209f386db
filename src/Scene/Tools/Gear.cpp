#include "Scene/Tools/Gear.h"

#include "Scene/FileInput.h"
#include "Scene/SceneStream.h"
#include "Scene/ToolFactory.h"
#include "Scene/ToolRecord.h"

namespace tav {

Gear::Gear(FileInput& in) : Tool(Shared<Element>(), mat34(), mat34(), Material())
{
    readDefaultVersion(in);
    flags |= FlagGearMark;
}

int32_t Gear::type() const { return TypeGear; }

bool Gear::isPrimitive() const { return true; }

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

} // namespace tav
