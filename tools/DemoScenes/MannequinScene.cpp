// The mannequin: a standing figure whose skeleton is one chain of bones from the pelvis. A bone
// draws the segment from its parent joint to its own, and posing it turns that segment about the
// parent joint; so each limb is a mesh bound to the bone whose segment it covers, and turning the
// limb turns its bone, which carries the limbs beyond it.

#include "DemoScenePlacement.h"
#include "DemoSceneRecipe.h"
#include "MeshParts.h"

#include "Math/Rotation.h"
#include "Scene/Base/Material.h"
#include "Scene/Scene.h"
#include "Scene/ToolTree/Root.h"
#include "Scene/Tools/Bone/Bone.h"

#include <array>
#include <vector>

namespace {

using namespace tav;

const vec4 LIMB_COLOUR(0.82f, 0.66f, 0.48f, 1.0f);

// A joint of the skeleton: its parent joint (-1 for the pelvis), where it sits and the radius the
// bones draw there.
struct Joint {
    int parent;
    dvec3 position;
    double radius;
};

enum JointName {
    Pelvis,
    Spine,
    Chest,
    Neck,
    Head,
    ShoulderL,
    ElbowL,
    WristL,
    HandL,
    ShoulderR,
    ElbowR,
    WristR,
    HandR,
    HipL,
    KneeL,
    AnkleL,
    ToeL,
    HipR,
    KneeR,
    AnkleR,
    ToeR,
    JOINT_COUNT
};

const std::array<Joint, JOINT_COUNT> SKELETON = {{
    {-1, {0, 1.0, 0}, 0.06},
    {Pelvis, {0, 1.22, 0}, 0.05},
    {Spine, {0, 1.45, 0}, 0.05},
    {Chest, {0, 1.6, 0}, 0.035},
    {Neck, {0, 1.72, 0}, 0.035},
    {Chest, {0.2, 1.5, 0}, 0.045},
    {ShoulderL, {0.24, 1.22, 0}, 0.035},
    {ElbowL, {0.27, 0.98, 0}, 0.03},
    {WristL, {0.28, 0.88, 0}, 0.025},
    {Chest, {-0.2, 1.5, 0}, 0.045},
    {ShoulderR, {-0.24, 1.22, 0}, 0.035},
    {ElbowR, {-0.27, 0.98, 0}, 0.03},
    {WristR, {-0.28, 0.88, 0}, 0.025},
    {Pelvis, {0.1, 0.95, 0}, 0.05},
    {HipL, {0.11, 0.52, 0}, 0.04},
    {KneeL, {0.11, 0.1, 0}, 0.035},
    {AnkleL, {0.11, 0.03, 0.14}, 0.025},
    {Pelvis, {-0.1, 0.95, 0}, 0.05},
    {HipR, {-0.11, 0.52, 0}, 0.04},
    {KneeR, {-0.11, 0.1, 0}, 0.035},
    {AnkleR, {-0.11, 0.03, 0.14}, 0.025},
}};

// A limb reaches from the joint `from` it turns about to `to` (the head, whose bone is the last of
// its chain, reaches above it), as thick as the half extents across it say (x across, z in depth).
struct Limb {
    JointName from, to;
    double across, depth;
};

const std::array<Limb, 15> LIMBS = {{
    {Pelvis, Spine, 0.16, 0.1},
    {Spine, Neck, 0.19, 0.11},
    {Head, Head, 0.1, 0.11},
    {ShoulderL, ElbowL, 0.055, 0.055},
    {ElbowL, WristL, 0.045, 0.045},
    {WristL, HandL, 0.035, 0.02},
    {ShoulderR, ElbowR, 0.055, 0.055},
    {ElbowR, WristR, 0.045, 0.045},
    {WristR, HandR, 0.035, 0.02},
    {HipL, KneeL, 0.075, 0.075},
    {KneeL, AnkleL, 0.06, 0.06},
    {AnkleL, ToeL, 0.045, 0.03},
    {HipR, KneeR, 0.075, 0.075},
    {KneeR, AnkleR, 0.06, 0.06},
    {AnkleR, ToeR, 0.045, 0.03},
}};

constexpr double HEAD_REACH = 0.2;

// The bone a limb is bound to: the first past `from` on the way to `to`, whose segment starts at
// `from` (the head's own bone for the head).
JointName boundJoint(const Limb& limb)
{
    int joint = limb.to;
    while (joint != limb.from && SKELETON[size_t(joint)].parent != limb.from)
        joint = SKELETON[size_t(joint)].parent;
    return JointName(joint);
}

void buildMannequin(Scene& scene)
{
    std::vector<Tool*> bones;
    for (const Joint& joint : SKELETON) {
        Tool* parent = joint.parent < 0 ? scene.root.get() : bones[size_t(joint.parent)];
        const mat34 world = diagonalTransform(2.0 * joint.radius, joint.position);
        bones.push_back(parent->addChild(new Bone(inParentFrame(parent, world), mat34(), Material())));
    }

    const Shared<Element> sphere = demo::makeSpherePart();
    for (const Limb& limb : LIMBS) {
        const dvec3 from = SKELETON[limb.from].position;
        const dvec3 to = limb.to == limb.from ? from + dvec3(0, HEAD_REACH, 0) : SKELETON[limb.to].position;
        const dvec3 along = to - from;
        demo::addMeshPart(bones[boundJoint(limb)], sphere, dvec3(limb.across, length(along) / 2, limb.depth),
                          rotationBetweenVectors(dvec3(0, 1, 0), along), (from + to) * 0.5, LIMB_COLOUR);
    }
    frameScene(scene, 2.2, dvec3(0, 0.96, 0));
}

} // namespace

std::vector<DemoSceneRecipe> mannequinRecipes() { return {{"Mannequin/Mannequin01.tvs", buildMannequin}}; }
