// The chain link of the creation modes: a solid tube along a chain-link curve.

#include "Scene/Elements/Curve/CurveShapes.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/Elements/SolidTube.h"

namespace tav {

namespace {

constexpr float CHAIN_LINK_SECTION_SWEEP = 6.2831853f;

} // namespace

SolidTube* makeChainlinkTube(int linkPoints, int sectionSides, float sectionScale, bool sharp)
{
    const Shared<Curve> axis(makeChainlinkCurve(linkPoints, sharp));
    const Shared<Curve> section(makeRegularPolygonCurve(sectionSides, false, 0.0f, CHAIN_LINK_SECTION_SWEEP));
    return new SolidTube(axis, section, diagonalTransform(double(sectionScale), dvec3()), Shared<Mesh>());
}

} // namespace tav
