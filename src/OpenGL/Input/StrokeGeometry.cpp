// The path of a drawn stroke as the draw tool's element takes it: positions, radii and the corner
// flags that keep points from being smoothed away. So far the stroke's points as they were picked.

#include "OpenGL/Input/Gesture.h"

#include <algorithm>
#include <cstddef>

namespace tav {

const mat34& Assemblor::buildPathGeometry(mat34& frame, std::vector<vec3>& positions, std::vector<vec3>& normals,
                                          std::vector<float>& radii, std::vector<bool>& sharp, bool closed,
                                          const mat34& M) const
{
    const size_t first = sharp.size();
    collectPathArrays(frame, positions, normals, radii, sharp, closed, M);
    std::fill(sharp.begin() + std::ptrdiff_t(first), sharp.end(), false);
    return frame;
}

} // namespace tav
