#pragma once

// tav::RigidBody: a tool simulated as a rigid body of the physics engine (type 10). It is placed
// like any tool; while the simulation runs a dynamic body is moved by the engine and the tool
// follows it through its pivot (its transform keeps the placement the user gave it), and a static
// body is moved by the tool and the engine follows. The engine body is made by the physics step
// while the simulation runs, rebuilt in place after every property change, and removed by a reset,
// a detach from the tree or the tool's destruction.
//
// Contents
//   - tool operations, hierarchy, copies            (RigidBody.cpp)
//   - the engine body: creation, steps, drag        (RigidBodyEngine.cpp)
//   - shapes: dimensions, engine shapes, bounds     (RigidBodyShapes.cpp)
//   - drawing                                        (RigidBodyRender.cpp)
//   - property setters as undo steps                 (RigidBodySetters.cpp)
//   - the scene-file record                          (RigidBodyRecord.cpp)

#include "Scene/ToolTree/Tool.h"
#include "Scene/Tools/Physics/PhysObj.h"

#include <array>
#include <set>

class btCollisionShape;
class btRigidBody;

namespace tav {

class RigidBody;

// The rigid bodies simulated cloth collides with (GUI thread only): those with the affects-cloth
// switch while they have an engine body.
extern std::set<RigidBody*> gClothColliders;

// The five material values of an engine body, in the order the record and the commands use.
constexpr int RIGID_BODY_MATERIAL_VALUES = 5;
struct RigidBodyMaterial {
    float restitution = 0.0f;
    float friction = 0.9f;
    float rollingFriction = 0.0001f;
    float linearDamping = 0.1f;
    float angularDamping = 0.1f;
};

// Shape codes.
enum RigidBodyShape : int32_t {
    ShapeBox = 0,
    ShapeSphere = 1,
    ShapeCapsule = 2,     // along z
    ShapeTwoSpheres = 3,  // along z: radius x at +z, radius z at -z
    ShapeCylinder = 4,    // along z
    ShapeCone = 5,        // along z, apex at +z
};
constexpr int32_t RIGID_BODY_SHAPE_COUNT = 6;

// The sizes and masses the engine simulates soundly: a size of 0 collapses a shape and turns the
// body, and what it touches, into NaN, as does a heavy, large body whose inertia leaves float range.
// The lower size and the mass limits are the panel's; the upper size lies far above its 10 for
// scenes written by other means.
constexpr float RIGID_BODY_SMALLEST_SIZE = 0.0001f;
constexpr float RIGID_BODY_LARGEST_SIZE = 10000.0f;
constexpr float RIGID_BODY_SMALLEST_MASS = 0.0001f;
constexpr float RIGID_BODY_LARGEST_MASS = 10000.0f;

// The engine shape of a code sized by (x, y, z) with the given collision margin (a negative one
// becomes a fifth of the smallest size); null for a code outside the table. A box whose margin is
// above 1 % of its smallest half extent is the hull of its eight corners.
btCollisionShape* createCollisionShape(int32_t shape, const dvec3& size, double margin);
// An engine body of that mass at the rigid pose (rows the axes), owning the shape and a default
// motion state; kinematic without mass, never deactivated.
btRigidBody* makeRigidBody(float mass, const mat34& pose, btCollisionShape* shape, const RigidBodyMaterial& material);

class RigidBody : public Tool, public PhysObj {
public:
    // Shape code as `shape`; a static body is moved by the tool, a dynamic one by the engine.
    RigidBody(int32_t shape, bool isStatic, float mass, const Shared<Element>& element, const mat34& toolTransform,
              const mat34& toolPivot, const Material& toolMaterial);
    // Built from its record: the rigid-body defaults, then the record read in the default layout.
    explicit RigidBody(FileInput& in);
    // Children first, then it leaves the tree and its exclusions and engine body go, unrecorded.
    ~RigidBody() override;

    // ---- tool operations (RigidBody.cpp) ------------------------------------------------------
    int32_t type() const override;
    // A rigid body of the same shape and physical properties at the new placement, not simulated
    // yet, its start placement not taken; it takes the exclusions its original had with the tools
    // copied along.
    Tool* clone(bool select, const mat34& newTransform, const mat34& newPivot) override;
    bool isGroup() const override;
    bool hasObjectShader() const override;
    // A stored start pivot takes the same change as the pivot (recorded), then the base.
    void setParentWithPivot(Tool* P, const mat34& newPivot) override;
    // Recorded as added to the physics world; the body is rebuilt under its new parent.
    void setParent(Tool* P) override;
    // Unless the world keeps them, its exclusions go (recorded); its engine body is removed
    // (recorded); then the base.
    Tool* detachFromParent() override;
    // While simulated: the pose the engine gives (world).
    mat34 worldMatrix() const override;
    mat34 pivotWorldMatrix() const override;
    mat34 displayMatrix(const mat34& W0) const override;
    bool isPhysicsActive() const override;

    // Puts the body back where the simulation started: the engine body goes, transform and pivot
    // come from the start ones.
    void restoreStartTransform();
    // Zeroes the engine body's velocities; nothing without one.
    void resetVelocities();

