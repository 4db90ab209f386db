// Placeholder: an include the built-in programs preload; its functions come with the drawing that
// uses them, which is not built yet.
#ifndef HG_SDF_H
#define HG_SDF_H
#endif
