// The program a tool draws its element with.

#include "Scene/SceneFixtures.h"

namespace tav::test {
namespace {

// Remembers the pass it was asked for.
class PassRecordingElement : public KindElement {
public:
    PassRecordingElement() : KindElement(MESH_KIND) {}
    Shader* shaderFor(const TRenderState& pass) override
    {
        // Recording the pass and returning null lets the test see what selectShader hands over
        // without a real program.
        seen.push_back(pass);
        return nullptr;
    }
    std::vector<TRenderState> seen;
};

class ToolRenderTest : public SceneTest {};

TEST_F(ToolRenderTest, TheElementGetsThePassAsTheMaterialWidensIt)
{
    auto* element = new PassRecordingElement;
    Tool* tool = addToRoot(Shared<Element>(element));
    const TRenderState pass(3, false, true, true);

    tool->material.flags = Material::FlagTwoSided | Material::FlagFlipped;
    // Set to true first so the final check can tell that selectShader clears it when the element
    // returns no shader.
    tool->objectShaderActive = true;
    tool->selectShader(element, pass);
    // Same pass, no flags. The pass comes in flipped but not two-sided, so FlagFlipped turned
    // flipped from true to false above, while without it the true stays.
    tool->material.flags = 0;
    tool->selectShader(element, pass);

    ASSERT_EQ(element->seen.size(), 2u);
    EXPECT_EQ(element->seen[0].kind, 3);
    EXPECT_TRUE(element->seen[0].twoSided);
    EXPECT_FALSE(element->seen[0].flipped);
    EXPECT_TRUE(element->seen[0].markBackFaces) << "passed through";
    EXPECT_FALSE(element->seen[1].twoSided);
    EXPECT_TRUE(element->seen[1].flipped);
    EXPECT_FALSE(tool->objectShaderActive);
    EXPECT_EQ(tool->selectShader(nullptr, pass), nullptr);
}

} // namespace
} // namespace tav::test
