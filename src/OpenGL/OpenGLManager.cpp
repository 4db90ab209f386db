/*
 * Records each requested capability switch in a map and passes it to OpenGL; lookups use find, so
 * they insert nothing.
 */
#include "OpenGL/OpenGLManager.h"

namespace tav {

bool OpenGLManager::isEnabled(GLenum capability) const
{
    const auto found = capabilities.find(capability);
    return found != capabilities.end() && found->second;
}

void OpenGLManager::setEnabled(GLenum capability, bool on)
{
    capabilities[capability] = on;
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

} // namespace tav
