#pragma once

// The frame's step of the sound chooser: the object window asks for it with soundMenuRequested
// and the sound holder of its object; the chooser then runs on that holder until it closes.

#include "Memory/Shared.h"

class GLWidget;

namespace tav {

class Sound;

extern bool soundMenuRequested;
// The holder the open chooser replaces the sound of; null once the chooser is closed.
extern Shared<Sound>* soundMenuSlot;

// Opens "pSounds" when asked for (clearing the request) and draws it for soundMenuSlot.
void drawSoundManager(GLWidget& widget);

} // namespace tav
