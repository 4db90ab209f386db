/*
 * Fixes the shared preview target at 128 x 128, without mipmaps.
 */
#include "OpenGL/Visuals/GLSharedView.h"

namespace tav {

GLSharedView::GLSharedView() : GLVisual(SIZE, SIZE, false) {}

GLSharedView::~GLSharedView() = default;

} // namespace tav
