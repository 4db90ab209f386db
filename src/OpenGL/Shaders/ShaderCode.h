#pragma once

#include "Memory/Shared.h"
#include "OpenGL/Device/Texture.h"
#include "OpenGL/Shaders/Shader.h"

#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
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
    // Brings the code text into its stored form; the base holds no text.
    virtual void normalizeCode() {}
    // Forgets the built variants and asks the shader manager for a rebuild pass.
    virtual void requestRecompile();

    static std::set<ShaderCode*>& registry();

    // Code objects whose channels sample this object's output.
    const std::set<ShaderCode*>& dependents() const { return dependentCodes; }
    void addDependent(ShaderCode* code);
    void removeDependent(ShaderCode* code);

    // Compiles the program text alone, to keep each stage's log under (this, key) in
    // compileErrorTable(); the program is released afterwards. Sets `compileResult`.
    bool testCompile(int key, const std::string& programText);
    // Takes the other's include lists, entering this object among the users of their user includes.
    void takeIncludes(const ShaderCode& other);

    std::unordered_map<int, Shared<Shader>> programs; // the built programs by variant key
    std::set<int> attemptedKeys;                      // variant keys built since the last recompile request
    std::vector<Shared<Texture>> channels;
    // Include keys per stage: file paths, or "?" and a user include name (ShaderIncludeManager).
    std::deque<std::string> vertexIncludes;
    std::deque<std::string> includes;
    bool recompileRequested = true;
    bool changed = false;
    bool pendingChange = true;
    bool enabled = false;         // switched on by the user
    bool compileRequested = true; // the editor's compile command, taken by the next build
    bool autoCompile = true;      // build whenever a recompile is requested
    bool alwaysOn = false;
    int32_t compileResult = -1; // of the last test compile: -1 never compiled, 0 failed, 1 compiled

private:
    void registerSelf();
    void useIncludes();
    void leaveIncludes();
    void linkDependents(const std::set<ShaderCode*>& codes);
    void unlinkDependencies();

    std::set<ShaderCode*> dependentCodes;
    std::set<ShaderCode*> sourceCodes; // the code objects whose dependents hold this one
};

// The per-stage logs (Shader::ErrorMap) of the last test compile of each code object's variant, by
// (code object, variant key), for the editors. Keyed by the object as well, so that one build pass
// over many objects leaves each its own log; a destroyed object's logs go with it.
using CompileLogKey = std::pair<const ShaderCode*, int>;
using CompileErrorTable = std::map<CompileLogKey, Shader::ErrorMap>;
CompileErrorTable& compileErrorTable();
// Drops every log of the code object, of whichever variant.
void eraseCompileLogs(const ShaderCode* code);

// Guards ShaderCode::registry(), compileErrorTable() and the user includes (the list and each one's
// users): a scene load makes and destroys code objects on its worker while frames use these tables.
// Hold it only around the container operations, never across a call that may take it again.
std::mutex& shaderCodeTablesMutex();

} // namespace tav
