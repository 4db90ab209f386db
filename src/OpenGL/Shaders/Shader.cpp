/*
 * Turns a program text into a linked GL program and tracks which program is in use. enable
 * compiles on demand through attempt, which splits the text into stages, compiles and attaches
 * them, links, and reports failures; it then makes the shader CURRENT. The uniform setters look up
 * their locations in CURRENT, so a shader has to be enabled before its uniforms are set. CURRENT
 * and CURRENT_ID are static state that must agree with GL, so programs are switched through enable
 * or useProgram and not by a bare glUseProgram.
 */
#include "OpenGL/Shaders/Shader.h"

#include "Assert.h"
#include "Communicate.h"
#include "OpenGL/Device/DebugTrace.h"
#include "OpenGL/Shaders/ShaderStages.h"

#include <utility>

namespace tav {

// Number of live Shader objects, raised in the constructor and lowered in the destructor.
int Shader::COUNT = 0;
// The shader whose uniforms the setters address. It is null while a program bound by useProgram
// belongs to no known shader, and the setters then do nothing.
Shader* Shader::CURRENT = nullptr;
// The id last handed to glUseProgram by enable or useProgram; 0 means no program.
GLuint Shader::CURRENT_ID = 0;

namespace {

// The info log of a stage or program object, read with that kind's two queries.
std::string infoLog(GLuint object, PFNGLGETSHADERIVPROC getLength, PFNGLGETSHADERINFOLOGPROC getLog)
{
    // GL's length includes the terminating null, and is 0 when there is no log. Returning through
    // c_str() cuts the string at that null, so callers can append to it.
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(length > 0 ? length : 0), '\0');
    if (length > 0)
        getLog(object, length, nullptr, log.data());
    return log.c_str();
}

std::string shaderInfoLog(GLuint shader) { return infoLog(shader, glGetShaderiv, glGetShaderInfoLog); }

std::string programInfoLog(GLuint program) { return infoLog(program, glGetProgramiv, glGetProgramInfoLog); }

// Only creates the object and hands over the source; compileStage compiles it. GL copies the text
// during glShaderSource, so `source` need not outlive the call.
GLuint createStage(GLenum stage, const std::string& source)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    return shader;
}

// GL can hold several error flags at once and returns one per call, hence the loop.
void drainGLErrors()
{
    while (glGetError() != GL_NO_ERROR) {}
}

} // namespace

Shader::Shader(std::string vertDefs, std::string fragDefs)
    : vertDefs(std::move(vertDefs)), fragDefs(std::move(fragDefs))
{
    ++COUNT;
}

Shader::~Shader()
{
    if (CURRENT == this)
        CURRENT = nullptr;
    deleteGLObjects();
    --COUNT;
}

bool Shader::compile() { return compile(true); }

// A shader that is already bound returns at once, without a GL call. The test for 0 keeps an
// uncompiled shader, whose ID is 0, from passing as bound when no program is. A failed compile
// leaves the previous program in use.
bool Shader::enable()
{
    if (CURRENT_ID != 0 && CURRENT_ID == ID)
        return true;
    if (!compile())
        return false;
    if (CURRENT)
        CURRENT->queryLocations = false;
    CURRENT = this;
    CURRENT_ID = ID;
    glUseProgram(ID);
    return CURRENT_ID != 0;
}

void Shader::disable() { queryLocations = false; }

// Reports through the map alone, with nothing traced or logged. The map stays empty if the shader
// was compiled already; after a failed stage it has no LinkStage entry, because linking was not
// tried.
bool Shader::compile(ErrorMap& errors)
{
    errors.clear();
    return attempt(&errors, false);
}

bool Shader::compile(bool verbose) { return attempt(nullptr, verbose); }

// Adds the name with -1, GL's value for an absent uniform, or returns the existing slot unchanged.
int& Shader::uniformSlot(const std::string& uniform) { return uniformLocations.try_emplace(uniform, -1).first->second; }

// A location is asked of GL once and then served from CURRENT's cache, including -1 for a name the
// program does not have. While queryLocations is set, each call asks again and refreshes the slot.
int Shader::location(const std::string& uniform)
{
    if (!CURRENT)
        return -1;
    const auto cached = CURRENT->uniformLocations.find(uniform);
    if (cached != CURRENT->uniformLocations.end() && !CURRENT->queryLocations)
        return cached->second;
    int& slot = cached != CURRENT->uniformLocations.end() ? cached->second : CURRENT->uniformSlot(uniform);
    slot = glGetUniformLocation(CURRENT_ID, uniform.c_str());
    return slot;
}

