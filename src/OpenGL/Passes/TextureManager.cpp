/*
 * Hands out shared textures by string key and loads a file when its path is first asked for.
 * Loaded files and textures registered by name live in one map, and each access to it holds
 * `guard`. Registering keeps the first texture under a key, while replace() overwrites it.
 */
#include "OpenGL/Passes/TextureManager.h"

#include "Assert.h"
#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Device/Texture3D.h"
#include "OpenGL/Passes/Environment.h"
#include "TextHelpers.h"

#include <algorithm>

namespace tav {

namespace {

constexpr int ENVIRONMENT_FACE_SIZE = 256;
constexpr int ENVIRONMENT_LEVELS = 6;

// The extension alone picks the class, so "a.gif" and "a.GIF" both give a Texture3D. `wrap` and
// `filter` matter for the 2-D case only. The caller owns the returned object.
Texture* makeTexture(const std::string& path, GLenum wrap, GLenum filter)
{
    const std::string extension = TextureManager::fileExtension(path);
    if (extension == ".HDR")
        return new Environment(path, ENVIRONMENT_FACE_SIZE, ENVIRONMENT_LEVELS);
    if (extension == ".GIF")
        return new Texture3D(path, true);
    return new Texture2D(path, true, wrap, filter);
}

} // namespace

Shared<Texture> TextureManager::get(const std::string& path, GLenum wrap, GLenum filter)
{
    // Handled before the lock is taken: the mutex is not recursive, so calling get() again while
    // holding it would deadlock.
    if (path.empty())
        return get(MISSING_TEXTURE, GL_REPEAT, GL_LINEAR);
    // Held during the load too, so two threads asking for one path cannot both read it.
    std::lock_guard<std::mutex> lock(guard);
    const auto found = textures.find(path);
    // A hit ignores `wrap` and `filter`; the texture keeps those of the request that loaded it.
    if (found != textures.end())
        return found->second;
    Texture* texture = makeTexture(path, wrap, filter);
    if (texture->loadFailed) {
        delete texture;
        return Shared<Texture>();
    }
    return textures.emplace(path, Shared<Texture>(texture)).first->second;
}

Shared<Texture> TextureManager::addNamed(const std::string& name, const Shared<Texture>& texture)
{
    TAV_ASSERT(!name.empty());
    return insert(textureKey(name, true), texture);
}

Shared<Texture> TextureManager::add(const std::string& name, const Shared<Texture>& texture)
{
    TAV_ASSERT(!name.empty());
    return insert(textureKey(name, false), texture);
}

void TextureManager::replace(const std::string& name, const Shared<Texture>& texture)
{
    TAV_ASSERT(!name.empty());
    std::lock_guard<std::mutex> lock(guard);
    textures[textureKey(name, false)] = texture;
}

Shared<Texture> TextureManager::insert(const std::string& key, const Shared<Texture>& texture)
{
    std::lock_guard<std::mutex> lock(guard);
    // try_emplace leaves a taken key alone, so callers must go on with the returned handle, which
    // may not be the one they passed.
    return textures.try_emplace(key, texture).first->second;
}

std::string TextureManager::keyOf(const Texture* texture) const
{
    std::lock_guard<std::mutex> lock(guard);
    // The map is unordered, so a texture held under several keys may report any of them.
    for (const auto& [key, handle] : textures)
        if (handle.object == texture)
            return key;
    return std::string();
}

std::vector<std::pair<std::string, Shared<Texture>>> TextureManager::entries() const
{
    std::vector<std::pair<std::string, Shared<Texture>>> listed;
    {
        // The lock covers the copy only; sorting works on the private list.
        std::lock_guard<std::mutex> lock(guard);
        listed.assign(textures.begin(), textures.end());
    }
    std::sort(listed.begin(), listed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return listed;
}

size_t TextureManager::size() const
{
    std::lock_guard<std::mutex> lock(guard);
    return textures.size();
}

void TextureManager::clear()
{
    std::lock_guard<std::mutex> lock(guard);
    textures.clear();
}

std::string TextureManager::textureKey(const std::string& name, bool named) { return named ? "?" + name : name; }

std::string TextureManager::fileExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : toUpperString(path.substr(dot));
}

} // namespace tav
