// The sound chooser "pSounds" and the frame's step that opens it for the object window.

#include "OpenGL/Widget/SoundManager.h"

#include "OpenGL/Editors/ChooserPopup.h"
#include "OpenGL/Editors/ResourceChoosers.h"
#include "OpenGL/Gui/UIBusActions.h"
#include "Scene/Base/Sound.h"

namespace tav {

bool soundMenuRequested = false;
Shared<Sound>* soundMenuSlot = nullptr;

namespace {

// Lives outside the function because the popup object is built anew on each call and is given this
// size every time.
ImVec2 soundChooserSize;

} // namespace

// Choosing a row stops the holder's sound if it is playing, then puts a new Sound of the chosen
// path in its place.
void drawSoundManager(Shared<Sound>* slot)
{
    ChooserPopup popup("pSounds", soundChooserSize);
    if (!popup.begin("##SoundManager"))
        return;
    bool chosen = false;
    if (ImGui::BeginTabItem("Sounds")) {
        const std::vector<std::string> paths = listedSounds();
        popup.beginList(uiActionSoundsOpen, "##sounds", paths.size());
        for (size_t i = 0; i < paths.size(); ++i) {
            if (!popup.row(paths[i], int(i)))
                continue;
            // Set before the test for a holder, so popup.end hears of the choice even when there
            // is nothing to replace.
            chosen = true;
            if (!slot)
                continue;
            if (*slot && (*slot)->isPlaying())
                (*slot)->stop();
            *slot = Shared<Sound>(new Sound(paths[i]));
        }
        popup.endList();
        ImGui::EndTabItem();
    }
    if (ImGui::BeginTabItem("Generated Sounds"))
        ImGui::EndTabItem();
    popup.end(chosen);
}

void drawSoundManager(GLWidget&)
{
    if (soundMenuRequested) {
        // Cleared before opening, so one request opens the popup once.
        soundMenuRequested = false;
        ImGui::OpenPopup("pSounds");
    }
    drawSoundManager(soundMenuSlot);
    // Tested after drawing, so a popup that closed during this call drops its holder at once.
    if (!ImGui::IsPopupOpen("pSounds"))
        soundMenuSlot = nullptr;
}

} // namespace tav
