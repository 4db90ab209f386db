/*
 * Keeps the shared state of user shader code: texture channels, change flags and the variant keys
 * already tried. Constructors enter each object in a global registry, and the destructor uses it
 * to remove the object from the other objects' dependents and from the includes' users, so no
 * pointer to it stays behind there.
 */
#include "OpenGL/ShaderCode.h"

#include "Assert.h"
#include "OpenGL/ShaderIncludeManager.h"
#include "OpenGL/ShaderManager.h"

namespace tav {

ShaderCode::ShaderCode()
    : channels(CHANNEL_COUNT)
{
    registerSelf();
}

ShaderCode::ShaderCode(const ShaderCode& other)
    : attemptedKeys(other.attemptedKeys)
    , dependents(other.dependents)
    , channels(other.channels)
    , recompileRequested(other.recompileRequested)
    , changed(other.changed)
    , pendingChange(other.pendingChange)
    , alwaysOn(other.alwaysOn)
{
    registerSelf();
}

ShaderCode::~ShaderCode()
{
    registry().erase(this);
    for (ShaderCode* code : registry())
        code->dependents.erase(this);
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
    // Only pendingChange is used up by the call; `changed` keeps its value, so the answer stays
    // true while it is set.
    const bool answer = changed || pendingChange;
    pendingChange = false;
    return answer;
}

void ShaderCode::requestRecompile()
{
    recompileRequested = true;
    // Forgetting the tried keys lets variants compile again, including those that failed.
    attemptedKeys.clear();
    ShaderManager::instance().ShaderLayersDirty = true;
}

} // namespace tav
