#pragma once

// The program-wide paint settings that the in-view panels edit and the paint strokes of meshes
// and Clay apply.

#include "Scene/Base/Material.h"

#include <cstdint>

// The material a paint stroke applies: at start-up white, opaque, without light emission,
// roughness and metalness at 50 %, thickness 0.
extern tav::Material paintMaterial;
// The channel groups a paint stroke writes, as in a material change mask: 1 colour, 2 light,
// 4 roughness, 8 metalness, 0x10 alpha, 0x20 thickness. Colour only at start-up.
extern int32_t paintChannels;
// The red, green and blue components (bits 1, 2, 4) that colour paint and light paint write.
extern int32_t paintColorMask;
extern int32_t paintLightMask;
