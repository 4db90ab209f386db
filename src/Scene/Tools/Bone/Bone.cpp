/*
 * Draws bones through the revolution shaders and turns them into ordinary mesh tools when they are
 * baked. A bone's shape is not stored but follows from its matrix relative to its parent:
 * bakeChildren passes localMatrix to makeBoneSegmentMesh, which builds a rounded cone between the
 * two joints in the bone's own coordinates. The baked tool can therefore take over the bone's
 * transform and pivot unchanged. The record adds only a list of linked bones, which is written
 * empty and discarded on reading.
 */
#include "Scene/Tools/Bone/Bone.h"

#include "Assert.h"
#include "Communicate.h"
#include "Math/DirectionFrames.h"
#include "Math/MeshCoordinateReach.h"
#include "OpenGL/Passes/Rendering.h"
#include "OpenGL/Shaders/ShaderManager.h"
#include "Scene/Elements/Mesh/Mesh.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"
#include "Scene/Elements/Mesh/Primitives/ShapeDrawing.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneStream.h"
#include "Scene/ToolTree/ToolRecord.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace tav {

namespace {

// The shape tag of the render flags for bones.
constexpr int BONE_SHAPE_TAG = 2;
constexpr int SEGMENT_SIDES = 64;
constexpr int SPHERE_LEVELS = 3;

} // namespace

Bone::Bone(const mat34& boneTransform, const mat34& bonePivot, const Material& boneMaterial)
    : Tool(Shared<Element>(), boneTransform, bonePivot, boneMaterial)
{
}

Bone::Bone(FileInput& in) : Tool(Shared<Element>(), mat34(), mat34(), Material()) { readDefaultVersion(in); }

int32_t Bone::type() const { return TypeBone; }

Tool* Bone::clone(bool select, const mat34& newTransform, const mat34& newPivot)
{
    Bone* result = new Bone(newTransform, newPivot, material);
    copyAttributesTo(select, *result, true);
    return result;
}

bool Bone::isGroup() const { return false; }

bool Bone::isPlainGroup() const { return false; }

// True for a bone that has a bone child but no bone parent; render skips such a bone. A lone bone
// has no bone child, so it answers false and is still drawn.
bool Bone::isChainTop() const
{
    if (Parent && Parent->isBone())
        return false;
    return std::any_of(children.begin(), children.end(), [](const Tool* child) { return child->isBone(); });
}

Shader* Bone::selectShader(Element*, const TRenderState& pass)
{
    const ShaderManager& programs = ShaderManager::instance();
    switch (pass.kind) {
    case rtOPAQUE:
    case rtTRANSPARENT: return programs.ShaderRevolutionRenderPBR;
    case rtSIMPLE:
        return Rendering::instance().RenderFast ? programs.ShaderRevolutionRenderFast
                                                : programs.ShaderRevolutionRender;
    case rtSHADOW: return programs.ShaderRevolutionRenderDepthOnly;
    // Added and emissive materials go to the colour-only overlay, which has no revolution program:
    // the bone is left out of that pass.
    case rtOVERLAY: return nullptr;
    default: TAV_ASSERT(false && "no bone shader"); return nullptr;
    }
}

void Bone::render(Element*, const TRenderState& pass, const mat34& A, const mat34& B, const InstanceIds& ids)
{
    if (isChainTop())
        return;
    // Two-sidedness from either the pass or the material is enough, while the flips are compared
    // for inequality: a flipped material in a flipped pass cancels out to unflipped.
    const TRenderState key(pass.kind, pass.twoSided || material.hasFlag(Material::FlagTwoSided), pass.markBackFaces,
                           material.hasFlag(Material::FlagFlipped) != pass.flipped);
    // Works on a copy, so dropping the contour flag for this draw leaves the tool's own material
    // as it was.
    Material drawn = material;
    drawn.flags &= ~uint32_t(Material::FlagContours);
    drawBone(key, A, B, ids, drawn, BONE_SHAPE_TAG);
}

