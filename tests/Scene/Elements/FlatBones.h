#pragma once

#include "OpenGL/Device/Texture2D.h"
#include "OpenGL/Shaders/Shader.h"

#include <gtest/gtest.h>

namespace tav::test {

// Bones for the item passes of the snake programs that keep every instance where its item matrix
// puts it in X and Y, flattened to about z = 0: two bones with the X and Y rows of the identity, a
// tiny Z row (which keeps the normals' directions) and no offset. Bind them on the current program
// after the element's beginRender.
class FlatBones {
public:
    FlatBones() : texture(8, 1, GL_RGB32F, GL_RGB, GL_FLOAT, GL_CLAMP_TO_EDGE, GL_NEAREST)
    {
        const float texels[24] = {1, 0, 0, 0, 1, 0, 0, 0, 1e-3f, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1e-3f, 0, 0, 0};
        EXPECT_TRUE(texture.compile(texels));
    }
    void bind()
    {
        Shader::setUniform("BonesMax", 1);
        Shader::setUniform("Closed", 0);
        Shader::setUniform("BonesMatrices", texture.bindUnit());
        Shader::setUniform("InstancesMul", 1.0f);
        Shader::setUniform("Detail", 1.0f);
    }

    Texture2D texture;
};

} // namespace tav::test
