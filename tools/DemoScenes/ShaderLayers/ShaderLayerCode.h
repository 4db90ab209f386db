#pragma once

// The GLSL bodies of the shader-layer demo scenes, as a user would type them into the layer
// editor: each is the fragment code of one layer, wrapped by the layer in its group's declarations
// (iImage, iDepth, iTime, iResolution, ..., oColor).
//
// Sources: ShaderLayerFilterCode.cpp (the layers that rework the frame's image, and the ground
// grid), ShaderLayerGeneratorCode.cpp (the layers that make an image of their own: fractals, a
// ray-marched SDF scene, the feedback simulations and the photon tracer).

namespace demoLayers {

// ---- filters over the frame's image (group "Final" unless said otherwise) --------------------------
extern const char* const DEFAULT_FINAL;
extern const char* const TILT_SHIFT;
extern const char* const HALFTONE;
extern const char* const MANGA_DOTS;
extern const char* const MANGA_DIRECTION; // reads iImage's mipmaps
extern const char* const STIPPLE;
extern const char* const LENS_FLARES; // reads iImage's mipmaps
extern const char* const GROUND_GRID; // group "PostComposit"

// ---- images of their own ----------------------------------------------------------------------------
extern const char* const JULIA_SET;
extern const char* const MANDELBROT_SET;
extern const char* const HG_SDF_SCENE; // includes ":/shaders/Include/hg_sdf.h"

// Own-output layers reading their previous frame on iTex0, each shown by the layer after it, which
// reads the simulation on iTex0.
extern const char* const WAVES_SIMULATION;
extern const char* const WAVES_SHOW;
extern const char* const MIP_FLUID_SIMULATION; // reads its own output's mipmaps
extern const char* const MIP_FLUID_SHOW;
extern const char* const PHOTONS_ACCUMULATE;
extern const char* const PHOTONS_SHOW;

} // namespace demoLayers
