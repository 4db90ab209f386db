// The contour and selection outlines of a composite on the real context: two objects over a
// background row, one object split into two patches and the other into two faces, read back as
// character maps of the outline pixels.

#include "OpenGL/Visuals/GLComposit.h"

#include "OpenGL/Device/ObjectIdFlags.h"
#include "Scene/Base/Material.h"
#include "ScreenPassFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tav {
namespace {

using test::ColourKey;
using test::LayerRect;
using test::mixedRgb;

// The expected maps below are drawn for exactly this size, 16 characters by 6 rows, and the
// viewport and the composite both take it, so a change here means redrawing the maps.
constexpr int OUTLINE_WIDTH = 16, OUTLINE_HEIGHT = 6;
constexpr uint32_t CONTOURS = Material::FlagContours, FEATURES = Material::FlagFeatures;
constexpr int32_t OBJECT_A = 1, OBJECT_B = 2;

// Rows 0..4: object A in columns 0..7, faces 0 and 1 split at column 4; object B in columns
// 8..15, patches 0 and 1 split at column 12, its rows 3 and 4 with `upperFlagsB`. Row 5 is empty.
std::vector<LayerRect> twoObjects(uint32_t flagsA, uint32_t flagsB, uint32_t upperFlagsB)
{
    // The halves of A differ in the third component value and those of B in the second, so a mark
    // at column 4 comes from a face border and one at column 12 from a patch border. B's upper
    // rectangles repeat the ids of the lower ones, so rows 2 and 3 can differ in flags without
    // adding an id border between them.
    return {
        {0, 0, 4, 5, {OBJECT_A, 0, 0, 0}, {0, 0, 0, 0}, flagsA},
        {4, 0, 4, 5, {OBJECT_A, 0, 0, 0}, {0, 0, 1, 0}, flagsA},
        {8, 0, 4, 3, {OBJECT_B, 0, 0, 0}, {0, 0, 0, 0}, flagsB},
        {12, 0, 4, 3, {OBJECT_B, 0, 0, 0}, {0, 1, 0, 0}, flagsB},
        {8, 3, 4, 2, {OBJECT_B, 0, 0, 0}, {0, 0, 0, 0}, upperFlagsB},
        {12, 3, 4, 2, {OBJECT_B, 0, 0, 0}, {0, 1, 0, 0}, upperFlagsB},
    };
}

class GLCompositContoursTest : public test::ScreenPassTest {
protected:
    void SetUp() override
    {
        ScreenPassTest::SetUp();
        rendering.RenderStyle = Rendering::MATCAP; // the outline colours are converted: alpha halved
        rendering.ContoursColor = vec4(1.0f, 0.0f, 0.0f, 0.5f);
        rendering.SelectionColor = vec4(0.0f, 1.0f, 0.0f, 0.6f);
        glViewport(0, 0, OUTLINE_WIDTH, OUTLINE_HEIGHT);
    }

    // The composite's image after `pass` over the G-buffer, '.' for the input kept, '#' for the
    // contour, '+' for the contour at half opacity, 'S' for the selection outline.
    template <class Pass>
    std::vector<std::string> outlines(const std::vector<LayerRect>& rects, bool solidWire, Pass pass)
    {
        rendering.SolidWire = solidWire;
        test::fillLayers(*composite.Layers, rects);
        EXPECT_TRUE(composite.enableDraw());
        test::fillImage(*composite.currentImage(), INPUT);
        // The composite lives through all cases of a test, so its current index alternates between
        // 0 and 1 and has to be read afresh; the result of the pass then lies in the other image.
        const int32_t before = composite.current;
        pass();
        EXPECT_EQ(composite.current, 1 - before) << "one swap";
        // The expected colours take the same style conversion as the drawn ones: with the alpha
        // halved, '#' mixes in 0.25 of the contour colour, '+' 0.125, and 'S' 0.3 of the selection
        // colour.
        const vec4 contour = rendering.styleColor(rendering.ContoursColor);
        const vec4 selection = rendering.styleColor(rendering.SelectionColor);
        // A contour keeps the input's alpha of 0.8 while the selection outline leaves its own,
        // which is why the last argument differs for 'S'.
        const std::vector<ColourKey> legend = {
            {'.', INPUT},
            {'#', mixedRgb(INPUT, contour, contour.w, INPUT.w)},
            {'+', mixedRgb(INPUT, contour, contour.w * 0.5f, INPUT.w)},
            {'S', mixedRgb(INPUT, selection, selection.w, selection.w)},
        };
        return test::imageMap(*composite.currentImage(), legend);
    }

