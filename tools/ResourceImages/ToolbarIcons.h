#pragma once

#include <QImage>

// The toolbar's icons: size x size and opaque, each a light glyph on a background of its own
// colour, so that every button reads apart at a glance.
enum class ToolbarGlyph {
    Undo,          // an arrow bending back to the left
    Redo,          // the same to the right
    Insert,        // a block with a plus
    PlaceEndToEnd, // two blocks joined end to end
    Place,         // a block standing on the middle of a line
    AddToScene,    // a block and its copy
    ToolSelect,    // a pointer arrow
};

QImage paintToolbarIcon(ToolbarGlyph glyph, int size);
