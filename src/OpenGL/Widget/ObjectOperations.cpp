#include "OpenGL/Widget/ObjectOperations.h"

// The element kinds' subdivisions and the remesher's run come with those elements and the remesher
// settings; until then an object stays as it is.
void subdivideObject(tav::Tool*) {}

void retopologizeObject(tav::Tool*, int) {}
