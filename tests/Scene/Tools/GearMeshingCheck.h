#pragma once

// Whether two gears in one plane, their meshes drawn at the given frames, mesh: every vertex of
// either that reaches inside the other's tip circle stays outside its root circle and lies in one
// of its gaps, which fill the first half of each pitch from the gear's x axis. Answers "" or what
// is wrong.

#include "Math/Matrix3.h"
#include "Scene/Tools/Gear.h"

#include <cmath>
#include <string>

namespace tav::test {

inline std::string vertexInToothOf(const Gear& gear, const mat34& frame, const Gear& other, const mat34& otherFrame,
                                   int& reaching)
{
    constexpr double TOLERANCE = 1e-4;
    const mat34 toGear = mat34Inverse(frame);
    for (const vec3& p : other.element()->pointList(otherFrame)) {
        const dvec3 local = transformPoint(toGear, dvec3(p.x, p.y, p.z));
        const double r = std::hypot(local.x, local.y);
        if (r >= double(gear.outerRadius) - TOLERANCE)
            continue;
        ++reaching;
        if (r < double(gear.middleRadius) - TOLERANCE)
            return "a vertex inside the root circle, at radius " + std::to_string(r);
        const double pitches = std::atan2(local.y, local.x) * double(gear.teeth) / (2.0 * M_PI);
        const double fraction = pitches - std::floor(pitches);
        if (fraction > 0.5 + 1e-6)
            return "a vertex in a tooth, " + std::to_string(fraction) + " of a pitch from a gap's start";
    }
    return "";
}

inline std::string meshingFault(const Gear& a, const mat34& A, const Gear& b, const mat34& B)
{
    int reaching = 0;
    std::string fault = vertexInToothOf(a, A, b, B, reaching);
    if (fault.empty())
        fault = vertexInToothOf(b, B, a, A, reaching);
    if (fault.empty() && reaching == 0)
        fault = "the gears do not reach into each other";
    return fault;
}

} // namespace tav::test
