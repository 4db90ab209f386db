#include "Scene/Tools/SDFTool/SDFTool.h"

#include "Scene/ToolFactory.h"
#include "Scene/ToolRecord.h"

namespace tav {

namespace {

constexpr int32_t PRIMITIVE_BYTES = 167;

} // namespace

SDFTool::SDFTool(FileInput& in) : Tool(Shared<Element>(), mat34(), mat34(), Material()) { readDefaultVersion(in); }

int32_t SDFTool::type() const { return TypeSDFTool; }

int32_t SDFTool::streamSize() { return Tool::streamSize() + PRIMITIVE_BYTES; }

void SDFTool::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    Tool::writeBody(out, elements);
    primitive.write(out);
}

void SDFTool::read(FileInput& in, int32_t payloadSize)
{
    Tool::read(in, payloadSize);
    primitive.read(in);
}

void SDFTool::resolveLinks(const std::vector<Tool*>& tools, const std::vector<Shared<Element>>& elements)
{
    Tool::resolveLinks(tools, elements);
    elementHandle = Shared<Element>();
}

} // namespace tav
