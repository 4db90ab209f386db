/*
 * Turns a shader text into a linked GL program and binds it on demand. enable() and the compile()
 * overloads lead to attempt(), which drops the objects of an earlier try, has buildShaderStages()
 * split the text, compiles the stages and links them. Success sets `compiled`, after which further
 * attempts return at once. CURRENT and CURRENT_ID are shared by all shaders and record the last
 * one enabled, so enabling it again makes no GL call. A GL context must be current.
 */
#include "OpenGL/Shader.h"

#include "Assert.h"
#include "Communicate.h"
#include "OpenGL/ShaderStages.h"

#include <utility>

namespace tav {

int Shader::COUNT = 0;
Shader* Shader::CURRENT = nullptr;
GLuint Shader::CURRENT_ID = 0;

namespace {

// The info log of a stage or program object, read with that kind's two queries.
std::string infoLog(GLuint object, PFNGLGETSHADERIVPROC getLength, PFNGLGETSHADERINFOLOGPROC getLog)
{
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(size_t(length > 0 ? length : 0), '\0');
    if (length > 0)
        getLog(object, length, nullptr, log.data());
    // The reported length includes the terminating null; going through c_str() cuts it off.
    return log.c_str();
}

std::string shaderInfoLog(GLuint shader) { return infoLog(shader, glGetShaderiv, glGetShaderInfoLog); }

std::string programInfoLog(GLuint program) { return infoLog(program, glGetProgramiv, glGetProgramInfoLog); }

GLuint createStage(GLenum stage, const std::string& source)
{
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    return shader;
}

void drainGLErrors()
{
    // Each glGetError call returns and clears one flag, so several may have to be read.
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
    // enable() writes through CURRENT when the next shader takes over, so a destroyed one must not
    // remain there.
    if (CURRENT == this)
        CURRENT = nullptr;
    deleteGLObjects();
    --COUNT;
}

bool Shader::compile() { return compile(true); }

bool Shader::enable()
{
    // ID 0 means no program has been made yet, so it never counts as already bound.
    if (CURRENT_ID != 0 && CURRENT_ID == ID)
        return true;
    // A failed compile returns before CURRENT, CURRENT_ID and the GL binding are touched, so the
    // previous program stays in use.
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

bool Shader::compile(ErrorMap& errors)
{
    errors.clear();
    return attempt(&errors, false);
}

bool Shader::compile(bool verbose) { return attempt(nullptr, verbose); }

// A name seen for the first time starts at -1, the location GL uses for no uniform.
int& Shader::uniformSlot(const std::string& uniform) { return uniformLocations.try_emplace(uniform, -1).first->second; }

// `errors` is keyed by step: 0 the vertex stage, 1 the fragment stage if there is one, 2 the link.
// A step that succeeded stores an empty string, and a step not reached has no entry.
bool Shader::attempt(ErrorMap* errors, bool verbose)
{
    if (compiled)
        return true;
    TAV_ASSERT(!text.empty());
    // Errors left by earlier GL calls would otherwise be taken for this program's in the check
    // after linking.
    drainGLErrors();
    deleteGLObjects();
    ID = glCreateProgram();
    TAV_ASSERT(ID);
    if (!compileStages(errors, verbose))
        return false;
    return link(errors, verbose);
}

// Program and stage objects of an earlier attempt, stages last first.
void Shader::deleteGLObjects()
{
    for (auto it = shaderIds.rbegin(); it != shaderIds.rend(); ++it)
        glDeleteShader(*it);
    shaderIds.clear();
    if (ID != 0)
        glDeleteProgram(ID);
    ID = 0;
}

// Compiles every stage, attaching those that compile; a vertex-only program declares its outputs as
// transform-feedback varyings so that it links. False when any stage failed.
bool Shader::compileStages(ErrorMap* errors, bool verbose)
{
    const ShaderStages stages = buildShaderStages(text, vertDefs, fragDefs);
    shaderIds.push_back(createStage(GL_VERTEX_SHADER, stages.vertex));
    if (!stages.fragment.empty()) {
        shaderIds.push_back(createStage(GL_FRAGMENT_SHADER, stages.fragment));
    } else {
        // The pointers borrow from stages.vertexOutputs, which must stay unchanged until GL has
        // been given the names.
        std::vector<const char*> names;
        for (const std::string& output : stages.vertexOutputs)
            names.push_back(output.c_str());
        // Varyings take effect at the next link, so they have to be set before link() runs.
        glTransformFeedbackVaryings(ID, GLsizei(names.size()), names.data(), GL_SEPARATE_ATTRIBS);
    }
    bool allCompiled = true;
    // The call stands left of &&, so a failed vertex stage does not keep the fragment stage from
    // being compiled and its log collected.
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
    const std::string log = ok || !(errors || verbose) ? std::string() : shaderInfoLog(shader);
    if (errors)
        (*errors)[stage] = log;
    if (!ok && verbose)
        report(log);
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
            (*errors)[2] = log;
        if (verbose)
            report(log);
        return false;
    }
    if (errors)
        (*errors)[2] = std::string();
    // A link that reports success still counts as failed if any GL error was raised since the
    // attempt began. The first error decides, and the rest are drained so that later checks start
    // fresh.
    const GLenum error = glGetError();
    drainGLErrors();
    compiled = error == GL_NO_ERROR;
    if (!compiled && verbose)
        report("GL error after linking");
    return compiled;
}

void Shader::report(const std::string& detail) const
{
    const std::string prefix = name.empty() ? std::string() : name + " ";
    Communicate::instance().log(QString::fromStdString("ERROR Shader::compile " + prefix + detail), 2);
}

} // namespace tav