    const vec4 INPUT = vec4(0.2f, 0.4f, 0.6f, 0.8f);
    GLComposit composite{OUTLINE_WIDTH, OUTLINE_HEIGHT, false};
};

TEST_F(GLCompositContoursTest, ContoursLieOnObjectBordersAndFeaturePatchBordersOnly)
{
    const struct {
        const char* name;
        uint32_t flagsA, flagsB, upperFlagsB;
        bool solidWire;
        // The strings run from the top, row 5, down to row 0. In the second case rows 3 and 4 of B
        // lack features, so column 12 is blank there and also in row 2, whose upper neighbour
        // lacks them; rows 1 and 0 keep the mark. In the third case row 4 loses its mark at column
        // 8 although it borders the background, because its left neighbour A has no contours flag.
        std::vector<std::string> expected;
    } cases[] = {
        {"both objects on both sides, the patch border on its greater side",
         CONTOURS | FEATURES,
         CONTOURS | FEATURES,
         CONTOURS | FEATURES,
         false,
         {"################", //
          "################", //
          ".......##...#...", //
          ".......##...#...", //
          ".......##...#...", //
          ".......##...#..."}},
        {"patch borders need features on the pixel and all its neighbours",
         CONTOURS | FEATURES,
         CONTOURS | FEATURES,
         CONTOURS,
         false,
         {"################", //
          "################", //
          ".......##.......", //
          ".......##.......", //
          ".......##...#...", //
          ".......##...#..."}},
        {"no contour next to an object without the contours flag",
         FEATURES,
         CONTOURS | FEATURES,
         CONTOURS | FEATURES,
         false,
         {"........########", //
          ".........#######", //
          "............#...", //
          "............#...", //
          "............#...", //
          "............#..."}},
        {"solid wire: every border whatever the flags, face borders at half opacity",
         FEATURES,
         0,
         0,
         true,
         {"################", //
          "################", //
          "....+..##...#...", //
          "....+..##...#...", //
          "....+..##...#...", //
          "....+..##...#..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        passes.clear();
        EXPECT_EQ(
            outlines(twoObjects(c.flagsA, c.flagsB, c.upperFlagsB), c.solidWire, [&] { composite.contourPass(); }),
            c.expected);
        EXPECT_EQ(passes, std::vector<std::string>{"Contour"});
    }
    // The passes must have given back the texture units they took, or later passes would start
    // from a higher unit.
    EXPECT_EQ(gNextTextureUnit, 0);
}

TEST_F(GLCompositContoursTest, SelectionOutlineTakesTheSelectionColourAndAlpha)
{
    // Bits of the references outside the masks: a flag bit and an item id, a component index and
    // a patch bit above the mask.
    IdMasks objectB;
    // A pixel matches when its ids equal the reference in the masked bits, so the highlight bit
    // and the 99 must have no influence and B's pixels match by their object id.
    objectB.objectMask = {REAL_ID, 0, 0, 0};
    objectB.objectReference = {OBJECT_B | HIGHLIGHTED_ID, 99, 0, 0};
    // Copied once the object condition is filled in, so patch 1 has to match both the object and
    // the component: the masked reference 1 fits columns 12 to 15, while the 7 meets a zero mask
    // and drops out.
    IdMasks patch1 = objectB;
    patch1.componentMask = {0, 0xFF, 0, 0};
    patch1.componentReference = {7, 1 | 0x100, 0, 0};
    const struct {
        const char* name;
        const IdMasks& masks;
        uint32_t flagsB;
        bool solidWire;
        // The selection outline lies on both sides of its border, columns 7 and 8 for the object,
        // 11 and 12 for the patch. Borders that do not separate selected from unselected pixels
        // keep the contour colour, such as column 12 inside a selected B.
        std::vector<std::string> expected;
    } cases[] = {
        {"object B",
         objectB,
         CONTOURS | FEATURES,
         false,
         {"########SSSSSSSS", //
          "#######SSSSSSSSS", //
          ".......SS...#...", //
          ".......SS...#...", //
          ".......SS...#...", //
          ".......SS...#..."}},
        {"selected pixels show contours without the contours flag",
         objectB,
         FEATURES,
         false,
         {"########SSSSSSSS", //
          "#######SSSSSSSSS", //
          ".......SS...#...", //
          ".......SS...#...", //
          ".......SS...#...", //
          ".......SS...#..."}},
        {"patch 1 of object B",
         patch1,
         CONTOURS | FEATURES,
         false,
         {"############SSSS", //
          "###########SSSSS", //
          ".......##..SS...", //
          ".......##..SS...", //
          ".......##..SS...", //
          ".......##..SS..."}},
        {"solid wire",
         objectB,
         CONTOURS | FEATURES,
         true,
         {"########SSSSSSSS", //
          "#######SSSSSSSSS", //
          "....+..SS...#...", //
          "....+..SS...#...", //
          "....+..SS...#...", //
          "....+..SS...#..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        passes.clear();
        EXPECT_EQ(outlines(twoObjects(CONTOURS | FEATURES, c.flagsB, c.flagsB), c.solidWire,
                           [&] { composite.selectionPass(c.masks); }),
                  c.expected);
        EXPECT_EQ(passes, std::vector<std::string>{"Selection"});
    }
}

} // namespace
} // namespace tav
