#pragma once

// tav::ShaderCodeKey: the variant key of an object-shader program, a plain value. The object shader
// keys its built programs by the render style; the source generator reads the other fields.

#include <cstdint>

namespace tav {

struct ShaderCodeKey {
    // The pass is given by its kind; its three flags are those of a default pass (two-sided, no
    // back-face marks, not flipped).
    ShaderCodeKey(int32_t type, bool skinSnake, bool useNormal, bool renderFast, int32_t renderStyle, int32_t passKind,
                  int32_t dataType)
        : type(type), dataType(dataType), renderStyle(renderStyle), passKind(passKind), skinSnake(skinSnake),
          useNormal(useNormal), renderFast(renderFast)
    {
    }

    int32_t type;        // the element's kind
    int32_t dataType;    // the element's data type; 1: per-vertex packed materials
    int32_t renderStyle; // the view's render style
    int32_t passKind;    // the render-target kind of the pass the program is built for
    bool passTwoSided = true;
    bool passMarkBackFaces = false;
    bool passFlipped = false;
    bool skinSnake;  // an item laid along a snake, skinned by bone matrices
    bool useNormal;  // normals are needed even in fast rendering
    bool renderFast; // the fast, normals-only pass
};

} // namespace tav
