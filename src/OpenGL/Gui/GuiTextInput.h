#pragma once

// Typed characters reach the GUI only while one of its text fields or code editors has the keys;
// otherwise they are dropped, so that a key meant for the view never turns up in a field opened
// later.

#include <QString>

namespace tav {

// Hands every UTF-16 unit of `typed` to the current GUI context as a typed character, in order,
// while `textInputActive` holds; nothing otherwise.
void feedTypedText(const QString& typed, bool textInputActive);
// After the GUI frame's windows: a text field is being edited, or a code editor drawn this frame
// (`codeEditorTyping`) has the keys. The active item must be the one the text input state or a
// temporary input belongs to; with no active item that holds while no temporary input is open.
bool guiTextInputActive(bool codeEditorTyping);

} // namespace tav
