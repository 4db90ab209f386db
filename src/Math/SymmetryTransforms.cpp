#include "Math/SymmetryTransforms.h"

#include "Math/Rotation.h"

#include <cmath>

namespace {

constexpr double TWO_PI = 6.283185307179586476925;

dmat3 turnAboutAxis(int axis, double angle)
{
    switch (axis) {
    case 0: return rotationX(angle);
    case 1: return rotationY(angle);
    default: return rotationZ(angle);
    }
}

// The symmetry frame turned about its axis so that the offset of `local` (the frame in it) in the
// plane across the axis lies along the first axis of that plane: the cyclic successor of the axis.
mat34 snapAboutAxis(const mat34& symmetryFrame, const mat34& local, int axis)
{
    const dvec3 offset = local.translation();
    const double along = offset[(axis + 1) % 3], across = offset[(axis + 2) % 3];
    if (!(along * along + across * across > 1e-20))
        return symmetryFrame;
    return composeTransforms(toMat34(turnAboutAxis(axis, std::atan2(across, along))), symmetryFrame);
}

// The reflection across the plane normal to the axis, after T.
mat34 mirroredAcross(mat34 T, int axis)
{
    for (int group = 0; group < 4; ++group)
        T.m[3 * group + axis] = -T.m[3 * group + axis];
    return T;
}

} // namespace

void buildSymmetryTransforms(const mat34& frame, const mat34& symmetryFrame, const SymmetrySettings& symmetry,
                             std::vector<mat34>& out, bool snap)
{
    out.clear();
    if (!isInvertible(symmetryFrame.linear())) {
        out.push_back(frame);
        return;
    }
    mat34 frameOfCopies = symmetryFrame;
    if (snap)
        for (int axis = 0; axis < 3; ++axis)
            if (symmetry.rotation[size_t(axis)])
                frameOfCopies =
                    snapAboutAxis(frameOfCopies, composeTransforms(frame, mat34Inverse(frameOfCopies)), axis);
    out.push_back(composeTransforms(frame, mat34Inverse(frameOfCopies)));
    for (int axis = 0; axis < 3; ++axis) {
        if (!symmetry.mirror[size_t(axis)])
            continue;
        const size_t count = out.size();
        for (size_t i = 0; i < count; ++i)
            out.push_back(mirroredAcross(out[i], axis));
    }
    const int copies = symmetry.rotationCount;
    for (int axis = 0; axis < 3; ++axis) {
        if (!symmetry.rotation[size_t(axis)] || copies <= 1)
            continue;
        const size_t count = out.size();
        for (int k = 1; k < copies; ++k) {
            const dmat3 turn = turnAboutAxis(axis, TWO_PI * k / copies);
            for (size_t i = 0; i < count; ++i)
                out.push_back(transformTimesMatrix3(out[i], turn));
        }
    }
    for (mat34& copy : out)
        copy = composeTransforms(copy, frameOfCopies);
}
