// The path of a drawn stroke as the draw tool's element takes it: positions, radii and the corner
// flags that keep points from being smoothed away. So far the stroke's points as they were picked.

#include "OpenGL/Input/Gesture.h"

namespace tav {

const mat34& Assemblor::buildPathGeometry(mat34& frame, std::vector<vec3>& positions, std::vector<vec3>& normals,
                                          std::vector<float>& radii, std::vector<bool>& sharp, bool,
                                          const mat34& M) const
{
    std::vector<PathPoint> points;
    collectPathPoints(frame, points, M);
    for (const PathPoint& point : points) {
        positions.push_back(point.position);
        normals.push_back(point.normal);
        radii.push_back(point.radius);
        sharp.push_back(false);
    }
    return frame;
}

} // namespace tav
