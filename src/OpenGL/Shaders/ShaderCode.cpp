/*
 * Keeps the links between user-written shader code objects and the tables they share: the
 * registry, the logs of test compiles and the user lists of the includes. Construction enters an
 * object in the registry, copying also enters it among the users of the includes it names, and
 * destruction undoes both and cuts the dependency links. One mutex that is not recursive guards
 * these tables, so the helpers here lock it themselves and are called without it held. A changed
 * channel ends in requestRecompile, which flags the shader manager.
 */
#include "OpenGL/Shaders/ShaderCode.h"

#include "Assert.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/Shaders/ShaderManager.h"

#include <climits>

namespace tav {

CompileErrorTable& compileErrorTable()
{
    static CompileErrorTable table;
    return table;
}

std::mutex& shaderCodeTablesMutex()
{
    static std::mutex mutex;
    return mutex;
}

void eraseCompileLogs(const ShaderCode* code)
{
    const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
    CompileErrorTable& logs = compileErrorTable();
    // Keys sort by object first and variant second, so the span from INT_MIN to INT_MAX holds
    // exactly this object's logs: with variants 0 and 3 stored, both go and those of other objects
    // stay.
    logs.erase(logs.lower_bound({code, INT_MIN}), logs.upper_bound({code, INT_MAX}));
}

ShaderCode::ShaderCode() : channels(CHANNEL_COUNT) { registerSelf(); }

ShaderCode::ShaderCode(const ShaderCode& other)
    : attemptedKeys(other.attemptedKeys), channels(other.channels), vertexIncludes(other.vertexIncludes),
      includes(other.includes), recompileRequested(other.recompileRequested), changed(other.changed),
      pendingChange(other.pendingChange), enabled(other.enabled), compileRequested(other.compileRequested),
      autoCompile(other.autoCompile), alwaysOn(other.alwaysOn), compileResult(other.compileResult)
{
    registerSelf();
    linkDependents(other.dependentCodes);
    useIncludes();
}

ShaderCode& ShaderCode::operator=(const ShaderCode& other)
{
    // Without this return a self-assignment would unlink all dependents below and then find none
    // left to link again.
    if (this == &other)
        return *this;
    attemptedKeys = other.attemptedKeys;
    channels = other.channels;
    vertexIncludes = other.vertexIncludes;
    includes = other.includes;
    recompileRequested = other.recompileRequested;
    changed = other.changed;
    pendingChange = other.pendingChange;
    enabled = other.enabled;
    compileRequested = other.compileRequested;
    autoCompile = other.autoCompile;
    alwaysOn = other.alwaysOn;
    compileResult = other.compileResult;
    // Walks a copy of the set, because removeDependent erases from dependentCodes and would
    // invalidate the iterator of a loop over it.
    for (ShaderCode* code : std::set<ShaderCode*>(dependentCodes))
        removeDependent(code);
    linkDependents(other.dependentCodes);
    leaveIncludes();
    useIncludes();
    return *this;
}

ShaderCode::~ShaderCode()
{
    // Takes the mutex itself, so it has to run before the block below locks it.
    eraseCompileLogs(this);
    {
        const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
        registry().erase(this);
    }
    unlinkDependencies();
    leaveIncludes();
}

// Enters this object among the users of every user include its lists name.
void ShaderCode::useIncludes()
{
    std::deque<ShaderInclude>& common = ShaderIncludeManager::instance().includes;
    const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
    for (const std::deque<std::string>* keys : {&vertexIncludes, &includes})
        for (const std::string& key : *keys) {
            // "?Common 2" gives 2, while a file path has no '?' and gives -1. An index past the
            // end of the list is skipped too, so a key may name an include that does not exist.
            const int32_t index = key.empty() || key[0] != '?' ? -1 : ShaderIncludeManager::indexOf(key);
            if (index >= 0 && size_t(index) < common.size())
                common[size_t(index)].users.insert(this);
        }
}

void ShaderCode::takeIncludes(const ShaderCode& other)
{
    leaveIncludes();
    vertexIncludes = other.vertexIncludes;
    includes = other.includes;
    useIncludes();
}

void ShaderCode::leaveIncludes()
{
    ShaderIncludeManager& manager = ShaderIncludeManager::instance();
    const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
    // Visits every include instead of reading the key lists, so no entry remains even if those
    // lists were edited since the object was entered.
    for (ShaderInclude& include : manager.includes)
        include.users.erase(this);
}

// The registry, the include manager and the log table are made here first, so that they outlive
// every code object, statics included.
void ShaderCode::registerSelf()
{
    ShaderIncludeManager::instance();
    compileErrorTable();
    const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
    registry().insert(this);
}

void ShaderCode::addDependent(ShaderCode* code)
{
    TAV_ASSERT(code && code != this);
    dependentCodes.insert(code);
    code->sourceCodes.insert(this);
}

void ShaderCode::removeDependent(ShaderCode* code)
{
    dependentCodes.erase(code);
    code->sourceCodes.erase(this);
}

void ShaderCode::linkDependents(const std::set<ShaderCode*>& codes)
{
    for (ShaderCode* code : codes)
        addDependent(code);
}

void ShaderCode::unlinkDependencies()
{
    // Erases from the other object's set directly: removeDependent would also erase from
    // sourceCodes, the set this loop walks.
    for (ShaderCode* source : sourceCodes)
        source->dependentCodes.erase(this);
    for (ShaderCode* dependent : dependentCodes)
        dependent->sourceCodes.erase(this);
    sourceCodes.clear();
    dependentCodes.clear();
}

std::set<ShaderCode*>& ShaderCode::registry()
{
    // Made before the registry, so that it outlives whatever keeps the registry for its exit.
    shaderCodeTablesMutex();
    static std::set<ShaderCode*> all;
    return all;
}

void ShaderCode::setChannel(int i, const Shared<Texture>& texture)
{
    TAV_ASSERT(i >= 0 && i < CHANNEL_COUNT);
    channels[size_t(i)] = texture;
    requestRecompile();
}

void ShaderCode::markChanged()
{
    changed = true;
    alwaysOn = true;
}

bool ShaderCode::takeChanged()
{
    // pendingChange starts true, so a new object that was never marked answers true on the first
    // call and false on the second.
    const bool answer = changed || pendingChange;
    pendingChange = false;
    return answer;
}

bool ShaderCode::testCompile(int key, const std::string& programText)
{
    Shader test;
    test.text = programText;
    // Compiled outside the lock: a compile takes long, and only the finished logs enter the table.
    Shader::ErrorMap logs;
    const bool compiled = test.compile(logs);
    {
        const std::lock_guard<std::mutex> lock(shaderCodeTablesMutex());
        compileErrorTable()[{this, key}] = std::move(logs);
    }
    compileResult = compiled ? 1 : 0;
    return compiled;
}

void ShaderCode::requestRecompile()
{
    recompileRequested = true;
    // With no key left marked as attempted, each variant counts as not yet built; the entries of
    // `programs` are not touched here.
    attemptedKeys.clear();
    ShaderManager::instance().ShaderLayersDirty = true;
}

} // namespace tav
