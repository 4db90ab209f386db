#pragma once

// The OBJ export of a whole scene (the save dispatcher's ".obj"): every drawable tool under the
// given roots as one object, in world space normalised by the scene's bounding sphere.

#include <string>
#include <vector>

namespace tav {

class Scene;
class Tool;

// Writes "<folder of path>/<name of path without its last extension>.obj": a header, the counts of
// all objects, then one object per tool that is not a group and has a mesh (its element's, or the
// one bones, snakes and SDF tools bake into), placed by the element's normalisation, the tool's
// local matrix, the matrix its parents give it and (p - scene centre) / scene radius, and wound
// the other way round for a flipped material. A tool sharing its element with another is written
// once for each. What the bakes leave in the scene is removed again (history group "Delete
// Object"). The file is replaced only once complete; false, with an error in the log and an
// existing file left as it was, when it cannot be written. `flag` is not used.
bool exportObj(Scene& scene, const std::vector<Tool*>& roots, const std::string& path, int flag);

} // namespace tav
