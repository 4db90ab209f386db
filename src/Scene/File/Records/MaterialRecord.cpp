/*
 * Reads a material's packed part in one of two layouts chosen by sceneFileVersion, and writes the
 * newer one. The byte count and the decoder test that version separately, so it must not change
 * between reading the bytes and decoding them.
 */
#include "Scene/File/Records/MaterialRecord.h"

#include "Scene/File/Records/LittleEndian.h"
#include "Scene/File/Records/SceneFileVersion.h"
#include "Scene/File/Records/SceneStream.h"

namespace tav {

namespace {

constexpr int32_t PACKED_WORDS_VERSION = 20211202;

// Four uint16 colour channels, four uint16 light channels, int16 metalness, int16 roughness.
void decodeChannelForm(const uint8_t* bytes, Material& material)
{
    uint16_t colour[4];
    uint16_t light[4];
    for (int i = 0; i < 4; ++i) {
        colour[i] = loadLittleEndian<uint16_t>(bytes + 2 * i);
        // Light starts after the 8 colour bytes: i = 2 takes colour from byte 4 and light from
        // byte 12.
        light[i] = loadLittleEndian<uint16_t>(bytes + 8 + 2 * i);
    }
    const int16_t metal = loadLittleEndian<int16_t>(bytes + 16);
    const int16_t rough = loadLittleEndian<int16_t>(bytes + 18);
    // Roughness is passed before metalness, the reverse of their stored order.
    material.packChannels(colour, light, rough, metal);
}

} // namespace

FileInput& operator>>(FileInput& in, Material& material)
{
    // Sized for the larger, older layout.
    uint8_t bytes[20];
    if (in.readRaw(bytes, materialStreamSize()))
        decodeMaterialWords(bytes, material);
    return in;
}

void decodeMaterialWords(const uint8_t* bytes, Material& material)
{
    if (sceneFileVersion < PACKED_WORDS_VERSION)
        decodeChannelForm(bytes, material);
    else
        material.setPackedBytes(bytes);
}

int32_t materialStreamSize() { return sceneFileVersion < PACKED_WORDS_VERSION ? 20 : 16; }

void writeMaterialWords(std::ostream& out, const MaterialWords& words)
{
    for (uint32_t word : words)
        writeUInt32(out, word);
}

} // namespace tav
