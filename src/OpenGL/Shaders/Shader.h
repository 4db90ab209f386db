#pragma once

#include "Math/Vector.h"
#include "OpenGL/Device/GL.h"
#include "OpenGL/Device/GLAtom.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace tav {

// A GLSL program built from one text holding both stages (format: ShaderStages.h), compiled and
// linked on first use. `CURRENT`/`CURRENT_ID` cache the program in use so that enabling it again
// costs no GL call; code that unbinds programs calls useProgram(0), which resets both.
//
// Uniform convention: drawing code always sets uniforms on `CURRENT` through `setUniform`, which
// takes the location from the program's cache: while `queryLocations` is set, and for a name the
// cache has never seen, it asks GL and stores the answer (-1 included); a location below 0 sends
// nothing, so a uniform a variant lacks is skipped silently.
//
// A program that fails to compile is tried again at every enable, but logs its errors once; with
// `lineOrigins` set, the logged GL messages name source files and lines instead of stage lines.
class Shader : public GLAtom {
public:
    // Per-stage logs of the checked compile, keyed by ErrorStage.
    enum ErrorStage : int { VertexStage = 0, FragmentStage = 1, LinkStage = 2 };
    using ErrorMap = std::unordered_map<int, std::string>;

    explicit Shader(std::string vertDefs = std::string(), std::string fragDefs = std::string());
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;
    ~Shader() override;

    // compile(true).
    bool compile() override;
    // Makes the program current; true at once, without a GL call, when it already is. A program
    // that does not compile leaves the current one in place and answers false.
    bool enable() override;
    // Stops the location queries; the program stays in use.
    void disable() override;

    // The checked compile: `errors` is cleared, then holds each compiled stage's log (empty when
    // it compiled) and, after a link attempt, the link log under LinkStage.
    virtual bool compile(ErrorMap& errors);
    // With `verbose`, a failure is logged as "ERROR Shader::compile " and the GL info log.
    virtual bool compile(bool verbose);

    // The cached location of a uniform; a new name is entered with -1. The reference stays valid
    // for the life of the program.
    int& uniformSlot(const std::string& uniform);

    // The location of a uniform of the current program by the convention above; -1 without one.
    static int location(const std::string& uniform);
    static void setUniform(const std::string& uniform, int value);
    static void setUniform(const std::string& uniform, float value);
    static void setUniform(const std::string& uniform, const vec2& value);
    static void setUniform(const std::string& uniform, const vec3& value);
    static void setUniform(const std::string& uniform, const vec4& value);
    static void setUniform(const std::string& uniform, int x, int y);
    // Four ints of an ivec4.
    static void setUniformIVec4(const std::string& uniform, const int32_t* values);
    // Two floats of a vec2, sent as they are (bit patterns survive).
    static void setUniformVec2(const std::string& uniform, const float* values);
    // Sixteen floats, sent untransposed.
    static void setUniformMatrix4(const std::string& uniform, const float* values);
    // Nine floats per matrix, sent untransposed.
    static void setUniformMatrix3(const std::string& uniform, const float* values, int count = 1);
    // Twelve floats per mat4x3 (the 3x3 part, then the translation), sent untransposed.
    static void setUniformMatrix4x3(const std::string& uniform, const float* values, int count = 1);
    // An array of `count` vec3, three floats each.
    static void setUniformVec3Array(const std::string& uniform, const float* values, int count);
    // An array of `count` vec2, two floats each.
    static void setUniformVec2Array(const std::string& uniform, const float* values, int count);
    // An array of `count` vec4, four floats each.
    static void setUniformVec4Array(const std::string& uniform, const float* values, int count);

    std::unordered_map<std::string, int> uniformLocations;
    std::string name; // prefix of diagnostic texts
    std::string text;
    std::string vertDefs;
    std::string fragDefs;
    std::vector<GLuint> shaderIds; // stage objects of the last attempt, vertex first
    GLuint ID = 0;
    bool compiled = false;
    bool queryLocations = true;
    // Where each line of `text` came from ("Mesh/fMeshRender.glsl:12"), for the failure log.
    std::vector<std::string> lineOrigins;
    bool failureLogged = false;

    static int COUNT;
    static Shader* CURRENT;
    static GLuint CURRENT_ID;

private:
    bool attempt(ErrorMap* errors, bool verbose);
    std::vector<std::string> missingIncludes[2]; // of the stages being compiled
    void deleteGLObjects();
    bool compileStages(ErrorMap* errors, bool verbose);
    bool compileStage(int stage, ErrorMap* errors, bool verbose);
    bool link(ErrorMap* errors, bool verbose);
    void reportFailure(const std::string& what, const std::string& log, int stage);
};

// Makes the GL program current by its name, keeping the cache above in step: CURRENT_ID becomes
// the name and CURRENT is forgotten unless it is that program. True when the name is not 0.
bool useProgram(GLuint id);

} // namespace tav
