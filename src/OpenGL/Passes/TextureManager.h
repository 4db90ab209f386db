#pragma once

#include "Memory/Shared.h"
#include "Memory/Singleton.h"
#include "OpenGL/Device/GL.h"
#include "OpenGL/Device/Texture.h"

#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tav {

// The program-wide cache of textures by key: file paths exactly as requested (no normalising), or
// "?" + name for textures made in memory and registered by name. Each file is read once; entries
// stay until the view's teardown clears the cache. The keys are also how scene records name
// textures.
//
// Used from the GUI thread and from the scene-loading task, so every operation takes the cache's
// lock. Making a texture reads its file but makes no GL call. The handles handed out share plain
// counts: one object's handles are still copied and released on one thread at a time.
class TextureManager : public Singleton<TextureManager> {
    friend class Singleton<TextureManager>;

public:
    static constexpr const char* MISSING_TEXTURE = ":/scenes/Textures/MissingTexture.png";

    // The texture of a file, read on the first request: ".HDR" (any case) an environment of
    // 256-texel faces and 6 levels, ".GIF" a 3-D texture of its frames, anything else a 2-D image
    // with `wrap` and `filter`. An empty path gives the missing-texture image. A file that cannot be
    // read gives an empty handle and is not cached, so a later request tries again.
    Shared<Texture> get(const std::string& path, GLenum wrap, GLenum filter);
    // Registers `texture` under "?" + name unless that key is taken; the handle stored under it.
    Shared<Texture> addNamed(const std::string& name, const Shared<Texture>& texture);
    // The same under `name` itself.
    Shared<Texture> add(const std::string& name, const Shared<Texture>& texture);
    // Registers `texture` under `name` itself in place of what the key held.
    void replace(const std::string& name, const Shared<Texture>& texture);
    // The key of the first entry holding this very texture; empty when none does.
    std::string keyOf(const Texture* texture) const;
    // Every entry, by key in ascending order.
    std::vector<std::pair<std::string, Shared<Texture>>> entries() const;
    size_t size() const;
    // Drops every entry, with the context current (the view's teardown): a texture no one else
    // holds goes with its GL object, and the next request for its file reads it afresh.
    void clear();

    static std::string textureKey(const std::string& name, bool named);
    // From the last '.' to the end, upper-cased; empty without a '.'.
    static std::string fileExtension(const std::string& path);

private:
    TextureManager() = default;

    Shared<Texture> insert(const std::string& key, const Shared<Texture>& texture);

    mutable std::mutex guard;
    std::unordered_map<std::string, Shared<Texture>> textures;
};

} // namespace tav
