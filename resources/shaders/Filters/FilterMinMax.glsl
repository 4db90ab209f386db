// One level of the depth-range reduction after the first: its input holds the minimum in the first
// channel and the maximum in the second.
#define VERTEX_SHADER
#include ":/shaders/Include/FullScreenVertex.h"
#define FRAGMENT_SHADER
#define FAR_CHANNEL g
#include ":/shaders/Include/MinMaxReduction.h"
