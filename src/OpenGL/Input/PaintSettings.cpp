/*
 * Defines the shared paint settings with their start-up values.
 */
#include "OpenGL/Input/PaintSettings.h"

tav::Material paintMaterial;
int32_t paintChannels = tav::Material::MaskColor;
// 7 is 1 + 2 + 4: red, green and blue are all written.
int32_t paintColorMask = 7;
int32_t paintLightMask = 7;