    // ---- the engine body (RigidBodyEngine.cpp) ------------------------------------------------
    bool isActive() const override;
    // The engine body from the tool's world placement; nothing but one warning while that
    // placement is singular or not finite, or while the engine cannot simulate the body's sizes,
    // mass or material (the body is made once they are sound).
    void create() override;
    // The drag goes, the tool keeps its last pose in its pivot, the engine body goes.
    void removeFromWorld() override;
    // Joins the step's bodies; while running, makes the engine body when there is none.
    void prepareStep() override;
    // Static: the engine takes the tool's pose. Dynamic: the tool takes the engine's.
    void afterStep() override;
    // A new engine body in place of the one there is, after a property change or a move in the
    // tree: it keeps the pose, velocities and exclusion pairs. Nothing without a body.
    void rebuildBody();
    // Leaves the cloth colliders and frees the engine body, waking the others when asked.
    void releaseBody(bool wake);
    // The tool's pivot takes the engine's pose, relative to the live parent or the stored frame.
    void followBody(bool useLiveParent);

    // The mouse drag of a simulated dynamic body: it starts at the picked point (the translation of
    // `at`, in the world), follows the pointer, and ends. Nothing for a static body, a tool that is
    // no rigid body or one without engine body; ending a drag that never began does nothing.
    static void beginDrag(Tool* body, const mat34& at);
    static void updateDragPivot(Tool* body, const mat34& at);
    static void endDrag();

    // ---- shapes (RigidBodyShapes.cpp) ---------------------------------------------------------
    // A box whose radius rounds it: above 0.001 and above a fiftieth of its smallest half extent.
    bool isRoundedBox() const;
    // (x, y, z, r) as drawn and bounded: the radius added to the sizes the shape rounds.
    vec4 effectiveDimensions() const;
    // (x, y, z, r) at the body's scale as the engine shape takes them.
    vec4 shapeDimensions() const;
    // Whether the shape reads dimension axis (0 x .. 2 z): a sphere only x, a capsule, cylinder
    // or cone x and y.
    bool usesDimension(int axis) const;
    // Why the engine cannot simulate the body at that world scale, or null: a size the shape reads
    // below the smallest or (scaled) above the largest, a radius beyond the largest, the mass of a
    // dynamic body not finite or above the largest, a material value that is not finite.
    const char* unsoundForEngine(double worldScale) const;
    Box boundingBox(bool wholeGroup = false) override;

    // ---- drawing (RigidBodyRender.cpp) -------------------------------------------------------
    // None for the overlay of added and emissive materials, which leaves the body out.
    Shader* selectShader(Element* carried, const TRenderState& pass) override;
    void render(Element* carried, const TRenderState& pass, const mat34& A, const mat34& B,
                const InstanceIds& ids) override;

    // ---- property setters (RigidBodySetters.cpp) ---------------------------------------------
    // Each makes one undo step ("RB ..."), merged with the next one of the same property of the same
    // body, rebuilds the engine body, and answers false, recording nothing, for the value it has.
    bool setMass(float value);
    bool setRestitution(float value);
    bool setFriction(float value);
    bool setRollingFriction(float value);
    bool setLinearDamping(float value);
    bool setAngularDamping(float value);
    bool setDynamic(bool dynamic);
    bool setDimensions(const vec3& newDimensions, float newRadius);
    // Makes the current placement the start placement (recorded); nothing while the start has
    // never been taken.
    void saveStartTransform();

    // ---- the record (RigidBodyRecord.cpp) ----------------------------------------------------
    int32_t streamSize() override;
    void writeBody(std::ostream& out, const ElementIndexMap& elements) override;
    void read(FileInput& in, int32_t payloadSize) override;

    // The five material values, and the one of a property index (0 restitution .. 4 angular damping).
    RigidBodyMaterial engineMaterial() const;
    float& materialValue(int property);

    int32_t isStatic = 0; // 1: moved by the tool
    int32_t shape = ShapeBox;
    bool affectsCloth = false;
    vec3 dimensions = vec3(0.5f, 0.5f, 0.5f);
    float radius = 0.0f;
    // The uniform scale of the tool's world matrix at the last body build (the cube root of the
    // absolute value of its determinant); the body's size in the world is its dimensions times it.
    double scale = 1.0;
    float mass = 1.0f;
    float restitution = 0.0f;
    float friction = 0.9f;
    float rollingFriction = 0.0001f;
    float linearDamping = 0.1f;
    float angularDamping = 0.1f;
    // Owned through the physics world; null while the body is not simulated.
    btRigidBody* body = nullptr;

private:
    void readShape(FileInput& in);
    // The world matrix and scale of a build, false (with one warning) while they are not regular
    // or the engine cannot simulate the body at that scale.
    bool takeWorldPlacement();
    btRigidBody* makeEngineBody(const mat34& pose) const;
    // Warned once about a singular placement, until it is regular again.
    bool singularWarned = false;
    // Warned once about values the engine cannot take, until they are sound again.
    bool unsoundWarned = false;
};

// The panel's edit of some of the four sizes (mask bytes x, y, z, radius): the components whose
// byte is 0 keep the body's values, unless all four are 1. False when the mask is empty or nothing
// changes; otherwise as setDimensions.
bool setRigidBodyDimensionsMasked(RigidBody* body, const vec3& dimensions, float radius,
                                  const std::array<uint8_t, 4>& mask);

} // namespace tav
