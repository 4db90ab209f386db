#include "Scene/Tools/Bone/Bone.h"

#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneStream.h"

namespace tav {

Bone::Bone(const Shared<Element>& boneElement, const mat34& boneTransform, const mat34& bonePivot,
           const Material& boneMaterial)
    : Tool(boneElement, boneTransform, bonePivot, boneMaterial)
{
}

Bone::Bone(const mat34& boneTransform, const mat34& bonePivot, const Material& boneMaterial)
    : Bone(Shared<Element>(), boneTransform, bonePivot, boneMaterial)
{
}

Bone::Bone(FileInput& in) : Tool(Shared<Element>(), mat34(), mat34(), Material()) { readDefaultVersion(in); }

int32_t Bone::type() const { return TypeBone; }

Tool* Bone::clone(bool select, const mat34& newTransform, const mat34& newPivot)
{
    Bone* result = new Bone(elementHandle, newTransform, newPivot, material);
    copyAttributesTo(select, *result, true);
    return result;
}

bool Bone::isGroup() const { return false; }

int32_t Bone::streamSize() { return Tool::streamSize() + 4; }

void Bone::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    Tool::writeBody(out, elements);
    writeInt32(out, 0);
}

void Bone::read(FileInput& in, int32_t payloadSize)
{
    Tool::read(in, payloadSize);
    linkedBoneIndices.assign(size_t(readCount(in, 4)), -1);
    for (int32_t& index : linkedBoneIndices)
        in >> index;
}

} // namespace tav
