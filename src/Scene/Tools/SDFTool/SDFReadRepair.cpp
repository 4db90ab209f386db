#include "Scene/Tools/SDFTool/SDFReadRepair.h"

#include "Communicate.h"
#include "Scene/File/Records/ReadValueRepair.h"

#include <limits>

namespace tav {

void repairReadSDFValue(const std::string& what, float& value, float fallback)
{
    // Only a value that is no finite number is replaced: finite ones are kept as stored.
    constexpr float ANY = std::numeric_limits<float>::max();
    const QString repaired = repairReadValue(what.c_str(), value, fallback, -ANY, ANY);
    if (!repaired.isEmpty())
        Communicate::instance().log("SDF: " + repaired, Communicate::Warning);
}

} // namespace tav
