#pragma once

// The record by which scene records name a texture: a tag (2-D or other textures), the record size
// counting its own 12 header bytes, the path's byte length and the path, all little-endian. The
// writer is the texture's own (Texture::write); the reader below belongs to the records that embed
// one.

#include "Memory/Shared.h"
#include "OpenGL/Device/Texture.h"

#include <cstdint>
#include <string>

namespace tav {

class FileInput;

constexpr uint32_t TEXTURE_2D_RECORD_TAG = 0xC0000020u;
constexpr uint32_t TEXTURE_OTHER_RECORD_TAG = 0xC0000030u;
constexpr uint32_t TEXTURE_RECORD_HEADER_BYTES = 12;

// The texture of a path stored in a file (a scene, a shader code file), from the cache, the path
// resolved against the folder of `baseFile` (SceneFilePaths.h). A path that names no readable file
// there gives the missing-texture image and one warning in the log; an empty path gives the
// missing-texture image.
Shared<Texture> fetchStoredTexture(const std::string& stored, const std::string& baseFile);

// How the file `baseFile` names the texture: its cache key relative to the file's folder
// (storedFilePath); empty when the cache does not hold it.
std::string storedTexturePath(const Texture& texture, const std::string& baseFile);

// Reads a texture record and fetches its texture (fetchStoredTexture). A record cut short fails the
// input and gives an empty handle.
Shared<Texture> readTextureRecord(FileInput& in, const std::string& sceneFile);

} // namespace tav
