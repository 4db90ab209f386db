#pragma once

// tav::SimCloth: a mesh simulated as cloth on the CPU (kind 17): the vertices are particles, the
// edges (and face diagonals and ring spans) distance constraints with rest lengths from a stored
// reference shape, and pinned vertices move with the object. Its record: the mesh record under the
// simulated cloth's tag, then the simulate switch, the distance constraints, the reference shape
// and the simulation parameters.
//
// Index of the sources:
//   SimCloth.cpp          - construction, copies, the switch, record, constraints, subdivision
//   SimClothSolver.cpp    - the frame step: forces, Verlet substeps, constraints, self-collision
//   SimClothColliders.cpp - collision with the rigid bodies of gClothColliders
//
// Pair keys hold 16 bits of each vertex index, so a mesh of more than CLOTH_MAX_VERTICES vertices
// builds no constraints and cannot be switched on; it draws and saves as a mesh.

#include "Scene/Elements/Mesh/Cloth/ClothConstraintMap.h"
#include "Scene/Elements/Mesh/Cloth/ClothHashGrid.h"
#include "Scene/Elements/Mesh/Mesh.h"

#include <unordered_set>
#include <vector>

namespace tav {

class RigidBody;

constexpr size_t CLOTH_MAX_VERTICES = 65536;

// A rigid body met by this frame's cloth box: M its placement in cloth coordinates, S its surface
// motion over the last update (a point of the body now at p moved by p times S).
struct ClothCollider {
    const RigidBody* body = nullptr;
    mat34f M;
    mat34f S;
};

class SimCloth : public Mesh {
public:
    // An empty mesh with every parameter at its initial value (the element factory then reads the
    // record).
    SimCloth() = default;
    // A copy of the mesh and its normalisation with every parameter at its initial value, its
    // reference shape the mesh's shape, and its constraints built from it.
    explicit SimCloth(const Mesh& mesh);
    // A copy starts outside the set of simulated cloth, whatever its switch says: only setSimulate
    // enters the set.
    SimCloth(const SimCloth& other) = default;
    SimCloth& operator=(const SimCloth& other) = default;
    // Leaves the set of simulated cloth.
    ~SimCloth() override;

    // The cloth elements whose simulation is switched on; its size is the count the interface shows.
    static std::unordered_set<SimCloth*>& simulated();
    // Stores the switch and enters or leaves the set; switching off asks for a refresh (the
    // restart of the simulation). A mesh too large for the pair keys stays off, with a message.
    void setSimulate(bool on);
    // Takes the frame the tool draws the cloth in: the last one becomes the previous one (the same when
    // a refresh is pending), then one simulation step with the physics time step.
    void followToolFrame(const mat34& frame) override;
    // One frame of the cloth (SimClothSolver.cpp), dt seconds; a negative dt takes the physics
    // time step times the cloth time factor. Nothing when the simulation is off, a stroke is
    // pending on the element or it was already stepped or touched in this frame.
    void simulate(double dt);

    int Type() const override;
    bool isMesh() const override;
    // A copy, switched on (and so in the set) when the source is.
    Element* clone() override;
    // Subdivides the current and the reference shape alike; rest lengths come from the subdivided
    // reference, pinned vertices take their current positions as reference, and the cloth starts
    // at rest.
    void updateGeometry(int mode) override;
    // A new plain mesh of the current shape, owned by the caller.
    Mesh* toMesh() override;
    uint32_t chunkTag() const override;
    int32_t recordSize() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
    // Reads each part from the file version that introduced it; others keep their defaults.
    // Constraints naming vertices the mesh does not have are dropped; values the solver cannot take
    // are repaired with a warning (repairReference, readParameters). The cloth starts at rest: the
    // previous positions are the loaded ones.
    void load(FileInput& in) override;

    // The reference shape becomes the current one: one position per vertex.
    void resetReferenceFromPositions();
    // Unless the set is current (constraints exist and there is one previous position per vertex):
    // the rest volume is measured, the previous positions become the current ones and the
    // constraints are rebuilt, with the current distances as rest lengths: every edge; with
    // faceConstraints the pairs across each face; with ringConstraints the pairs across each
    // vertex's one ring.
    void buildConstraints();
    // The hash grid's origin and cell size, the self-collision distance (the longest reference
    // edge) and the self-collision exclusions. Needs one reference position per vertex.
    void updateCollisionParameters();
    // Pairs that never separate: pinned with pinned, and those whose reference positions lie within
    // factor times the self-collision distance (found through a grid, not a table of all pairs).
    void buildSelfCollisionExclusions(float factor);
    bool excludedPair(int a, int b) const;
    // Whether the attach rule holds the vertex to the object.
    bool isPinned(size_t vertex) const;

