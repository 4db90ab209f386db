/*
 * Draws points, segments and circles without vertex buffers: each matrix form enables its program,
 * sends the uniforms and issues a draw of a given mode and vertex count. The other forms place the
 * shape with a matrix, multiply that in front of projectionView and hand the product to the matrix
 * form. The program has to be enabled first, because the uniform calls name no program.
 */
#include "OpenGL/Passes/OverlayDrawing.h"

#include "Assert.h"
#include "Math/DirectionFrames.h"
#include "Math/Rotation.h"
#include "OpenGL/Device/GL.h"
#include "OpenGL/Passes/FullScreenQuad.h"
#include "OpenGL/Shaders/Shader.h"
#include "OpenGL/Shaders/ShaderManager.h"

#include <cmath>
#include <string>

namespace tav {

namespace {

// Uniform names, made once: the hints draw every frame.
const std::string OVERLAY_MATRIX = "ProjectionModelViewMatrix", OVERLAY_COLOUR = "color";
const std::string CIRCLE_DELTA_ANGLE = "delta_angle", POINT_POSITION = "Position", POINT_SIZE = "size";

constexpr double TWO_PI = 6.283185307179586;

void sendMatrixAndColour(const Matrix4f& matrix, const ColourBytes& colour)
{
    Shader::setUniformMatrix4(OVERLAY_MATRIX, matrix.data());
    Shader::setUniform(OVERLAY_COLOUR, colourFromBytes(colour));
}

} // namespace

void drawCircleLines(const Matrix4f& matrix, const ColourBytes& colour, int segments, bool dots)
{
    TAV_ASSERT(ShaderManager::instance().ShaderDrawCircle->enable());
    sendMatrixAndColour(matrix, colour);
    // For 64 segments the step is about 0.098 radians. The line loop joins the last vertex to the
    // first by itself, so no closing vertex is counted.
    Shader::setUniform(CIRCLE_DELTA_ANGLE, float(TWO_PI / double(segments)));
    drawGeneratedVertices(dots ? GL_POINTS : GL_LINE_LOOP, segments);
}

Matrix4f circleMatrix(float radius, const vec3& axis, const vec3& centre, const Matrix4f& projectionView)
{
    // The basis is worked out in double and narrowed to float only once it is scaled.
    const dmat3 basis = scaledMatrix(basisFromAxis(dvec3(axis)), double(radius));
    return multiplyAffineMat4(toMat34(toMat3(basis), centre), projectionView);
}

void drawCircle(float radius, const vec3& axis, const vec3& centre, const Matrix4f& projectionView,
                const ColourBytes& colour, int segments, bool dots)
{
    drawCircleLines(circleMatrix(radius, axis, centre, projectionView), colour, segments, dots);
}

void drawPoint(const Matrix4f& projectionView, const vec3& position, const ColourBytes& colour, float size)
{
    // drawPointMatrix reads only the last row of the product, which depends on the position and
    // projectionView but not on the 3x3 part.
    drawPointMatrix(multiplyAffineMat4(toMat34(mat3(), position), projectionView), colour, size);
}

void drawPointMatrix(const Matrix4f& matrix, const ColourBytes& colour, float size)
{
    // Without this state GL ignores the size the vertex program writes and uses the fixed point
    // size.
    glEnable(GL_PROGRAM_POINT_SIZE);
    TAV_ASSERT(ShaderManager::instance().ShaderPoint->enable());
    // Elements 12 to 15 are the last row, the image of the origin. A row of (2, 4, 6, 2) gives the
    // position (1, 2, 3); the test on w also keeps the division away from zero.
    const float w = matrix[15];
    if (w > 0.0f) {
        Shader::setUniform(POINT_POSITION, vec3(matrix[12], matrix[13], matrix[14]) / w);
        Shader::setUniform(POINT_SIZE, size);
        Shader::setUniform(OVERLAY_COLOUR, colourFromBytes(colour));
        drawGeneratedVertices(GL_POINTS, 1);
    }
    glDisable(GL_PROGRAM_POINT_SIZE);
}

void drawSegment(const vec3& start, const vec3& end, const Matrix4f& projectionView, const ColourBytes& colour)
{
    // The program puts vertex i at (i, 0, 0): of the 3x3 part only the image of x, end - start,
    // matters.
    mat3 toEnd;
    toEnd.setAxis(0, end - start);
    drawSegmentMatrix(multiplyAffineMat4(toMat34(toEnd, start), projectionView), colour);
}

void drawSegmentMatrix(const Matrix4f& matrix, const ColourBytes& colour)
{
    TAV_ASSERT(ShaderManager::instance().ShaderDrawSegment->enable());
    sendMatrixAndColour(matrix, colour);
    drawGeneratedVertices(GL_LINES, 2);
}

mat3 vectorOntoMatrix(const vec3& from, const vec3& to)
{
    mat3 stretch;
    // A zero vector has no direction and would make the ratio below divide by zero, so the stretch
    // is left as it is.
    if (!isZeroDirection(from)) {
        const float s = std::sqrt(dot(to, to) / dot(from, from));
        const vec3 f = normalizedVec3f(from);
        // Adds (s - 1) times the outer product of f with itself, which scales by s along f and
        // leaves perpendicular directions alone. For from (2, 0, 0) and to (0, 6, 0), s is 3: from
        // becomes (6, 0, 0), and the rotation then takes it to (0, 6, 0).
        for (int k = 0; k < 3; ++k)
            stretch.setAxis(k, stretch.axis(k) + (s - 1.0f) * f[k] * f);
    }
    vec3 fromDirection = from, toDirection = to;
    return multiplyMatrix3f(stretch, basisFromTwoDirections(fromDirection, toDirection));
}

void drawLinePrimitive() { drawGeneratedVertices(GL_LINES, 2); }

} // namespace tav
