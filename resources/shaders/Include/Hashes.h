// Placeholder: an include the built-in programs preload; its functions come with the drawing that
// uses them, which is not built yet.
#ifndef HASHES_H
#define HASHES_H
#endif
