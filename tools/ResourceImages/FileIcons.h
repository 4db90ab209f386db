#pragma once

#include <QImage>

// The file dialog's icons, size x size with transparency: a folder, a folder with an arrow up to
// the parent, and the ring of dots shown while a thumbnail loads.
QImage paintFolderIcon(int size);
QImage paintFolderUpIcon(int size);
QImage paintLoadingIcon(int size);
// The stand-in for a texture that cannot be found: a magenta and black checkerboard.
QImage paintMissingTexture(int size, int squares);
