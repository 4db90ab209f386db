#include "Scene/Elements/Revoluton.h"

#include "Scene/File/Records/ElementChunkTag.h"
#include "Scene/File/Records/SceneFileVersion.h"

namespace tav {

namespace {

mat34 uniformScale(double s)
{
    mat34 m;
    m[0] = m[4] = m[8] = s;
    return m;
}

} // namespace

Revoluton::Revoluton() : AxisSection(uniformScale(2.0)) {}

int Revoluton::Type() const { return ElementKindRevoluton; }

Element* Revoluton::clone()
{
    Revoluton* copy = new Revoluton(*this);
    copy->copyNormalization(*this);
    return copy;
}

uint32_t Revoluton::chunkTag() const { return ElementTagRevoluton; }

// Revolutions of files up to 20161026, and of 20180605 exactly, were drawn at half the scale.
mat34 Revoluton::impliedSectionTransform() const
{
    const int32_t version = sceneFileVersion;
    return uniformScale(version <= 20161026 || version == 20180605 ? 1.0 : 2.0);
}

} // namespace tav