// Like all the setters, skips a location of -1, so setting a uniform that the GLSL compiler
// removed is harmless. Samplers take this integer form too, with the texture unit as value.
void Shader::setUniform(const std::string& uniform, int value)
{
    const int at = location(uniform);
    if (at >= 0)
        glUniform1i(at, value);
}

void Shader::setUniform(const std::string& uniform, float value)
{
    const int at = location(uniform);
    if (at >= 0)
        glUniform1f(at, value);
}

void Shader::setUniform(const std::string& uniform, const vec2& value)
{
    const int at = location(uniform);
    if (at >= 0)
        glUniform2f(at, value.x, value.y);
}

void Shader::setUniform(const std::string& uniform, const vec3& value)
{
    const int at = location(uniform);
    if (at >= 0)
        glUniform3f(at, value.x, value.y, value.z);
}

void Shader::setUniform(const std::string& uniform, const vec4& value)
{
    const int at = location(uniform);
    if (at >= 0)
        glUniform4f(at, value.x, value.y, value.z, value.w);
}

void Shader::setUniform(const std::string& uniform, int x, int y)
{
    const int at = location(uniform);
    if (at >= 0)
        glUniform2i(at, x, y);
}

// GL_FALSE means no transposition: the 16 floats are read column by column.
void Shader::setUniformMatrix4(const std::string& uniform, const float* values)
{
    const int at = location(uniform);
    if (at >= 0)
        glUniformMatrix4fv(at, 1, GL_FALSE, values);
}

void Shader::setUniformIVec4(const std::string& uniform, const int32_t* values)
{
    const int at = location(uniform);
    if (at >= 0)
        glUniform4iv(at, 1, values);
}

void Shader::setUniformVec2(const std::string& uniform, const float* values)
{
    const int at = location(uniform);
    if (at >= 0)
        glUniform2fv(at, 1, values);
}

// `values` must hold 9 floats for each of `count` matrices, column by column.
void Shader::setUniformMatrix3(const std::string& uniform, const float* values, int count)
{
    const int at = location(uniform);
    if (at >= 0)
        glUniformMatrix3fv(at, count, GL_FALSE, values);
}

// Four columns of three rows, so 12 floats for each of `count` matrices.
void Shader::setUniformMatrix4x3(const std::string& uniform, const float* values, int count)
{
    const int at = location(uniform);
    if (at >= 0)
        glUniformMatrix4x3fv(at, count, GL_FALSE, values);
}

// For the array setters `count` is the number of vectors, not floats: here 3 * count floats are
// read.
void Shader::setUniformVec3Array(const std::string& uniform, const float* values, int count)
{
    const int at = location(uniform);
    if (at >= 0)
        glUniform3fv(at, count, values);
}

void Shader::setUniformVec2Array(const std::string& uniform, const float* values, int count)
{
    const int at = location(uniform);
    if (at >= 0)
        glUniform2fv(at, count, values);
}

void Shader::setUniformVec4Array(const std::string& uniform, const float* values, int count)
{
    const int at = location(uniform);
    if (at >= 0)
        glUniform4fv(at, count, values);
}

// Errors left by earlier GL calls are drained first, because link treats a pending error as its
// own failure. failureLogged is set only at the end, so when both stages fail in the first verbose
// attempt, both are logged.
bool Shader::attempt(ErrorMap* errors, bool verbose)
{
    if (compiled)
        return true;
    TAV_ASSERT(!text.empty());
    drainGLErrors();
    deleteGLObjects();
    ID = glCreateProgram();
    TAV_ASSERT(ID);
    const bool ok = compileStages(errors, verbose) && link(errors, verbose);
    if (!ok && verbose)
        failureLogged = true;
    return ok;
}

// Program and stage objects of an earlier attempt, stages last first.
void Shader::deleteGLObjects()
{
    // A stage still attached is only marked for deletion by GL and goes away with the program
    // deleted below.
    for (auto it = shaderIds.rbegin(); it != shaderIds.rend(); ++it)
        glDeleteShader(*it);
    shaderIds.clear();
    if (ID != 0)
        glDeleteProgram(ID);
    ID = 0;
}

