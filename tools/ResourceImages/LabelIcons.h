#pragma once

#include <QImage>
#include <QString>

// Toolbar icons that are told apart by a short label: the initials of the file's name (":/Icons/
// RotateX.png" gives "RX", ":/IconsCreate/csg_union.png" "CU"), a name in capitals whose words are
// joined by an underscore ("Rotate_X") marked by a bar over the label, drawn light in the given
// font on a background whose colour follows the name. size x size and opaque.
QImage paintLabelIcon(const QString& resourcePath, const QString& fontFile, int size);
