#include "OpenGL/Shaders/ShaderCode.h"

#include "Assert.h"
#include "OpenGL/Shaders/ShaderIncludeManager.h"
#include "OpenGL/Shaders/ShaderManager.h"

namespace tav {

ShaderCode::ShaderCode() : channels(CHANNEL_COUNT) { registerSelf(); }

ShaderCode::ShaderCode(const ShaderCode& other)
    : attemptedKeys(other.attemptedKeys), channels(other.channels), vertexIncludes(other.vertexIncludes),
      includes(other.includes), recompileRequested(other.recompileRequested), changed(other.changed),
      pendingChange(other.pendingChange), alwaysOn(other.alwaysOn)
{
    registerSelf();
    linkDependents(other.dependentCodes);
    useIncludes();
}

ShaderCode& ShaderCode::operator=(const ShaderCode& other)
{
    if (this == &other)
        return *this;
    attemptedKeys = other.attemptedKeys;
    channels = other.channels;
    vertexIncludes = other.vertexIncludes;
    includes = other.includes;
    recompileRequested = other.recompileRequested;
    changed = other.changed;
    pendingChange = other.pendingChange;
    alwaysOn = other.alwaysOn;
    for (ShaderCode* code : std::set<ShaderCode*>(dependentCodes))
        removeDependent(code);
    linkDependents(other.dependentCodes);
    leaveIncludes();
    useIncludes();
    return *this;
}

ShaderCode::~ShaderCode()
{
    registry().erase(this);
    unlinkDependencies();
    leaveIncludes();
}

// Enters this object among the users of every user include its lists name.
void ShaderCode::useIncludes()
{
    std::deque<ShaderInclude>& common = ShaderIncludeManager::instance().includes;
    for (const std::deque<std::string>* keys : {&vertexIncludes, &includes})
        for (const std::string& key : *keys) {
            const int32_t index = key.empty() || key[0] != '?' ? -1 : ShaderIncludeManager::indexOf(key);
            if (index >= 0 && size_t(index) < common.size())
                common[size_t(index)].users.insert(this);
        }
}

void ShaderCode::leaveIncludes()
{
    for (ShaderInclude& include : ShaderIncludeManager::instance().includes)
        include.users.erase(this);
}

// The registry and the include manager are made here first, so that they outlive every code
// object, statics included.
void ShaderCode::registerSelf()
{
    ShaderIncludeManager::instance();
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
    for (ShaderCode* source : sourceCodes)
        source->dependentCodes.erase(this);
    for (ShaderCode* dependent : dependentCodes)
        dependent->sourceCodes.erase(this);
    sourceCodes.clear();
    dependentCodes.clear();
}

std::set<ShaderCode*>& ShaderCode::registry()
{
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
    const bool answer = changed || pendingChange;
    pendingChange = false;
    return answer;
}

void ShaderCode::requestRecompile()
{
    recompileRequested = true;
    attemptedKeys.clear();
    ShaderManager::instance().ShaderLayersDirty = true;
}

} // namespace tav