// Compiles every stage, attaching those that compile; a vertex-only program declares its outputs as
// transform-feedback varyings so that it links. The stage objects are made in ErrorStage order, so
// a stage's position is its key in the error map. False when any stage failed.
bool Shader::compileStages(ErrorMap* errors, bool verbose)
{
    const ShaderStages stages = buildShaderStages(text, vertDefs, fragDefs);
    missingIncludes[0] = stages.missingIncludes[0];
    missingIncludes[1] = stages.missingIncludes[1];
    // Vertex goes in first and fragment second, which gives the positions that compileStage uses
    // as keys.
    shaderIds.push_back(createStage(GL_VERTEX_SHADER, stages.vertex));
    if (!stages.fragment.empty()) {
        shaderIds.push_back(createStage(GL_FRAGMENT_SHADER, stages.fragment));
    } else {
        std::vector<const char*> names;
        for (const std::string& output : stages.vertexOutputs)
            names.push_back(output.c_str());
        // Varyings take effect at the next link, so they are declared before it. The names point
        // into `stages`, which lives until the end of this method.
        glTransformFeedbackVaryings(ID, GLsizei(names.size()), names.data(), GL_SEPARATE_ATTRIBS);
    }
    bool allCompiled = true;
    // compileStage stands on the left of && so that it runs even after an earlier stage failed,
    // and one attempt reports the errors of both.
    for (size_t stage = 0; stage < shaderIds.size(); ++stage)
        allCompiled = compileStage(int(stage), errors, verbose) && allCompiled;
    return allCompiled;
}

// Compiles one stage and attaches it when it compiled; its log is read only when someone wants it.
bool Shader::compileStage(int stage, ErrorMap* errors, bool verbose)
{
    const GLuint shader = shaderIds[size_t(stage)];
    glCompileShader(shader);
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    const bool ok = status == GL_TRUE;
    if (ok)
        glAttachShader(ID, shader);
    std::string log = ok || !(errors || verbose) ? std::string() : shaderInfoLog(shader);
    // An include that was not found often shows up only as odd compile errors, so its name is
    // added to the log of a failed stage.
    for (const std::string& include : ok ? std::vector<std::string>() : missingIncludes[stage])
        log += "missing include \"" + include + "\"\n";
    if (errors)
        (*errors)[stage] = log;
    if (!ok && verbose)
        reportFailure(stage == VertexStage ? "vertex" : "fragment", log, stage);
    return ok;
}

bool Shader::link(ErrorMap* errors, bool verbose)
{
    glLinkProgram(ID);
    GLint status = GL_FALSE;
    glGetProgramiv(ID, GL_LINK_STATUS, &status);
    if (status != GL_TRUE) {
        const std::string log = programInfoLog(ID);
        if (errors)
            (*errors)[LinkStage] = log;
        if (verbose)
            reportFailure("link", log, -1);
        return false;
    }
    if (errors)
        (*errors)[LinkStage] = std::string();
    const GLenum error = glGetError();
    drainGLErrors();
    // A good link status is not enough: an error raised since attempt began also counts as
    // failure. The first error is kept for this test and the rest are drained, so they do not
    // reach later checks.
    compiled = error == GL_NO_ERROR;
    if (!compiled && verbose)
        reportFailure("link", "GL error after linking", -1);
    return compiled;
}

// Traces every failure; logs those of the first failed attempt only, since enable tries again each frame.
// A stage log has its stage line numbers replaced by the source file and line they came from.
void Shader::reportFailure(const std::string& what, const std::string& log, int stage)
{
    std::string detail = log;
    // Link messages come with stage -1 and are left as they are. The stages are built a second
    // time because only this call asks for the line origins.
    if (stage >= 0 && !lineOrigins.empty()) {
        const ShaderStages traced = buildShaderStages(text, vertDefs, fragDefs, &lineOrigins);
        detail = withSourceLines(log, stage == VertexStage ? traced.vertexOrigins : traced.fragmentOrigins);
    }
    const std::string prefix = name.empty() ? std::string() : name + " ";
    const std::string message = "ERROR Shader::compile " + prefix + what + ": " + detail;
    debugTrace(message);
    if (!failureLogged)
        Communicate::instance().log(QString::fromStdString(message), Communicate::Error);
}

// Binds a program by id, 0 for none. CURRENT is dropped unless it owns that id, so later setters
// cannot use one program's cached locations on another. Returns false for id 0.
bool useProgram(GLuint id)
{
    if (Shader::CURRENT && Shader::CURRENT->ID != id)
        Shader::CURRENT = nullptr;
    Shader::CURRENT_ID = id;
    glUseProgram(id);
    return id != 0;
}

} // namespace tav
