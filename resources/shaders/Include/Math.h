// Placeholder: an include the built-in programs preload; its functions come with the drawing that
// uses them, which is not built yet.
#ifndef MATH_H
#define MATH_H
#endif
