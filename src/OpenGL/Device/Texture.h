#pragma once

#include "OpenGL/Device/GL.h"
#include "OpenGL/Device/GLAtom.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace tav {

// Storage classes of internal formats, as Texture::dataType answers them.
enum TextureStorage : int { TextureStorageFloat = 0, TextureStorageSigned = 1, TextureStorageUnsigned = 2 };

// The texture unit the next `enable` takes. Units are handed out as a stack: every enable must be
// matched by a disable in reverse order within the same draw.
extern int gNextTextureUnit;

// Base of the texture family. The GL texture is made by `compile` on first use (`enable`, `unit`,
// `id`); constructors and loaders only fill the CPU-side fields and `data`, so a texture can be made
// on the scene-loading task.
//
// Texel access (`texel`, `texelAt`, `bilinear`) reads `data`, so it serves textures that keep their
// data (`keepData`) or are not uploaded yet; values are converted without normalising.
class Texture : public GLAtom {
public:
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    // Deletes the GL texture. Each kind's destructor disables first, while its `target` is known.
    ~Texture() override;

    // Compiles, then takes the next texture unit and binds the texture there (once).
    bool enable() override;
    // Unbinds the texture and gives its unit back; nothing when it is not enabled.
    void disable() override;
    // Enables the texture and answers its unit, or -1 when it cannot be bound.
    int bindUnit();

    virtual GLenum target() const;
    // Replaces `data` by `count` bytes; the texture is uploaded again at its next use.
    virtual void setData(const void* bytes, int count);
    // Disables, deletes the GL texture and clears `data`.
    virtual void release();
    // Disables and deletes the GL texture with its context still current, keeping `data`: a texture
    // that keeps its data is uploaded again in the next context that uses it.
    void releaseGLObject();
    // The unit taken by `enable`, -1 when the texture cannot be enabled.
    virtual int unit();
    // The GL name after compiling, 0 when compiling fails.
    virtual GLuint id();
    // Loads the texture's file; the base has none and succeeds.
    virtual bool load(const std::string& path);
    // ---- the texture record of scene files (Scene/File/Records/TextureRecord.cpp) ----------------------------
    // The bytes write appends now.
    virtual uint32_t streamSize() const;
    // Appends the record naming this texture by its key in the texture cache, relative to the
    // current scene file's folder (empty when the cache does not hold it).
    virtual void write(std::ostream& out) const;
    // Level 0 read back into `texels` (the base reads nothing and succeeds).
    virtual bool readBack(std::vector<uint8_t>& texels);
    // Level 0 read back to `texels`; the byte count, -1 when it cannot be read.
    virtual int readBackInto(void* texels);
    virtual int width() const;
    virtual int height() const;
    virtual int depth() const;
    // Bytes of one texel of `internalFormat`; 0 for formats without CPU texel access (depth, half).
    virtual int bytesPerTexel() const;
    virtual int zeroQuery() const;
    // Storage class of `internalFormat` (TextureStorage): float or normalised, signed or unsigned
    // integer.
    virtual int dataType() const;
    // The largest value of one channel of `internalFormat` (1 for float formats).
    virtual float maxValue() const;
    // The first channel of texel `index` of `data`; 0 outside `data` and for formats without access.
    virtual float texel(int index) const;
    virtual float texelAt(int x, int y) const;
    // Bilinear sample of the first channel at texel coordinates, clamped to the edges.
    virtual float bilinear(float x, float y) const;

    // Levels up to `maxLevels` (all when negative) generated from level 0; the level count.
    int generateMipmaps(int maxLevels);
    // Copies level 0 into `data`.
    bool downloadData();

    bool loadFailed = false; // loading from a file failed; never cleared
    std::string path;        // the file the texture came from
    bool compiled = false;
    bool enabled = false;
    bool keepData = false; // keep `data` after a successful upload
    bool mipmaps = false;  // build the full mipmap chain at upload
    GLuint ID = 0;
    int boundUnit = -1;
    GLenum internalFormat = GL_RGB8;
    GLenum format = GL_RGB;
    GLenum type = GL_UNSIGNED_BYTE;
    GLenum wrap = GL_CLAMP_TO_EDGE;
    GLenum filter = GL_LINEAR;
    int attachment = -1;       // colour attachment point given by the framebuffer holding it
    std::vector<uint8_t> data; // texels waiting for upload, rows tightly packed
    int filled = 0;            // bytes appended to `data` since it was cleared
    std::vector<int> size;     // width, height (and depth)
    int mipLevels = 0;         // level count last applied by generateMipmaps

protected:
    Texture() = default;
    // The storage and sampling a texture made empty is created with.
    void setStorage(GLenum storageFormat, GLenum pixelFormat, GLenum pixelType, GLenum wrapMode, GLenum filterMode)
    {
        internalFormat = storageFormat;
        format = pixelFormat;
        type = pixelType;
        wrap = wrapMode;
        filter = filterMode;
    }
    // A fresh GL name bound at the next free unit (without taking it); an earlier name is deleted.
    void createGLTexture();
    void deleteGLTexture();
    // Whether `ID` names a GL texture made for this one and not deleted yet.
    bool ownsGLName() const { return ownsName; }
    void clearData();
    // Appends bytes to `data` at `filled`.
    void appendData(const uint8_t* bytes, size_t count);

private:
    bool ownsName = false; // `ID` names a GL texture made for this one and not deleted yet
};

} // namespace tav
