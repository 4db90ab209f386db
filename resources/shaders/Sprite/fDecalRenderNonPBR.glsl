// Placeholder: compiles with the program's interface; the drawing it names is not built yet.
#define FRAGMENT_SHADER
#include ":/shaders/Include/Placeholder/SpriteFragment.h"
