#pragma once

#include <QImage>
#include <QString>

// The pictograms of the toolbar, quick-bar, tab, tool-box and code-window buttons: size x size, a
// light drawing of what the button does on a background of its family's colour (sculpt brushes,
// boolean operations, transforms, render modes, playback ...), in the style of the palette's
// icons. The drawing is chosen by the file's base name; a name without one gives a null image.
// `fontFamily` draws the axis letters of the tool-box turns.
QImage paintActionIcon(const QString& resourcePath, int size, const QString& fontFamily);
