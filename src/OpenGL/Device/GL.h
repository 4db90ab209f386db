#pragma once

// The OpenGL 4.0 core entry points. Include this before any Qt OpenGL header: the loader's
// header must come first so that the system GL header is not read.
#include <glad/gl.h>
