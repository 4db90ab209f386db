// The ring gear: 2 steps per tooth around the z axis, six points per step (bore, root and tip
// radius on the upper face, then the same on the lower face), a gap on even steps and a tooth on
// odd ones.

#include "Math/Matrix2.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitiveParts.h"
#include "Scene/Elements/Mesh/Primitives/MeshPrimitives.h"

#include <cmath>
#include <memory>

namespace tav {

using namespace mesh_primitives;

namespace {

constexpr float RADIANS_PER_DEGREE = 0.017453292f;

// A point of the tooth section, (distance from the axis, height), tilted about (1, 0).
vec2 sectionPoint(const mat2& tilt, float r, float s)
{
    vec2 p;
    vec2TimesMat2(p, vec2(r - 1.0f, s), tilt);
    return vec2AddAssign(p, vec2(1.0f, 0.0f));
}

vec3 atAngle(const vec2& section, float angle)
{
    return vec3(section.x * std::cos(angle), section.x * std::sin(angle), section.y);
}

struct GearFace {
    int corners[4]; // offsets from the step's first point (m) or, from 6 on, the next step's (o)
    const char* marks;
    enum When { Always, ToothOnly, GapOnly } when;
};

// Offsets 0..5 name this step's points m..m+5, 6..11 the next step's o..o+5. "g" is filled per step:
// the root circle is sharp beside a gap and smooth beside a tooth.
constexpr int O = 6;
const GearFace GEAR_FACES[] = {
    {{0, O, O + 1, 1}, "10g0", GearFace::Always},                // upper ring
    {{4, O + 4, O + 3, 3}, "g010", GearFace::Always},            // lower ring
    {{3, O + 3, O, 0}, "0000", GearFace::Always},                // bore wall
    {{1, O + 1, O + 2, 2}, "0111", GearFace::ToothOnly},         // tooth top
    {{5, O + 5, O + 4, 4}, "1101", GearFace::ToothOnly},         // tooth bottom
    {{2, O + 2, O + 5, 5}, "1111", GearFace::ToothOnly},         // tooth tip
    {{1, 2, 5, 4}, "1111", GearFace::ToothOnly},                 // flank at this step
    {{O + 4, O + 5, O + 2, O + 1}, "1111", GearFace::ToothOnly}, // flank at the next step
    {{1, O + 1, O + 4, 4}, "1111", GearFace::GapOnly},           // root face
};

void addStepFaces(Mesh& mesh, int step, int steps)
{
    const bool gap = step % 2 == 0;
    const int m = 6 * step, o = 6 * ((step + 1) % steps);
    for (const GearFace& face : GEAR_FACES) {
        if ((face.when == GearFace::ToothOnly && gap) || (face.when == GearFace::GapOnly && !gap))
            continue;
        // The table's loops wind inward; each is added reversed, its sides keeping their marks:
        // side j of the reversed loop is side (2 - j) mod 4 of the table's.
        std::vector<int> corners(4);
        std::vector<bool> marks(4);
        for (int j = 0; j < 4; ++j) {
            const int offset = face.corners[3 - j];
            corners[size_t(j)] = offset < O ? m + offset : o + offset - O;
            const char mark = face.marks[(6 - j) % 4];
            marks[size_t(j)] = mark == '1' || (mark == 'g' && gap);
        }
        mesh.addFaceWithSharpEdges(corners, marks);
    }
}

} // namespace

Mesh* makeGearMesh(int teeth, float r0, float r1, float r2, float halfThickness, float bevelDegrees)
{
    const int steps = 2 * (teeth < 2 ? 2 : teeth);
    mat2 tilt;
    rotationMat2(tilt, -bevelDegrees * RADIANS_PER_DEGREE);
    const float e = halfThickness;
    const vec2 section[6] = {sectionPoint(tilt, r0, e),  sectionPoint(tilt, r1, e),  sectionPoint(tilt, r2, e),
                             sectionPoint(tilt, r0, -e), sectionPoint(tilt, r1, -e), sectionPoint(tilt, r2, -e)};
    const float quarterStep = float(2.0 * M_PI / steps) * 0.25f;
    auto mesh = std::make_unique<Mesh>(0);
    const std::vector<float> angles = accumulatedAngles(steps);
    for (int i = 0; i < steps; ++i) {
        const float theta = angles[size_t(i)];
        // The tip points lean a quarter step toward the tooth they belong to.
        const float tipTheta = theta + (i % 2 == 1 ? quarterStep : -quarterStep);
        for (int k = 0; k < 6; ++k)
            mesh->addVertex(atAngle(section[k], k % 3 == 2 ? tipTheta : theta));
    }
    for (int i = 0; i < steps; ++i)
        addStepFaces(*mesh, i, steps);
    mesh->changed(0);
    return mesh.release();
}

} // namespace tav
