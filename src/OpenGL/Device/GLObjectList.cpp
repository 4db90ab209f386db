#include "OpenGL/Device/GLObjectList.h"

#include "OpenGL/Device/GLAtom.h"

namespace tav {

void GLObjectList::add(GLAtom* atom)
{
    if (atom)
        objects.push_back(atom);
}

bool GLObjectList::enable()
{
    if (active)
        return true;
    for (GLAtom* atom : objects)
        if (atom && !atom->compile()) {
            // Dropped so that a caller who skips the draw does not pile up entries frame by frame.
            objects.clear();
            return false;
        }
    active = true;
    for (GLAtom* atom : objects)
        if (atom && !atom->enable()) {
            clear();
            return false;
        }
    return true;
}

void GLObjectList::clear()
{
    if (active) {
        active = false;
        for (auto it = objects.rbegin(); it != objects.rend(); ++it)
            if (*it)
                (*it)->disable();
    }
    objects.clear();
}

} // namespace tav
