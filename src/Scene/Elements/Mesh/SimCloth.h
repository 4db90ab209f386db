#pragma once

// tav::SimCloth: a mesh simulated as cloth on the CPU (kind 17). So far its record: the mesh
// record under the simulated cloth's tag, then the simulate switch, the distance constraints,
// the reference shape and the simulation parameters.

#include "Scene/Elements/Mesh/Mesh.h"

#include <deque>
#include <unordered_map>

namespace tav {

class SimCloth : public Mesh {
public:
    int Type() const override;
    bool isMesh() const override;
    Element* clone() override;
    uint32_t chunkTag() const override;
    int32_t recordSize() const override;
    void save(std::ostream& out, const ElementIndexMap& elements) const override;
    // Reads each part from the file version that introduced it; others keep their defaults.
    // Constraints naming vertices the mesh does not have are dropped.
    void load(FileInput& in) override;

    bool simulate = false;
    // Rest length by vertex pair: the two indices as 16-bit halves, the smaller in the low half.
    std::unordered_map<uint32_t, float> constraints;
    // The rest shape, one position per vertex.
    std::deque<vec3> referencePositions;
    float substepLength = 1.0f / 360.0f;
    float mass = 1.0f;
    float compliance = 0.0001f;
    float damping = 0.01f;
    float pressureMultiplier = 1.0f;
    double restVolume = 0.0;
    vec3 gravityDirection = vec3(0.0f, -1.0f, 0.0f);
    float gravityMagnitude = 10.0f;
    vec3 windDirection = vec3(1.0f, 0.0f, 0.0f);
    float windMagnitude = 5.0f;
    bool gravityOn = true;
    bool windOn = false;
    bool pressureOn = false;
    bool magnitudeJitterOn = true;
    bool directionJitterOn = true;
    vec2 magnitudeJitter = vec2(0.1f, 1.0f); // amplitude, frequency
    vec2 directionJitter = vec2(0.1f, 1.0f);
    uint8_t selfCollision = 0; // 0 none, 1 single step, 2 multi step
    bool colliders = true;
    float thickness = 0.01f;

private:
    void readParameters(FileInput& in);
    void dropConstraintsOfMissingVertices();
};

} // namespace tav
