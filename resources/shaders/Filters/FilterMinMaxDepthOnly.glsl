// The first level of the depth-range reduction: its input is the depth alone (the first channel),
// which gives both the minimum and the maximum.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#define FAR_CHANNEL r
#include ":/shaders/Include/MinMaxReduction.h"
