#include "OpenGL/Widget/ObjectOperations.h"

// The parts' baking, the element kinds' subdivisions and the remesher's run come with those kinds
// and the remesher settings; until then an object stays as it is.
void explodeObject(tav::Tool*) {}

void subdivideObject(tav::Tool*) {}

void retopologizeObject(tav::Tool*, int) {}
