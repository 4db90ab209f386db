#pragma once

// The GLSL "float map(vec3 p)" functions of the SDF demo scenes, each a distance estimate of its
// well-known surface in the map tool's frame (before the tool's scale).

extern const char* const MANDELBULB_MAP_CODE;
extern const char* const QUATERNION_JULIA_MAP_CODE;
extern const char* const OCEAN_MAP_CODE;
