#pragma once

// tav::SimCloth: a mesh simulated as cloth on the CPU (kind 17): its simulation parameters, its
// constraint set, its construction from a mesh and its record (the mesh record under the simulated
// cloth's tag, then the simulate switch, the distance constraints, the reference shape and the
// simulation parameters).

#include "Scene/Elements/Mesh/Mesh.h"

#include <deque>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace tav {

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
    // restart of the simulation).
    void setSimulate(bool on);
    // Takes the frame the tool draws the cloth in: the last one becomes the previous one (the same when
    // a refresh is pending), then one simulation step with the physics time step.
    void followToolFrame(const mat34& frame) override;
    // The bookkeeping of one cloth update (a negative step takes the physics time step): nothing when
    // the simulation is off or the cloth was already updated in this frame; an update takes the
    // pending refresh. Moving the vertices is the cloth solver's part of the update.
    void simulateStep(double timeStep);

    int Type() const override;
    bool isMesh() const override;
    Element* clone() override;
    // A new plain mesh of the current shape, owned by the caller.
    Mesh* toMesh() override;
    uint32_t chunkTag() const override;
    int32_t recordSize() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
    // Reads each part from the file version that introduced it; others keep their defaults.
    // Constraints naming vertices the mesh does not have are dropped.
    void load(FileInput& in) override;

    // The reference shape becomes the current one: one position per vertex.
    void resetReferenceFromPositions();
    // Unless the set is current (constraints exist and there is one previous position per vertex):
    // the rest volume is measured, the previous positions become the current ones and the
    // constraints are rebuilt, with the current distances as rest lengths: every edge; with
    // faceConstraints the pairs across each face; with ringConstraints the pairs across each
    // vertex's one ring.
    void buildConstraints();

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

    bool simulate = false;
    bool refreshPending = true; // the next simulation update does its full refresh first

    // ---- solver state -----------------------------------------------------------------------
    // Rest length by vertex pair: the two indices as 16-bit halves, the smaller in the low half.
    std::unordered_map<uint32_t, float> constraints;
    // The rest shape, one position per vertex.
    std::deque<vec3> referencePositions;
    // The positions of the previous step, one per vertex.
    std::deque<vec3> previousPositions;
    // The tool's display matrix of this frame and of the last one; a refresh forgets the motion.
    mat34 matrix;
    mat34 previousMatrix;
    int64_t updatedFrame = -1; // the frame of the last update

private:
    void readParameters(FileInput& in);
    void dropConstraintsOfMissingVertices();
    // The pairs (v[i], v[min(c/2 + i, c - 1)]) for i below c/2 rounded up, c the list's length.
    void addOppositePairs(const std::vector<int>& vertices);
    // Keeps an existing pair's rest length; a pair of one vertex adds nothing.
    void addConstraint(int a, int b);
};

} // namespace tav
