#pragma once

// The top-level chunks of the scene file. Every chunk (and every tool and element record inside
// one) is framed as a uint32 tag, an int32 size and the payload; from version 20170421 the size
// counts the 8 header bytes (SceneFraming.h). The file opens with a header whose size field holds
// the version instead.

#include "Scene/File/PendingPayloads.h"

#include <array>
#include <cstdint>

namespace tav {

constexpr uint32_t HEADER_TAG = 0xFFFFAAAAu;
constexpr uint32_t SCENE_GROUP_TAG = 0xABCDEF01u;
constexpr uint32_t ELEMENTS_TAG = 0xEEEEEEEEu;
constexpr uint32_t OPTIONS_TAG = 0x99999999u;
constexpr uint32_t VIEW_CAMERA_TAG = 0xA9999999u;
constexpr uint32_t RENDER_SETTINGS_TAG = 0x20000000u;
constexpr uint32_t INCLUDES_TAG = 0x20000005u;
constexpr uint32_t ANIMATION_TAG = 0xB9999999u;
constexpr uint32_t PHYSICS_TAG = 0xC9999999u;

enum class ChunkRole {
    ToolBoxGroup, // one per toolbox entry; the tag is the view's kind code; transform, then tools
    SceneGroup,   // one per child of the scene root: its tool records
    Elements,     // every element record
    Option,       // a payload another subsystem writes and reads; the reader keeps it pending
};

struct SceneChunk {
    uint32_t tag;
    ChunkRole role;
    PayloadKind payload; // Option chunks only
};

// In the order the writer emits them; the reader accepts any order.
inline constexpr std::array<SceneChunk, 13> SCENE_CHUNKS = {{
    {0x10000001u, ChunkRole::ToolBoxGroup, PayloadKind::Options},
    {0x10000002u, ChunkRole::ToolBoxGroup, PayloadKind::Options},
    {0x10000003u, ChunkRole::ToolBoxGroup, PayloadKind::Options},
    {0x10000004u, ChunkRole::ToolBoxGroup, PayloadKind::Options},
    {0x10000005u, ChunkRole::ToolBoxGroup, PayloadKind::Options},
    {SCENE_GROUP_TAG, ChunkRole::SceneGroup, PayloadKind::Options},
    {ELEMENTS_TAG, ChunkRole::Elements, PayloadKind::Options},
    {OPTIONS_TAG, ChunkRole::Option, PayloadKind::Options},
    {VIEW_CAMERA_TAG, ChunkRole::Option, PayloadKind::ViewCamera},
    {RENDER_SETTINGS_TAG, ChunkRole::Option, PayloadKind::RenderSettings},
    {INCLUDES_TAG, ChunkRole::Option, PayloadKind::Includes},
    {ANIMATION_TAG, ChunkRole::Option, PayloadKind::Animation},
    {PHYSICS_TAG, ChunkRole::Option, PayloadKind::Physics},
}};

// The table entry of a top-level tag; null for a tag outside the table (the header included).
inline const SceneChunk* findSceneChunk(uint32_t tag)
{
    for (const SceneChunk& chunk : SCENE_CHUNKS)
        if (chunk.tag == tag)
            return &chunk;
    return nullptr;
}

} // namespace tav
