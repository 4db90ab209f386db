#pragma once

#include "Memory/Singleton.h"
#include "OpenGL/Device/Texture2D.h"

namespace tav {

// The letter atlas of text drawn inside the 3D view: the embedded image ":/Fonts/fonts.png" with
// 32 columns by 3 rows of glyph cells for the characters 32 to 127, the first row at the image's
// top. Loaded mirrored (bottom row first) on first use; the GL texture is made at the first bind.
class Fonts : public Texture2D, public Singleton<Fonts> {
    friend class Singleton<Fonts>;

public:
    static constexpr int COLUMNS = 32;
    static constexpr int ROWS = 3;
    static constexpr int FIRST_CHARACTER = 32;
    static constexpr const char* ATLAS = ":/Fonts/fonts.png";

    // Deletes the GL texture, with the context current (the view's teardown), and reads the image
    // again, so that the next bind, in whatever context, uploads the atlas whole.
    void releaseTexture();

    float cellWidth = 0.0f;  // atlas width / 32; 0 without an atlas
    float cellHeight = 0.0f; // atlas height / 3

private:
    Fonts();
};

} // namespace tav