// Answers a new mesh in the bone's coordinates, or null when local cannot be inverted or the
// segment reaches too far. The bone's joint is the origin with radius 0.5; the parent's joint is
// the translation of the inverse, its radius scaled by the cube root of the determinant. For a
// local scale of 2 and a translation of 4 along x, the parent's joint lies at -2, the determinant
// is 1/8 and the parent's radius is 0.25.
Mesh* makeBoneSegmentMesh(const mat34& local)
{
    if (!isInvertible(local.linear()))
        return nullptr;
    const mat34 Li = mat34Inverse(local);
    const dvec3 t = Li.translation();
    const double parentRadius = 0.5 * std::cbrt(std::fabs(dmat3Determinant(Li.linear())));
    const double ownRadius = 0.5;
    const double d = length(t);
    // The segment reaches at most this far from the bone's joint (an inverse that overflowed gives
    // no number at all).
    if (!(d + 2.0 * std::max(parentRadius, ownRadius) <= double(LARGEST_MESH_COORDINATE)))
        return nullptr;
    dvec3 firstEnd = t, secondEnd;
    double firstRadius = parentRadius, secondRadius = ownRadius;
    // Nested means that one end sphere lies wholly inside the other: radii 0.5 and 0.25 at
    // distance 0.2 qualify, as 0.5 >= 0.25 + 0.2.
    const bool nested = Li == mat34()
                     || std::max(firstRadius, secondRadius) >= std::min(firstRadius, secondRadius) + d;
    // In the nested case the larger sphere has to be the first end. Positions and radii are
    // swapped together, so each radius stays with its joint.
    if (nested && ownRadius > parentRadius) {
        std::swap(firstEnd, secondEnd);
        std::swap(firstRadius, secondRadius);
    }
    Mesh* mesh = makeRoundedConeMesh(float(firstRadius), float(secondRadius), float(d), SEGMENT_SIDES, true);
    // The loop below writes final positions in the bone's coordinates, so the mesh gets a zero
    // offset and unit scale.
    mesh->normOffset = vec3();
    mesh->normScale = 1.0f;
    // The cone runs along z from the first end to the second; it stands at the segment's middle.
    const dmat3 B = basisFromAxis(secondEnd - firstEnd);
    // For ends at -2 and 0 along x the middle is -1, and each vertex is rotated onto the axis
    // before it is shifted there.
    const dvec3 middle = (firstEnd + secondEnd) * 0.5;
    for (size_t i = 0; i < mesh->verts.size(); ++i) {
        vec3& p = mesh->verts[i].pos;
        const dvec3 placed = transformVector(B, dvec3(p)) + middle;
        p = vec3(placed);
    }
    mesh->changed(0);
    return mesh;
}

Tool* Bone::bakeChildren(bool asGroup, bool withChildren, Mesh*& outMesh)
{
    // The code below bakes this bone alone; with children to include, the base does the work.
    if (withChildren && !children.empty())
        return Tool::bakeChildren(asGroup, withChildren, outMesh);
    TAV_ASSERT(Parent);
    // Without a parent bone there is no second joint to span to, so the result is a sphere.
    if (!Parent->isBone()) {
        outMesh = makeIcosahedronMesh()->subdivideToSphere(SPHERE_LEVELS, false, true, true);
        return new Tool(Shared<Element>(outMesh), transform, pivot, material);
    }
    outMesh = makeBoneSegmentMesh(localMatrix());
    // On failure both the returned tool and outMesh are null, so a caller has to check before
    // using either.
    if (!outMesh) {
        Communicate::instance().log("Bone not baked: it is scaled to zero or its segment reaches beyond 1e9",
                                    Communicate::Warning);
        return nullptr;
    }
    Tool* baked = new Tool(Shared<Element>(outMesh), transform, pivot, material);
    copyAttributesTo(isSelected(), *baked, false);
    return baked;
}

int32_t Bone::streamSize() { return Tool::streamSize() + 4; }

void Bone::writeBody(std::ostream& out, const ElementIndexMap& elements)
{
    Tool::writeBody(out, elements);
    // A zero count of linked bones, the four bytes that streamSize adds to the base size.
    writeInt32(out, 0);
}

void Bone::read(FileInput& in, int32_t payloadSize)
{
    Tool::read(in, payloadSize);
    const int32_t count = readCount(in, 4);
    // The indices are read only to move the input past them; their values are dropped.
    for (int32_t k = 0; k < count; ++k) {
        int32_t index = -1;
        in >> index;
    }
    if (count > 0)
        Communicate::instance().log("Linked bones of a bone dropped.", Communicate::Warning);
}

} // namespace tav
