#pragma once

#include <deque>

namespace tav {

class GLAtom;

// The GL objects one draw needs (programs, textures, framebuffers), made ready and released as a
// group. The list does not own its objects; they must outlive their stay in it.
class GLObjectList {
public:
    GLObjectList() = default;
    GLObjectList(const GLObjectList&) = default;
    GLObjectList& operator=(const GLObjectList&) = default;
    ~GLObjectList() { clear(); }

    // Appends a non-null object; null is ignored.
    void add(GLAtom* atom);

    // Compiles every object, then enables them in order. True when the list is ready (at once when
    // it already was). A failed compile empties the list without enabling anything; a failed enable
    // releases it as `clear` does.
    bool enable();

    // When active: disables the objects last to first. Always empties the list.
    void clear();

    std::deque<GLAtom*> objects;
    bool active = false;
};

} // namespace tav
