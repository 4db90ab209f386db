#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <vector>

// The toolbar icons that have no drawn shape of their own: each a short label of the words of its
// file name ("csg_union" reads CU, "SmoothDraw" SD) in the monospaced font, light on a rounded tile
// whose colour follows the path. Labels are unique over one call: a label already taken grows by
// the next letters of the name. The images come in the order of the paths; a font that cannot be
// read gives null images.
std::vector<QImage> paintLabelIcons(const QStringList& resourcePaths, int size, const QString& fontFile);
