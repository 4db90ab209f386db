// Placeholder: an include the built-in programs preload; its functions come with the drawing that
// uses them, which is not built yet.
#ifndef GRAPHICS_H
#define GRAPHICS_H
#endif