    // ---- parameters, in the order the panel lists them --------------------------------------
    float substepLength = 1.0f / 360.0f; // seconds per substep
    float totalMass = 1.0f;              // shared equally by the vertices
    float compliance = 0.0001f;
    float damping = 0.01f;
    int32_t maxSubsteps = 10;
    double restVolume = 0.0;    // six times the enclosed volume at rest; 0 takes the next measured one
    double currentVolume = 0.0; // the same for the current shape
    bool gravityOn = true;
    bool windOn = false;
    bool pressureOn = false;
    bool windDirectionJitterOn = true;
    bool windJitterOn = true;
    uint8_t selfCollision = 0; // 0 none, 1 single step, 2 multi step
    uint8_t attachMask = 1;    // vertices held in place: bit 0 red, bit 1 sharp, bit 2 border
    bool collidersOn = true;
    bool faceConstraints = true;
    bool ringConstraints = true;
    float pressure = 1.0f; // internal pressure multiplier
    float thickness = 0.01f;
    vec3 gravityDirection = vec3(0.0f, -1.0f, 0.0f);
    float gravity = 10.0f;
    vec3 windDirection = vec3(1.0f, 0.0f, 0.0f);
    float wind = 5.0f;
    vec2 windJitter = vec2(0.1f, 1.0f);          // magnitude jitter: amplitude, frequency
    vec2 windDirectionJitter = vec2(0.1f, 1.0f); // direction jitter: amplitude, frequency

    // Every vertex and its previous position back on its reference position (vertices beyond the
    // reference keep theirs); the buffers are marked for upload.
    void resetSimulation();

    bool simulateOn = false;    // the "Simulate" switch; only setSimulate changes it
    bool refreshPending = true; // the next simulation update does its full refresh first

    // ---- solver state -----------------------------------------------------------------------
    // Rest length by vertex pair: the two indices as 16-bit halves, the smaller in the low half.
    ClothConstraintMap constraints;
    // The rest shape, one position per vertex.
    std::vector<vec3> referencePositions;
    // The positions of the previous step, one per vertex.
    std::vector<vec3> previousPositions;
    // The tool's display matrix of this frame and of the last one; a refresh forgets the motion.
    mat34 matrix;
    mat34 previousMatrix;
    // The inverse of this frame's element-to-world transform and its uniform scale.
    mat34 inverseElementToWorld;
    float colliderScale = 1.0f;
    int64_t updateInterval = 1; // pressure and buffer refresh only every this many frames
    // Hash grid: origin, largest bounds side, cell size, self-collision distance and its square.
    vec3 gridOrigin;
    float gridExtent = 0.0f;
    float cellSize = 0.0f;
    float selfCollisionDistance = 0.0f;
    float selfCollisionDistance2 = 0.0f;
    // The vertices by cell, rebuilt on the frames that collide the cloth with itself.
    ClothHashGrid grid;
    // Pinned vertices (at the last parameter update), and for each vertex i the sorted vertices
    // j > i whose reference positions lie close to it: excludedCloseFirst[i] ..
    // excludedCloseFirst[i + 1] in excludedClosePartners.
    std::vector<uint8_t> excludedPinned;
    std::vector<uint32_t> excludedCloseFirst;
    std::vector<int32_t> excludedClosePartners;
    std::vector<float> facePressure;
    std::vector<vec3> forces;

    // ---- the frame's working state (SimClothSolver.cpp) ------------------------------------
    // A constraint as the frame relaxes it: its ends, its rest length and the share of the
    // correction each end takes (1 each, 2 for the free end of a pinned pair, 0 for a pinned end).
    struct Link {
        uint32_t a, b;
        float rest;
        float shareA, shareB;
    };
    // The vertex positions while a frame steps them, the pins of the frame, and the constraints
    // without their pairs of pinned vertices, in the map's order.
    std::vector<vec3> particles;
    std::vector<uint8_t> pinnedNow;
    std::vector<Link> links;

    // ---- solver steps (SimClothSolver.cpp, SimClothColliders.cpp) -------------------------------
    // Takes the positions, pins and constraints into the working state, and gives the positions back.
    void beginFrameState();
    void endFrameState();
    // Moves the link's ends by their shares of d (1 - rest / |d|) times compliantShare, which is
    // 1 / (alpha + 2) for the compliance term alpha; d runs from a to b.
    void solveDistance(const Link& link, float compliantShare);
    // Every link once, in order, with the compliance term alpha.
    void solveConstraints(float alpha);
    void buildSpatialHash();
    void solveSelfCollisions();
    void separatePair(int a, int b);
    // The bodies of gClothColliders whose box, carried into cloth coordinates, overlaps the cloth box.
    std::vector<ClothCollider> overlappingColliders() const;
    void collideRigidBody(const ClothCollider& collider);
    void collideBox(const ClothCollider& c, const vec3& halfExtents, bool withFriction, float friction);
    void collideSphere(const ClothCollider& c, float radius, bool withFriction, float friction);
    void collideCapsule(const ClothCollider& c, float halfLength, float radius);
    void collideTaperedCapsule(const ClothCollider& c, float halfLength, float radiusTop, float radiusBottom);

private:
    // Each parameter the record holds, one that is no finite number keeping its value and one out
    // of the panel's range brought into it, with a warning each.
    void readParameters(FileInput& in);
    // A reference shape with a position not finite or too far out for the solver's arithmetic
    // becomes the loaded shape; a rest length likewise becomes its pair's reference distance; with
    // a warning each.
    void repairReference();
    void dropConstraintsOfMissingVertices();
    // Keeps an existing pair's rest length; a pair of one vertex adds nothing.
    void addConstraint(int a, int b);
    // Gravity, wind and pressure into the force accumulator (only the first substep uses it).
    void accumulateForces(bool pressureStep, bool windActive, const vec3& windDisplacement, const vec3& windDirection,
                          float h, int substeps);
    void updateBounds();
};

} // namespace tav
