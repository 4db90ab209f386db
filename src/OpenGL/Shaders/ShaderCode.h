#pragma once

#include "Memory/Shared.h"
#include "OpenGL/Device/Texture.h"
#include "OpenGL/Shaders/Shader.h"

#include <deque>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace tav {

// Base of user-written shader code (shader layers and object shaders): eight texture channels,
// change tracking and the recompile request. Every code object is listed in `registry()` for its
// lifetime; a destroyed one leaves every other object's `dependents` and every include's users.
// Dependencies are kept in both directions, so destroying a code object visits only the objects it
// is linked with, not the whole registry.
class ShaderCode {
public:
    static constexpr int CHANNEL_COUNT = 8;

    ShaderCode();
    ShaderCode(const ShaderCode& other);
    ShaderCode& operator=(const ShaderCode& other);
    virtual ~ShaderCode();

    // Binds the texture as "iTex<i>" (0 <= i < 8), then requests a recompile.
    virtual void setChannel(int i, const Shared<Texture>& texture);
    // Switches the code on for use; it stays on while object shaders are off globally.
    virtual void markChanged();
    // True while switched on, and once more for a change still pending; clears only the pending one.
    virtual bool takeChanged();
    // Forgets the built variants and asks the shader manager for a rebuild pass.
    virtual void requestRecompile();

    static std::set<ShaderCode*>& registry();

    // Code objects whose channels sample this object's output.
    const std::set<ShaderCode*>& dependents() const { return dependentCodes; }
    void addDependent(ShaderCode* code);
    void removeDependent(ShaderCode* code);

    std::unordered_map<int, Shared<Shader>> programs; // the built programs by variant key
    std::set<int> attemptedKeys;                      // variant keys built since the last recompile request
    std::vector<Shared<Texture>> channels;
    // Include keys per stage: file paths, or "?" and a user include name (ShaderIncludeManager).
    std::deque<std::string> vertexIncludes;
    std::deque<std::string> includes;
    bool recompileRequested = true;
    bool changed = false;
    bool pendingChange = true;
    bool alwaysOn = false;

private:
    void registerSelf();
    void useIncludes();
    void leaveIncludes();
    void linkDependents(const std::set<ShaderCode*>& codes);
    void unlinkDependencies();

    std::set<ShaderCode*> dependentCodes;
    std::set<ShaderCode*> sourceCodes; // the code objects whose dependents hold this one
};

} // namespace tav
