#pragma once

#include <QImage>
#include <QString>

// The tool palette's icons, size x size and opaque, chosen by the icon's resource path
// (":/Primitives/Primitives/Box.png", ":/Primitives/Curves/CurveHelix.png",
// ":/IconsCreate/TubeDraw.png"): the shape drawn light on the background of its category; SDF
// shapes solid with a plus or minus badge, rigid bodies with a ground line (static) or motion
// strokes (dynamic), joints between two blocks, curves as open strokes, the creation modes as the
// composite they build, the drawn ones with a pen. A path of no known shape gives a null image.
QImage paintPaletteIcon(const QString& resourcePath, int size);
