/*
 * Fills a fresh QSurfaceFormat with fixed values and returns it; other options keep Qt's defaults.
 */
#include "SurfaceFormat.h"

QSurfaceFormat programSurfaceFormat()
{
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(4, 0);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSwapInterval(0);
    return format;
}
