/*
 * Converts between textures and the paths that files store for them, with the texture cache in the
 * middle: writing asks it for a texture's key, reading asks it for the image at the resolved path.
 */
#include "Scene/File/Records/TextureRecord.h"

#include "Communicate.h"
#include "OpenGL/Passes/TextureManager.h"
#include "Scene/File/Records/FileInput.h"
#include "Scene/File/Records/SceneFilePaths.h"
#include "Scene/File/Records/SceneStream.h"

#include <QFileInfo>

namespace tav {

// Must agree with the size Texture::write puts in the record, so both derive the path from the
// same gSceneFilePath.
uint32_t Texture::streamSize() const
{
    return TEXTURE_RECORD_HEADER_BYTES + uint32_t(storedTexturePath(*this, gSceneFilePath).size());
}

void Texture::write(std::ostream& out) const
{
    const std::string path = storedTexturePath(*this, gSceneFilePath);
    writeUInt32(out, target() == GL_TEXTURE_2D ? TEXTURE_2D_RECORD_TAG : TEXTURE_OTHER_RECORD_TAG);
    // A path of 20 bytes gives a size of 32.
    writeUInt32(out, TEXTURE_RECORD_HEADER_BYTES + uint32_t(path.size()));
    writeText(out, path);
}

Shared<Texture> fetchStoredTexture(const std::string& stored, const std::string& baseFile)
{
    TextureManager& cache = TextureManager::instance();
    if (!stored.empty()) {
        const std::string path = resolveRelativeFilePath(stored, baseFile);
        // An empty path must not reach the cache here: it would return the missing-texture image
        // and the warning below would be lost.
        if (!path.empty())
            if (Shared<Texture> texture = cache.get(path, GL_REPEAT, GL_LINEAR))
                return texture;
        Communicate::instance().log("Texture '" + QString::fromStdString(stored)
                                        + "' is not a readable image in the folder of "
                                        + QFileInfo(QString::fromStdString(baseFile)).fileName(),
                                    Communicate::Warning);
    }
    return cache.get(std::string(), GL_REPEAT, GL_LINEAR);
}

std::string storedTexturePath(const Texture& texture, const std::string& baseFile)
{
    return storedFilePath(TextureManager::instance().keyOf(&texture), baseFile);
}

Shared<Texture> readTextureRecord(FileInput& in, const std::string& sceneFile)
{
    // `size` is read only to get past it; the path carries its own length.
    uint32_t tag = 0, size = 0;
    std::string stored;
    in >> tag >> size >> stored;
    return in.failed() ? Shared<Texture>() : fetchStoredTexture(stored, sceneFile);
}

} // namespace tav
