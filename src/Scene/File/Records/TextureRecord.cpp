#include "Scene/File/Records/TextureRecord.h"

#include "Communicate.h"
#include "OpenGL/Passes/TextureManager.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/Records/SceneStream.h"

namespace tav {

namespace {

std::string recordPath(const Texture& texture)
{
    return storedFilePath(TextureManager::instance().keyOf(&texture), gSceneFilePath);
}

} // namespace

uint32_t Texture::streamSize() const { return TEXTURE_RECORD_HEADER_BYTES + uint32_t(recordPath(*this).size()); }

void Texture::write(std::ostream& out) const
{
    const std::string path = recordPath(*this);
    writeUInt32(out, target() == GL_TEXTURE_2D ? TEXTURE_2D_RECORD_TAG : TEXTURE_OTHER_RECORD_TAG);
    writeUInt32(out, TEXTURE_RECORD_HEADER_BYTES + uint32_t(path.size()));
    writeText(out, path);
}

Shared<Texture> fetchStoredTexture(const std::string& stored, const std::string& sceneFile)
{
    TextureManager& cache = TextureManager::instance();
    if (!stored.empty()) {
        const std::string path = resolveRelativeFilePath(stored, sceneFile);
        if (!path.empty())
            if (Shared<Texture> texture = cache.get(path, GL_REPEAT, GL_LINEAR))
                return texture;
        Communicate::instance().log(
            QString::fromStdString("Texture '" + stored + "' is not a readable image in the scene's folder"),
            Communicate::Warning);
    }
    return cache.get(std::string(), GL_REPEAT, GL_LINEAR);
}

Shared<Texture> readTextureRecord(FileInput& in, const std::string& sceneFile)
{
    uint32_t tag = 0, size = 0;
    std::string stored;
    in >> tag >> size >> stored;
    return in.failed() ? Shared<Texture>() : fetchStoredTexture(stored, sceneFile);
}

} // namespace tav
