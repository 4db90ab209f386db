// The render-flag word: one 32-bit word per draw, uploaded as the bit pattern of a float and kept
// by the render programs in the w of their normal output. Later passes read it back with
// renderFlags() and test it with the names below.
#ifndef RENDER_FLAGS_H
#define RENDER_FLAGS_H

const int FLAG_LIT = 1 << 0;
const int FLAG_COLOR_GLOWS = 1 << 1;
const int FLAG_CONTOURS = 1 << 2;
const int FLAG_FEATURES = 1 << 3;
const int FLAG_FLIPPED = 1 << 4; // the face is drawn mirrored
const int FLAG_ADD = 1 << 5;
const int FLAG_NON_EMPTY = 1 << 29; // always set: keeps the float pattern away from zero and denormals

// The object type, bits 26 to 28.
const int FLAGS_OBJ_TYPE_SHIFT = 26;
const int FLAGS_OBJ_TYPE = 7 << FLAGS_OBJ_TYPE_SHIFT;
const int VALUE_CURVE = 1 << FLAGS_OBJ_TYPE_SHIFT;
const int VALUE_BONE = 2 << FLAGS_OBJ_TYPE_SHIFT;
const int VALUE_RB_STATIC = 3 << FLAGS_OBJ_TYPE_SHIFT;
const int VALUE_RB_DYNAMIC = 4 << FLAGS_OBJ_TYPE_SHIFT;

int renderFlags(float stored) { return floatBitsToInt(stored); }

float storedRenderFlags(int flags) { return intBitsToFloat(flags | FLAG_NON_EMPTY); }

bool hasRenderFlag(float stored, int flag) { return (renderFlags(stored) & flag) != 0; }

// 0 plain, 1 curve, 2 bone, 3 static rigid body, 4 dynamic rigid body.
int renderObjectType(float stored) { return (renderFlags(stored) & FLAGS_OBJ_TYPE) >> FLAGS_OBJ_TYPE_SHIFT; }

// False for a pixel no object was drawn into (its normal output was cleared to zero).
bool hasRenderFlags(float stored) { return hasRenderFlag(stored, FLAG_NON_EMPTY); }

#endif
